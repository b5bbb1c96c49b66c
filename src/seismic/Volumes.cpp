#include "seismic/Volumes.h"

#include "seismic/Projection.h"
#include "seismic/Segy.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {

namespace {

// An output another process laid out, written in place over its traces' range.
class LaidOutFile {
public:
    LaidOutFile(const std::string& path, std::uint64_t size) : path_(path) {
        fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        struct stat info {};
        if (fd_ < 0 || fstat(fd_, &info) != 0) {
            throw IoError("Cannot write \"" + path + "\": " + std::strerror(errno) +
                          ". Lay it out first with --layout-only.");
        }
        if (static_cast<std::uint64_t>(info.st_size) != size) {
            close(fd_);
            throw SettingsError("\"" + path + "\" is " + std::to_string(info.st_size) +
                                " bytes long where this volume takes " + std::to_string(size) +
                                ": it was not laid out for it. Lay it out with --layout-only.");
        }
    }
    ~LaidOutFile() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    LaidOutFile(const LaidOutFile&) = delete;
    LaidOutFile& operator=(const LaidOutFile&) = delete;

    void WriteAt(std::uint64_t offset, const void* data, std::size_t size) {
        const auto* bytes = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t written = pwrite(fd_, bytes, size, static_cast<off_t>(offset));
            if (written <= 0) {
                if (written < 0 && errno == EINTR) {
                    continue;
                }
                throw IoError("Cannot write \"" + path_ + "\": " +
                              std::strerror(written < 0 ? errno : ENOSPC) + ".");
            }
            bytes += written;
            offset += static_cast<std::uint64_t>(written);
            size -= static_cast<std::size_t>(written);
        }
    }
    void Finish() {
        if (fsync(fd_) != 0) {
            throw IoError("Cannot write \"" + path_ + "\": " + std::strerror(errno) + ".");
        }
    }

private:
    std::string path_;
    int fd_ = -1;
};

// An output, written whole through a new file or in place into one laid out before.
class Output {
public:
    Output(const std::string& path, const SegyLayout& layout, bool inPlace) {
        if (inPlace) {
            laidOut_ = std::make_unique<LaidOutFile>(path, layout.FileBytes());
            return;
        }
        whole_ = std::make_unique<FileInTheWriting>(path);
        whole_->WriteAt(0, layout.Text.data(), layout.Text.size());
        whole_->WriteAt(kSegyTextBytes, layout.Binary.data(), layout.Binary.size());
        whole_->WriteAt(kSegyTextBytes + kSegyBinaryBytes, layout.ExtendedText.data(),
                        layout.ExtendedText.size());
        whole_->SetSize(layout.FileBytes());
    }
    void WriteAt(std::uint64_t offset, const std::vector<unsigned char>& bytes) {
        if (whole_) {
            whole_->WriteAt(offset, bytes.data(), bytes.size());
        } else {
            laidOut_->WriteAt(offset, bytes.data(), bytes.size());
        }
    }
    void Finish() {
        if (whole_) {
            whole_->Commit();
        } else {
            laidOut_->Finish();
        }
    }

private:
    std::unique_ptr<FileInTheWriting> whole_;
    std::unique_ptr<LaidOutFile> laidOut_;
};

} // namespace

void RunProjection(const ProjectionJob& job) {
    const bool fitted = job.Intercept.empty();
    std::vector<std::unique_ptr<SegyReader>> inputs;
    std::vector<double> angles;
    if (fitted) {
        if (job.Stacks.size() < 2) {
            throw SettingsError("Give an intercept and a gradient volume, or two angle stacks or "
                                "more.");
        }
        for (const auto& [path, angle] : job.Stacks) {
            inputs.push_back(std::make_unique<SegyReader>(path));
            angles.push_back(angle);
        }
    } else {
        inputs.push_back(std::make_unique<SegyReader>(job.Intercept));
        inputs.push_back(std::make_unique<SegyReader>(job.Gradient));
    }
    for (std::size_t i = 1; i < inputs.size(); ++i) {
        if (const auto difference = GeometryDifference(*inputs[0], *inputs[i])) {
            throw SettingsError(*difference + " A projection takes volumes of one geometry.");
        }
    }
    const SegyLayout& layout = inputs[0]->Layout();
    std::uint64_t first = 0, last = layout.TraceCount == 0 ? 0 : layout.TraceCount - 1;
    if (job.Traces) {
        std::tie(first, last) = *job.Traces;
        if (first > last || last >= layout.TraceCount) {
            throw SettingsError("Traces " + std::to_string(first) + " to " + std::to_string(last) +
                                " are not within the volume's " +
                                std::to_string(layout.TraceCount) + " traces (0 to " +
                                std::to_string(layout.TraceCount - 1) + ").");
        }
    }
    // The outputs, and which of them take the fitted intercept and gradient.
    std::vector<std::unique_ptr<Output>> outputs;
    const bool inPlace = job.Traces.has_value() && !job.LayoutOnly;
    for (const ProjectedVolume& volume : job.Outputs) {
        outputs.push_back(std::make_unique<Output>(volume.Path, layout, inPlace));
    }
    std::unique_ptr<Output> interceptOut, gradientOut;
    if (fitted && !job.WriteIntercept.empty()) {
        interceptOut = std::make_unique<Output>(job.WriteIntercept, layout, inPlace);
    }
    if (fitted && !job.WriteGradient.empty()) {
        gradientOut = std::make_unique<Output>(job.WriteGradient, layout, inPlace);
    }
    if (!job.LayoutOnly) {
        const auto perTrace = static_cast<std::uint64_t>(layout.SamplesPerTrace);
        std::vector<unsigned char> headers, ignored, bytes;
        std::vector<std::vector<float>> samples(inputs.size());
        std::vector<float> intercept, gradient, projected;
        for (std::uint64_t from = first; from <= last; from += job.BlockTraces) {
            const std::uint64_t count = std::min(job.BlockTraces, last + 1 - from);
            headers.resize(count * kSegyTraceHeaderBytes);
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                samples[i].resize(count * perTrace);
                inputs[i]->Read(from, count, i == 0 ? std::span(headers) : std::span(ignored),
                                samples[i]);
            }
            const std::uint64_t offset = layout.FirstTrace + from * layout.TraceBytes();
            if (fitted) {
                intercept.resize(count * perTrace);
                gradient.resize(count * perTrace);
                std::vector<std::span<const float>> stacks(samples.begin(), samples.end());
                FitInterceptGradient(stacks, angles, intercept, gradient);
            }
            const std::vector<float>& p = fitted ? intercept : samples[0];
            const std::vector<float>& g = fitted ? gradient : samples[1];
            projected.resize(count * perTrace);
            for (std::size_t o = 0; o < outputs.size(); ++o) {
                ProjectSamples(p, g, job.Outputs[o].Chi, projected);
                EncodeTraces(layout, headers, projected, bytes);
                outputs[o]->WriteAt(offset, bytes);
            }
            for (const auto& [out, values] : {std::pair{interceptOut.get(), &intercept},
                                        std::pair{gradientOut.get(), &gradient}}) {
                if (out != nullptr) {
                    EncodeTraces(layout, headers, *values, bytes);
                    out->WriteAt(offset, bytes);
                }
            }
        }
    }
    for (auto& output : outputs) {
        output->Finish();
    }
    for (Output* out : {interceptOut.get(), gradientOut.get()}) {
        if (out != nullptr) {
            out->Finish();
        }
    }
}

} // namespace velkaro
