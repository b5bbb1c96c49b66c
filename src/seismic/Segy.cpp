/*
 * Reads SEG-Y files through a POSIX file descriptor and turns traces back into file bytes. Opening
 * a SegyReader checks the headers and the file size and fixes the layout, from which later reads
 * compute their offsets. Read and ReadHeaders both go through ReadRaw, which fills the reader's
 * one buffer_ with whole traces, so two threads must not read through the same reader at once.
 * EncodeTraces mirrors Read in memory and writes no file. Content that is refused and reads that
 * fail throw different exceptions.
 */
#include "seismic/Segy.h"

#include "seismic/IbmFloat.h"
#include "welllog/Errors.h"
#include "welllog/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkaro {

namespace {

// EBCDIC (code page 037, as SEG-Y's textual headers are written) to ASCII; a character ASCII
// has no printable form of becomes a space.
constexpr unsigned char kEbcdicToAscii[256] = {
    32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,
    32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,
    32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,
    32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32,
    32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 32, 46, 60, 40, 43, 124,
    38, 32, 32, 32, 32, 32, 32, 32, 32, 32, 33, 36, 42, 41, 59, 32,
    45, 47, 32, 32, 32, 32, 32, 32, 32, 32, 32, 44, 37, 95, 62, 63,
    32, 32, 32, 32, 32, 32, 32, 32, 32, 96, 58, 35, 64, 39, 61, 34,
    32, 97, 98, 99, 100, 101, 102, 103, 104, 105, 32, 32, 32, 32, 32, 32,
    32, 106, 107, 108, 109, 110, 111, 112, 113, 114, 32, 32, 32, 32, 32, 32,
    32, 126, 115, 116, 117, 118, 119, 120, 121, 122, 32, 32, 32, 32, 32, 32,
    94, 32, 32, 32, 32, 32, 32, 32, 32, 32, 91, 93, 32, 32, 32, 32,
    123, 65, 66, 67, 68, 69, 70, 71, 72, 73, 32, 32, 32, 32, 32, 32,
    125, 74, 75, 76, 77, 78, 79, 80, 81, 82, 32, 32, 32, 32, 32, 32,
    92, 32, 83, 84, 85, 86, 87, 88, 89, 90, 32, 32, 32, 32, 32, 32,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 32, 32, 32, 32, 32, 32,
};

// Binary header positions (1-based within the 400 bytes).
constexpr std::size_t kSampleInterval = 17;
constexpr std::size_t kSamplesPerTrace = 21;
// The messages below count from the start of the file, past the 3200 bytes of text: 3200 + 25 is
// byte 3225.
constexpr std::size_t kFormatCode = 25;
constexpr std::size_t kExtendedHeaders = 305;
// Trace header positions (1-based within the 240 bytes).
constexpr std::size_t kInline = 189;
constexpr std::size_t kCrossline = 193;

// Each byte is widened before its shift: as a promoted int, a first byte of 0x80 or more would not
// fit once shifted by 24. Bytes 41 10 00 00 give 0x41100000, the IBM word for 1.0, whatever the
// byte order of the machine.
std::uint32_t BigEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

void PutBigEndian32(std::uint32_t value, unsigned char* bytes) {
    bytes[0] = static_cast<unsigned char>(value >> 24);
    bytes[1] = static_cast<unsigned char>(value >> 16);
    bytes[2] = static_cast<unsigned char>(value >> 8);
    bytes[3] = static_cast<unsigned char>(value);
}

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
    throw FileFormatError(0, "\"" + path + "\" is not a SEG-Y file this program reads: " + why);
}

// The error number is passed in by the caller, so that building the message cannot change errno
// before it is used.
[[noreturn]] void FailRead(const std::string& path, int error) {
    throw IoError("Cannot read \"" + path + "\": " + std::strerror(error) + ".");
}

