#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// SEG-Y files as seismic volumes are kept (revisions 0 and 1, big-endian, every trace as long
// as the binary header says): a 3200-byte textual header, a 400-byte binary header, optional
// extended textual headers of 3200 bytes each, then the traces, each a 240-byte header and its
// samples, IBM or IEEE floats of four bytes.

namespace velkaro {

constexpr std::size_t kSegyTextBytes = 3200;
constexpr std::size_t kSegyBinaryBytes = 400;
constexpr std::size_t kSegyTraceHeaderBytes = 240;

// How a file's samples are written (the binary header's bytes 3225-3226).
enum class SegySampleFormat : std::int16_t { Ibm = 1, Ieee = 5 };

// Everything of a file but its traces, and where they lie.
struct SegyLayout {
    std::array<unsigned char, kSegyTextBytes> Text{};     // as written (EBCDIC or ASCII)
    std::array<unsigned char, kSegyBinaryBytes> Binary{}; // as written
    std::vector<unsigned char> ExtendedText;              // the extended textual headers
    SegySampleFormat Format = SegySampleFormat::Ieee;
    std::int32_t SamplesPerTrace = 0;
    std::int32_t SampleIntervalMicroseconds = 0;
    std::uint64_t TraceCount = 0;
    std::uint64_t FirstTrace = 0; // the byte the first trace header begins at

    std::uint64_t TraceBytes() const {
        return kSegyTraceHeaderBytes + 4 * static_cast<std::uint64_t>(SamplesPerTrace);
    }
    std::uint64_t FileBytes() const { return FirstTrace + TraceCount * TraceBytes(); }
};

// Reads the headers of a SEG-Y file and finds its traces. Throws FileFormatError in words for a
// file that is not one this reader takes: shorter than its headers, a sample format other than
// IBM or IEEE floats, no samples per trace, or a length that is not the headers and whole
// traces; IoError for a file that cannot be read.
SegyLayout ReadSegyLayout(const std::string& path);

// The textual header as text: ASCII as it is, EBCDIC (told by its blanks, 0x40 where ASCII's
// are 0x20) turned into ASCII.
std::string SegyTextAsAscii(const SegyLayout& layout);

// A big-endian integer of a header, by its 1-based byte position as the standard numbers them
// within that header (the binary header's 3217 is its byte 17).
std::int32_t HeaderInt32(std::span<const unsigned char> header, std::size_t position);
std::int16_t HeaderInt16(std::span<const unsigned char> header, std::size_t position);

// Where a trace lies in the survey: its inline and crossline (trace header bytes 189-192 and
// 193-196).
struct TracePlace {
    std::int32_t Inline = 0, Crossline = 0;
    bool operator==(const TracePlace&) const = default;
};
TracePlace PlaceOf(std::span<const unsigned char> traceHeader);
// The place of trace `trace` of trace headers side by side (240 bytes each).
TracePlace PlaceOfTrace(std::span<const unsigned char> headers, std::size_t trace);

// Traces read a block at a time, samples as IEEE floats in the machine's order.
class SegyReader {
public:
    explicit SegyReader(const std::string& path); // reads the layout as ReadSegyLayout
    ~SegyReader();
    SegyReader(const SegyReader&) = delete;
    SegyReader& operator=(const SegyReader&) = delete;

    const SegyLayout& Layout() const { return layout_; }
    const std::string& Path() const { return path_; }
    // Traces first to first + count - 1: their headers (240 bytes each, as written) into
    // `headers` where it is not empty, their samples into `samples` (SamplesPerTrace each).
    // Throws IoError for a read that fails or comes short (a file cut since it was opened).
    void Read(std::uint64_t first, std::uint64_t count, std::span<unsigned char> headers,
              std::span<float> samples);

    // Only the headers of traces first to first + count - 1, read a few megabytes at a time.
    void ReadHeaders(std::uint64_t first, std::uint64_t count, std::span<unsigned char> headers);

private:
    // The bytes of the traces into buffer_, whole; throws IoError for any beyond the end.
    void ReadRaw(std::uint64_t first, std::uint64_t count);

    std::string path_;
    SegyLayout layout_;
    int fd_ = -1;
    std::vector<unsigned char> buffer_;
};

// The bytes of traces as a file of `layout`'s format holds them: `samples` (SamplesPerTrace per
// trace) in its format, big-endian, each after its header from `headers`.
void EncodeTraces(const SegyLayout& layout, std::span<const unsigned char> headers,
                  std::span<const float> samples, std::vector<unsigned char>& bytes);

} // namespace velkaro
