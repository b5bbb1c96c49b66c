#include "seismic/Segy.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"

#include "TestFiles.h"
#include "cli/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace velkaro {
namespace {

// The fixtures' volume (tools/make-segy-fixtures.py, written by segyio): inlines 100-104 by
// crosslines 20-23, 50 samples 4 ms apart, sample i of (inline, crossline) holding this.
float FixtureValue(int inline_, int crossline, int i) {
    return static_cast<float>((inline_ - 100) * 1000 + (crossline - 20) * 10 + i * 0.5 - 7.25);
}

std::string Fixture(const char* name) {
    return TestFilePath(std::string("segy/") + name);
}

std::string Bytes(const std::string& path) {
    return ReadWholeFile(path);
}

// Both sample formats, as segyio wrote them: the headers' figures, every trace's place in the
// order written, every sample exactly, and the textual header as text.
TEST(SegyCases, ReadsWhatSegyioWrote) {
    for (const auto& [name, format] : {std::pair{"ieee.sgy", SegySampleFormat::Ieee},
                                       std::pair{"ibm.sgy", SegySampleFormat::Ibm}}) {
        SCOPED_TRACE(name);
        SegyReader reader(Fixture(name));
        const SegyLayout& layout = reader.Layout();
        EXPECT_EQ(layout.Format, format);
        EXPECT_EQ(layout.SamplesPerTrace, 50);
        EXPECT_EQ(layout.SampleIntervalMicroseconds, 4000);
        EXPECT_EQ(layout.TraceCount, 20u);
        EXPECT_EQ(layout.FirstTrace, 3600u);
        EXPECT_NE(SegyTextAsAscii(layout).find("Velkaro test volume"), std::string::npos)
            << SegyTextAsAscii(layout).substr(0, 80);
        std::vector<unsigned char> headers(20 * kSegyTraceHeaderBytes);
        std::vector<float> samples(20 * 50);
        // In two blocks, the second starting inside an inline.
        reader.Read(0, 7, std::span(headers).first(7 * kSegyTraceHeaderBytes),
                    std::span(samples).first(7 * 50));
        reader.Read(7, 13, std::span(headers).subspan(7 * kSegyTraceHeaderBytes),
                    std::span(samples).subspan(7 * 50));
        for (int t = 0; t < 20; ++t) {
            const int inline_ = 100 + t / 4, crossline = 20 + t % 4;
            const auto header = std::span(headers).subspan(
                static_cast<std::size_t>(t) * kSegyTraceHeaderBytes, kSegyTraceHeaderBytes);
            EXPECT_EQ(PlaceOf(header), (TracePlace{inline_, crossline})) << "trace " << t;
            for (int i = 0; i < 50; ++i) {
                ASSERT_EQ(samples[static_cast<std::size_t>(t * 50 + i)],
                          FixtureValue(inline_, crossline, i))
                    << "trace " << t << " sample " << i;
            }
        }
    }
}

// A volume read and written again with its own headers is the same file, byte for byte: the
// headers as they were, every sample encoded back in its format (IBM samples exactly, since every
// one read is an IBM value).
TEST(SegyCases, WrittenAgainIsTheSameFile) {
    TempFolder folder;
    ASSERT_TRUE(folder.IsValid()) << folder.ErrorString();
    for (const char* name : {"ieee.sgy", "ibm.sgy"}) {
        SCOPED_TRACE(name);
        SegyReader reader(Fixture(name));
        const SegyLayout& layout = reader.Layout();
        std::vector<unsigned char> headers(layout.TraceCount * kSegyTraceHeaderBytes);
        std::vector<float> samples(layout.TraceCount * 50);
        reader.Read(0, layout.TraceCount, headers, samples);
        std::vector<unsigned char> traces;
        EncodeTraces(layout, headers, samples, traces);
        const std::string path = folder.FilePath(name);
        FileInTheWriting file(path);
        file.WriteAt(0, layout.Text.data(), layout.Text.size());
        file.WriteAt(kSegyTextBytes, layout.Binary.data(), layout.Binary.size());
        file.WriteAt(layout.FirstTrace, traces.data(), traces.size());
        file.Commit();
        EXPECT_EQ(Bytes(path), Bytes(Fixture(name)));
    }
}

// Files this reader does not take are refused before any trace is read, saying why.
TEST(SegyCases, RefusesWhatItCannotRead) {
    TempFolder folder;
    ASSERT_TRUE(folder.IsValid()) << folder.ErrorString();
    const std::string whole = Bytes(Fixture("ieee.sgy"));
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    std::string format3 = whole;
    format3[3224] = 0;
    format3[3225] = 3; // 16-bit integers
    std::string noSamples = whole;
    noSamples[3220] = 0;
    noSamples[3221] = 0;
    const std::vector<Case> cases = {
        {"cut.sgy", whole.substr(0, whole.size() - 100),
         "the 8700 bytes after its headers are not whole traces of 440 bytes (50 samples each)"},
        {"short.sgy", whole.substr(0, 3000), "it is 3000 bytes long, shorter than the 3600 bytes"},
        {"format3.sgy", format3, "its samples are in format 3"},
        {"nosamples.sgy", noSamples, "its binary header gives no samples per trace"},
    };
    for (const Case& c : cases) {
        const std::string path = folder.FilePath(c.name);
        std::ofstream(path, std::ios::binary) << c.bytes;
        try {
            ReadSegyLayout(path);
            ADD_FAILURE() << "accepted: " << c.name;
        } catch (const FileFormatError& error) {
            const std::string expected =
                "\"" + path + "\" is not a SEG-Y file this program reads: " + c.why;
            EXPECT_EQ(std::string(error.what()).substr(0, expected.size()), expected);
        }
    }
}

} // namespace
} // namespace velkaro