// Reads  bytes at  whole; false where the file ends first.
bool ReadAt(int fd, std::uint64_t offset, unsigned char* into, std::size_t size,
            const std::string& path) {
    // pread may deliver fewer bytes than asked for, so the loop moves on by what came until `size`
    // is used up. A request for 0 bytes succeeds without a read, which a file with no extended
    // headers relies on.
    while (size > 0) {
        const ssize_t got = pread(fd, into, size, static_cast<off_t>(offset));
        if (got < 0) {
            // A signal interrupted the call before any data came; the same read is tried again.
            if (errno == EINTR) {
                continue;
            }
            FailRead(path, errno);
        }
        if (got == 0) {
            return false;
        }
        into += got;
        offset += static_cast<std::uint64_t>(got);
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Builds the layout in an order where each check protects the arithmetic after it. The counts come
// from the binary header, and the trace count from the file size, so all traces are taken to have
// the same length.
SegyLayout LayoutOf(int fd, const std::string& path) {
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        FailRead(path, errno);
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::uint64_t headers = kSegyTextBytes + kSegyBinaryBytes;
    SegyLayout layout;
    // The size is tested first, so a short file is refused without a read. A false from ReadAt
    // covers a file that shrank after fstat.
    if (size < headers || !ReadAt(fd, 0, layout.Text.data(), kSegyTextBytes, path) ||
        !ReadAt(fd, kSegyTextBytes, layout.Binary.data(), kSegyBinaryBytes, path)) {
        Refuse(path, "it is " + std::to_string(size) +
                         " bytes long, shorter than the 3600 bytes of its headers.");
    }
    const std::int16_t format = HeaderInt16(layout.Binary, kFormatCode);
    if (format != static_cast<std::int16_t>(SegySampleFormat::Ibm) &&
        format != static_cast<std::int16_t>(SegySampleFormat::Ieee)) {
        Refuse(path, "its samples are in format " + IntegerText(format) +
                         " (binary header bytes 3225-3226); only IBM floats (1) and IEEE floats "
                         "(5) are read.");
    }
    layout.Format = static_cast<SegySampleFormat>(format);
    // Unsigned 16-bit counts, as revision 1 has them.
    layout.SamplesPerTrace =
        static_cast<std::uint16_t>(HeaderInt16(layout.Binary, kSamplesPerTrace));
    // Going through uint16_t undoes the sign: an interval of 40000 microseconds is read as -25536
    // and becomes 40000 again.
    layout.SampleIntervalMicroseconds =
        static_cast<std::uint16_t>(HeaderInt16(layout.Binary, kSampleInterval));
    if (layout.SamplesPerTrace == 0) {
        Refuse(path, "its binary header gives no samples per trace (bytes 3221-3222).");
    }
    const std::int16_t extended = HeaderInt16(layout.Binary, kExtendedHeaders);
    // This must come before the cast to an unsigned type below, where -1 would turn into an
    // enormous offset.
    if (extended < 0) {
        Refuse(path, "it has a variable number of extended textual headers, which this reader "
                     "does not take.");
    }
    // Two extended headers put the first trace at 3600 + 2 * 3200 = 10000.
    layout.FirstTrace = headers + kSegyTextBytes * static_cast<std::uint64_t>(extended);
    // Past this test `size - layout.FirstTrace` cannot wrap below 0, and no memory is set aside
    // for headers the file is too short to hold.
    if (size < layout.FirstTrace) {
        Refuse(path, "it ends inside the " + IntegerText(extended) +
                         " extended textual headers its binary header announces.");
    }
    layout.ExtendedText.resize(layout.FirstTrace - headers);
    if (!ReadAt(fd, headers, layout.ExtendedText.data(), layout.ExtendedText.size(), path)) {
        Refuse(path, "it ends inside its extended textual headers.");
    }
    const std::uint64_t traceBytes = layout.TraceBytes();
    const std::uint64_t data = size - layout.FirstTrace;
    // With 1000 samples a trace takes 240 + 4 * 1000 = 4240 bytes: 8480 bytes of data are two
    // traces, while 9000 leave 520 over and are refused. No data at all passes, as a volume of 0
    // traces.
    if (data % traceBytes != 0) {
        Refuse(path, "the " + std::to_string(data) +
                         " bytes after its headers are not whole traces of " +
                         std::to_string(traceBytes) + " bytes (" +
                         IntegerText(layout.SamplesPerTrace) +
                         " samples each): the file may have been cut short, or its traces differ "
                         "in length.");
    }
    layout.TraceCount = data / traceBytes;
    return layout;
}

} // namespace

// `position` counts from 1, as SEG-Y's own tables do, hence the - 1. Nothing is checked here: the
// header must hold four bytes from that position on.
std::int32_t HeaderInt32(std::span<const unsigned char> header, std::size_t position) {
    return static_cast<std::int32_t>(BigEndian32(header.data() + position - 1));
}

// The two bytes are joined as an unsigned value and then taken as signed, so FF FF reads as -1.
// Callers wanting an unsigned count cast the result back.
std::int16_t HeaderInt16(std::span<const unsigned char> header, std::size_t position) {
    const unsigned char* bytes = header.data() + position - 1;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]));
}

