#include "seismic/Volumes.h"

#include "seismic/Projection.h"
#include "seismic/Segy.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace velkaro {

namespace {

// An output, written whole through a new file or in place into one laid out before.
class Output {
public:
    Output(const std::string& path, const SegyLayout& layout, bool inPlace) {
        if (inPlace) {
            try {
                laidOut_ = std::make_unique<FileInPlace>(path);
            } catch (const IoError& error) {
                throw IoError(std::string(error.what()) + " Lay it out first with --layout-only.");
            }
            if (laidOut_->Size() != layout.FileBytes()) {
                throw SettingsError("\"" + path + "\" is " + std::to_string(laidOut_->Size()) +
                                    " bytes long where this volume takes " +
                                    std::to_string(layout.FileBytes()) +
                                    ": it was not laid out for it. Lay it out with --layout-only.");
            }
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
    std::unique_ptr<FileInPlace> laidOut_;
};

// A queue of a few blocks between two stages of the stream. Finished, it hands out what it holds
// and then nothing; stopped (an error in another stage), nothing more at once.
template <typename T> class Handover {
public:
    void Put(T item) {
        const std::lock_guard<std::mutex> guard(lock_);
        items_.push_back(std::move(item));
        ready_.notify_one();
    }
    // The next item, waiting for one; none once finished and empty, or stopped.
    std::optional<T> Take() {
        std::unique_lock<std::mutex> guard(lock_);
        ready_.wait(guard, [&] { return !items_.empty() || finished_ || stopped_; });
        if (stopped_ || items_.empty()) {
            return std::nullopt;
        }
        T item = std::move(items_.front());
        items_.pop_front();
        return item;
    }
    void Finish() { Mark(finished_); }
    void Stop() { Mark(stopped_); }

private:
    void Mark(bool& flag) {
        const std::lock_guard<std::mutex> guard(lock_);
        flag = true;
        ready_.notify_all();
    }
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<T> items_;
    bool finished_ = false;
    bool stopped_ = false;
};

// A block of traces on its way through the stream: the first input's trace headers, every
// input's samples, and each output's bytes.
struct Block {
    std::uint64_t from = 0, count = 0;
    std::vector<unsigned char> headers;
    std::vector<std::vector<float>> samples;
    std::vector<float> intercept, gradient, projected;
    std::vector<std::vector<unsigned char>> bytes;
};

constexpr const char* kOneGeometry = " A projection takes volumes of one geometry.";

// Blocks of about this many bytes of each input: a few in flight keep the stream's memory to
// some tens of megabytes whatever the volume's size.
constexpr std::uint64_t kBlockBytes = std::uint64_t{2} << 20;
constexpr int kBlocksInFlight = 3;

// Reads, projects and writes on three threads at once: the inputs' blocks are read ahead while
// the block before is projected and the one before that written. `targets` are the projected
// outputs in order, then the fitted intercept's and gradient's (null where not asked for).
void Stream(const ProjectionJob& job, std::vector<std::unique_ptr<SegyReader>>& inputs,
            const std::vector<double>& angles, const SegyLayout& layout, std::uint64_t first,
            std::uint64_t last, const std::vector<Output*>& targets) {
    const bool fitted = job.Intercept.empty();
    const auto perTrace = static_cast<std::uint64_t>(layout.SamplesPerTrace);
    const std::uint64_t blockTraces =
        std::max<std::uint64_t>(1, std::min(job.BlockTraces, kBlockBytes / layout.TraceBytes()));
    Handover<std::unique_ptr<Block>> free, read, projected;
    for (int i = 0; i < kBlocksInFlight; ++i) {
        free.Put(std::make_unique<Block>());
    }
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto fail = [&] {
        {
            const std::lock_guard<std::mutex> guard(failureLock);
            if (!failure) {
                failure = std::current_exception();
            }
        }
        for (auto* queue : {&free, &read, &projected}) {
            queue->Stop();
        }
    };
    std::thread reader([&] {
        try {
            std::vector<unsigned char> other;
            for (std::uint64_t from = first; from <= last; from += blockTraces) {
                std::optional<std::unique_ptr<Block>> block = free.Take();
                if (!block) {
                    return;
                }
                Block& b = **block;
                b.from = from;
                b.count = std::min(blockTraces, last + 1 - from);
                b.headers.resize(b.count * kSegyTraceHeaderBytes);
                other.resize(b.headers.size());
                b.samples.resize(inputs.size());
                for (std::size_t i = 0; i < inputs.size(); ++i) {
                    b.samples[i].resize(b.count * perTrace);
                    inputs[i]->Read(from, b.count, i == 0 ? b.headers : other, b.samples[i]);
                    const auto difference =
                        i == 0 ? std::nullopt
                               : PlacesDifference(inputs[0]->Path(), inputs[i]->Path(), from,
                                                  b.headers, other);
                    if (difference) {
                        throw SettingsError(*difference + kOneGeometry);
                    }
                }
                read.Put(std::move(*block));
            }
            read.Finish();
        } catch (...) {
            fail();
        }
    });
    std::thread writer([&] {
        try {
            while (std::optional<std::unique_ptr<Block>> block = projected.Take()) {
                Block& b = **block;
                const std::uint64_t offset = layout.FirstTrace + b.from * layout.TraceBytes();
                for (std::size_t o = 0; o < targets.size(); ++o) {
                    if (targets[o] != nullptr) {
                        targets[o]->WriteAt(offset, b.bytes[o]);
                    }
                }
                free.Put(std::move(*block));
            }
        } catch (...) {
            fail();
        }
    });
    try {
        while (std::optional<std::unique_ptr<Block>> block = read.Take()) {
            Block& b = **block;
            const std::size_t samples = b.count * perTrace;
            if (fitted) {
                b.intercept.resize(samples);
                b.gradient.resize(samples);
                std::vector<std::span<const float>> stacks(b.samples.begin(), b.samples.end());
                FitInterceptGradient(stacks, angles, b.intercept, b.gradient);
            }
            const std::vector<float>& p = fitted ? b.intercept : b.samples[0];
            const std::vector<float>& g = fitted ? b.gradient : b.samples[1];
            b.bytes.resize(targets.size());
            b.projected.resize(samples);
            for (std::size_t o = 0; o < targets.size(); ++o) {
                if (o < job.Outputs.size()) {
                    ProjectSamples(p, g, job.Outputs[o].Chi, b.projected);
                    EncodeTraces(layout, b.headers, b.projected, b.bytes[o]);
                } else if (targets[o] != nullptr) {
                    EncodeTraces(layout, b.headers, o == job.Outputs.size() ? b.intercept
                                                                            : b.gradient,
                                 b.bytes[o]);
                }
            }
            projected.Put(std::move(*block));
        }
        projected.Finish();
    } catch (...) {
        fail();
    }
    reader.join();
    writer.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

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
    // Written in place, an output shared with other processes cannot be taken back: every trace
    // of the range is checked first. An output written whole is checked block by block as it is
    // made, and a difference found halfway leaves nothing under its name, at no second pass
    // over the inputs.
    const bool inPlace = job.Traces.has_value() && !job.LayoutOnly;
    for (std::size_t i = 1; i < inputs.size(); ++i) {
        if (const auto difference = inPlace ? GeometryDifference(*inputs[0], *inputs[i], first, last)
                                            : GeometryDifference(*inputs[0], *inputs[i], 1, 0)) {
            throw SettingsError(*difference + kOneGeometry);
        }
    }
    // The outputs, and which of them take the fitted intercept and gradient.
    std::vector<std::unique_ptr<Output>> outputs;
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
        std::vector<Output*> targets;
        for (auto& output : outputs) {
            targets.push_back(output.get());
        }
        for (Output* out : {interceptOut.get(), gradientOut.get()}) {
            targets.push_back(out); // null where not asked for
        }
        Stream(job, inputs, angles, layout, first, last, targets);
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