TracePlace PlaceOf(std::span<const unsigned char> traceHeader) {
    return {HeaderInt32(traceHeader, kInline), HeaderInt32(traceHeader, kCrossline)};
}

// Takes headers packed back to back without samples, as ReadHeaders leaves them. `trace` counts
// within the block, not within the file, and must lie inside it.
TracePlace PlaceOfTrace(std::span<const unsigned char> headers, std::size_t trace) {
    return PlaceOf(headers.subspan(trace * kSegyTraceHeaderBytes, kSegyTraceHeaderBytes));
}

std::string SegyTextAsAscii(const SegyLayout& layout) {
    // Mostly blanks either way: EBCDIC's blank is 0x40, ASCII's 0x20.
    const auto count = [&](unsigned char blank) {
        return std::count(layout.Text.begin(), layout.Text.end(), blank);
    };
    // In ASCII 0x40 is "@", rare in text, so the commoner of the two codes tells the encodings
    // apart. A tie leaves the text as it is.
    const bool ebcdic = count(0x40) > count(0x20);
    std::string text(layout.Text.begin(), layout.Text.end());
    if (ebcdic) {
        for (char& c : text) {
            // char may be signed, and EBCDIC letters lie above 0x80, so without the inner cast the
            // index could be negative. Byte 0xC3 becomes 67, "C".
            c = static_cast<char>(kEbcdicToAscii[static_cast<unsigned char>(c)]);
        }
    }
    return text;
}

// The layout is returned by value, so it outlives the temporary reader, which closes the file on
// return.
SegyLayout ReadSegyLayout(const std::string& path) {
    const SegyReader reader(path);
    return reader.Layout();
}

SegyReader::SegyReader(const std::string& path) : path_(path) {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        FailRead(path, errno);
    }
    // The destructor does not run for an object whose constructor throws, so the descriptor has to
    // be closed here or it would leak with each refused file.
    try {
        layout_ = LayoutOf(fd_, path);
    } catch (...) {
        close(fd_);
        throw;
    }
}

SegyReader::~SegyReader() {
    close(fd_);
}

// Leaves traces `first` to `first + count - 1`, headers and samples together, in buffer_,
// replacing what the previous call left there.
void SegyReader::ReadRaw(std::uint64_t first, std::uint64_t count) {
    const std::uint64_t traceBytes = layout_.TraceBytes();
    buffer_.resize(static_cast<std::size_t>(traceBytes * count));
    // A range past the last trace is refused before anything is read. ReadAt returns false if the
    // file has become shorter since it was opened, and that gets the same message.
    if (first + count > layout_.TraceCount ||
        !ReadAt(fd_, layout_.FirstTrace + first * traceBytes, buffer_.data(), buffer_.size(),
                path_)) {
        throw IoError("Cannot read \"" + path_ + "\": traces " + std::to_string(first) + " to " +
                      std::to_string(first + count - 1) + " lie beyond its end.");
    }
}

// An empty `headers` means the caller does not want them; otherwise it needs 240 bytes for each
// trace. `samples` must always have room for `count` times the samples per trace.
void SegyReader::Read(std::uint64_t first, std::uint64_t count, std::span<unsigned char> headers,
                      std::span<float> samples) {
    ReadRaw(first, count);
    const std::uint64_t traceBytes = layout_.TraceBytes();
    const auto perTrace = static_cast<std::size_t>(layout_.SamplesPerTrace);
    for (std::uint64_t t = 0; t < count; ++t) {
        const unsigned char* trace = buffer_.data() + t * traceBytes;
        if (!headers.empty()) {
            std::memcpy(headers.data() + t * kSegyTraceHeaderBytes, trace, kSegyTraceHeaderBytes);
        }
        const unsigned char* in = trace + kSegyTraceHeaderBytes;
        float* out = samples.data() + t * perTrace;
        for (std::size_t i = 0; i < perTrace; ++i) {
            const std::uint32_t word = BigEndian32(in + 4 * i);
            if (layout_.Format == SegySampleFormat::Ibm) {
                out[i] = IbmToIeee(word);
            } else {
                // The word already holds the IEEE bit pattern in the machine's order; memcpy
                // carries it over without a numeric conversion, so the sample's bits stay as they
                // are.
                std::memcpy(out + i, &word, sizeof word);
            }
        }
    }
}

void SegyReader::ReadHeaders(std::uint64_t first, std::uint64_t count,
                             std::span<unsigned char> headers) {
    const std::uint64_t traceBytes = layout_.TraceBytes();
    // ReadRaw fetches samples as well, so the work is split into steps of about 2 MiB to bound the
    // buffer: traces of 4240 bytes go 494 at a time. The lower limit of 1 keeps `step` from being
    // 0, with which the loop would never advance.
    const std::uint64_t step = std::max<std::uint64_t>(1, (std::uint64_t{2} << 20) / traceBytes);
    for (std::uint64_t done = 0; done < count; done += step) {
        const std::uint64_t part = std::min(step, count - done);
        ReadRaw(first + done, part);
        for (std::uint64_t t = 0; t < part; ++t) {
            // Headers land at their place in the whole request, `done + t`, while the buffer
            // starts again at 0 with each step.
            std::memcpy(headers.data() + (done + t) * kSegyTraceHeaderBytes,
                        buffer_.data() + t * traceBytes, kSegyTraceHeaderBytes);
        }
    }
}

// The number of traces follows from the size of `headers`, and `samples` must hold that many
// traces. Whatever `bytes` held is replaced. Headers are copied unchanged, so any sample count or
// interval inside them has to agree with `layout` already.
void EncodeTraces(const SegyLayout& layout, std::span<const unsigned char> headers,
                  std::span<const float> samples, std::vector<unsigned char>& bytes) {
    const auto perTrace = static_cast<std::size_t>(layout.SamplesPerTrace);
    const std::size_t count = headers.size() / kSegyTraceHeaderBytes;
    const auto traceBytes = static_cast<std::size_t>(layout.TraceBytes());
    bytes.resize(count * traceBytes);
    for (std::size_t t = 0; t < count; ++t) {
        unsigned char* trace = bytes.data() + t * traceBytes;
        std::memcpy(trace, headers.data() + t * kSegyTraceHeaderBytes, kSegyTraceHeaderBytes);
        unsigned char* out = trace + kSegyTraceHeaderBytes;
        const float* in = samples.data() + t * perTrace;
        for (std::size_t i = 0; i < perTrace; ++i) {
            std::uint32_t word = 0;
            if (layout.Format == SegySampleFormat::Ibm) {
                // This can round: IBM fractions may hold as few as 21 significant bits, so samples
                // that were not read from IBM words may come back slightly different.
                word = IeeeToIbm(in[i]);
            } else {
                std::memcpy(&word, in + i, sizeof word);
            }
            PutBigEndian32(word, out + 4 * i);
        }
    }
}

} // namespace velkaro
