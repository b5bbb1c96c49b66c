#include "welllog/DataReader.h"
#include "welllog/Errors.h"
#include "welllog/FileStretches.h"
#include "welllog/FileText.h"
#include "welllog/HeaderScan.h"

#include "TestFiles.h"
#include "support/Refusal.h"
#include "welllog/LogFile.h"
#include "welllog/TextLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace velkaro {
namespace {

using Curves = std::vector<SampleVector>;

TEST(ReadLogDataCases, WrappedRecordsStartWithADepthLine) {
    const LogData data = ReadLogData(ReadTestFile("wrapped_depth_own_line.las"), LogFileFormat::Las,
                                     4, {.WrapMode = true});
    EXPECT_EQ(data.Curves, (Curves{{1500.0, 1500.25, 1500.5},
                                   {100.0, 101.0, 102.0},
                                   {180.0, -999.25, 182.0},
                                   {2.30, 2.31, 2.32}}));
    EXPECT_FALSE(data.Reversed);
}

TEST(ReadLogDataCases, TabsBlankLinesAndExtraWordsInUnwrappedData) {
    const LogData data =
        ReadLogData(ReadTestFile("version_1_2_comments.las"), LogFileFormat::Las, 2, {});
    EXPECT_EQ(data.Curves, (Curves{{5000.0, 5000.5, 5001.0}, {45.5, 999.25, 47.0}}));
}

TEST(ReadLogDataCases, LogRecordedUpwardsIsTurnedRound) {
    const LogData data =
        ReadLogData(ReadTestFile("recorded_upwards.las"), LogFileFormat::Las, 2, {});
    EXPECT_EQ(data.Curves, (Curves{{1500.0, 1500.5, 1501.0}, {10, 20, 30}}));
    EXPECT_TRUE(data.Reversed);
}

TEST(ReadLogDataCases, ExportFileIsTabSeparated) {
    const LogData data =
        ReadLogData(ReadTestFile("export_md_vp_vs_rho.dat"), LogFileFormat::Export, 4, {});
    EXPECT_EQ(
        data.Curves,
        (Curves{
            {1500.0, 1500.5, 1501.0}, {3000, 3100, 3200}, {1500, 1550, 1600}, {2.3, 2.35, 1e30}}));
}

TEST(ReadLogDataCases, ByteOrderMarkAndCrLfLineEnds) {
    const LogData data = ReadLogData(ReadTestFile("wrap_value_glued_to_dot.las"),
                                     LogFileFormat::Las, 4, {.WrapMode = true});
    EXPECT_EQ(data.Curves, (Curves{{1500.0, 1500.25, 1500.5},
                                   {100.0, 101.0, 102.0},
                                   {180.0, 181.0, 182.0},
                                   {2.30, 2.31, 2.32}}));
}

TEST(ReadLogDataCases, LineEndsOfEveryKind) {
    const std::string body = "~A\r\n1 2\r\n3 4\n5 6\r7 8";
    const LogData data = ReadLogData(body, LogFileFormat::Las, 2, {});
    EXPECT_EQ(data.Curves, (Curves{{1, 3, 5, 7}, {2, 4, 6, 8}}));
}

// The data are the lines from the data section's marker to the next marker: some writers indent
// their markers, and LAS 3.0 files put sections of other data sets before and after the log
// data, whose values are separated as the DLM item says.
TEST(ReadLogDataCases, DataRunFromTheirSectionMarkerToTheNext) {
    struct Case {
        const char* name;
        std::string text;
        LasLayout layout;
        Curves expected;
        DepthSpan span;
    };
    const std::vector<Case> cases = {
        {"indented markers",
         ReadTestFile("indented_section_markers.las"),
         {},
         Curves{{1200.0, 1200.5, 1201.0}, {2.41, -999.25, 2.45}},
         {1200.0, 1201.0}},
        {"sections after the data",
         ReadTestFile("section_after_the_data.las"),
         {},
         Curves{{800.0, 800.25, 800.5}, {61.5, 64.0, 58.25}},
         {800.0, 800.5}},
        {"wrapped, a section after the data",
         "\t~A\n3\n 30\n4\n 40\n  ~Other\n 5 50\n",
         {.WrapMode = true},
         Curves{{3, 4}, {30, 40}},
         {3, 4}},
        {"LAS 3.0, commas",
         ReadTestFile("version_3_comma_delimited.las"),
         {.Delimiter = LasDelimiter::Comma, .Version3 = true},
         Curves{{1000.0, 1000.5, 1001.0}, {88.5, 89.25, 90.0}, {2.31, -999.25, 2.35}},
         {1000.0, 1001.0}},
        {"LAS 3.0, tabs, a core data set before the log data",
         ReadTestFile("version_3_tab_delimited.las"),
         {.Delimiter = LasDelimiter::Tab, .Version3 = true},
         Curves{{2500.0, 2500.5, 2501.0}, {150.5, 151.0, -999.25}},
         {2500.0, 2501.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto curveCount = static_cast<int>(c.expected.size());
        EXPECT_EQ(ReadLogData(c.text, LogFileFormat::Las, curveCount, c.layout).Curves, c.expected);
        const auto span = FirstAndLastLasDepth(c.text, curveCount, c.layout);
        ASSERT_TRUE(span.has_value());
        EXPECT_EQ(span->First, c.span.First);
        EXPECT_EQ(span->Last, c.span.Last);
    }
}

TEST(ReadLogDataCases, RefusesWithTheLineThatIsWrong) {
    struct Case {
        const char* text;
        LogFileFormat format;
        int curves;
        LasLayout layout;
        const char* message;
    };
    const LasLayout wrapped{.WrapMode = true};
    const LasLayout commas{.Delimiter = LasDelimiter::Comma, .Version3 = true};
    const LasLayout tabs{.Delimiter = LasDelimiter::Tab, .Version3 = true};
    const std::vector<Case> cases = {
        {"~C\n A.M :\n~A\n1 2\n3 1.2.3\n",
         LogFileFormat::Las,
         2,
         {},
         "Line 5: \"1.2.3\" is an invalid float"},
        {"~A\n1 2\n3\n",
         LogFileFormat::Las,
         2,
         {},
         "Line 3: 1 value where the header defines 2 curves."},
        {"~A\n1\n2 3 4\n", LogFileFormat::Las, 3, wrapped,
         "Line 3: a wrapped record holds more values than the 3 curves of the header."},
        {"~A\n1\n2 3\n4\n5\n", LogFileFormat::Las, 3, wrapped,
         "Line 4: the last wrapped record is incomplete: 2 values where the header defines 3 "
         "curves."},
        {"~A\n1 2\n3 4\n2 5\n",
         LogFileFormat::Las,
         2,
         {},
         "The depth curve is not in order: depth 2 follows 3 (sample 3). Depths must increase or "
         "decrease throughout."},
        {"MD\tVp\n1500\t2000\n1501 2100\n",
         LogFileFormat::Export,
         2,
         {},
         "Line 3: \"1501 2100\" is an invalid float"},
        {"MD\tVp\n1500\t2000\n1501\t\n",
         LogFileFormat::Export,
         2,
         {},
         "Line 3: 1 value where the header defines 2 curves."},
        // A field left blank between two tabs is quoted as the file has it.
        {"MD\tVp\tVs\n1500\t \t2.3\n",
         LogFileFormat::Export,
         3,
         {},
         "Line 2: \" \" is an invalid float"},
        {"~A\n1\n", LogFileFormat::Las, 2, wrapped,
         "Line 2: the last wrapped record is incomplete: 1 value where the header defines 2 "
         "curves."},
        // LAS 3.0 with DLM COMMA or TAB: one delimiter between two values, none left out.
        {"~Log_Data\n1,,3\n", LogFileFormat::Las, 3, commas, "Line 2: \"\" is an invalid float"},
        {"~Log_Data\n1, 2\n", LogFileFormat::Las, 3, commas,
         "Line 2: 2 values where the header defines 3 curves."},
        {"~Log_Data\n1 2\n", LogFileFormat::Las, 2, commas, "Line 2: \"1 2\" is an invalid float"},
        {"~A\n1\t2 3\n", LogFileFormat::Las, 3, tabs, "Line 2: \"2 3\" is an invalid float"},
    };
    for (const Case& c : cases) {
        ExpectRefusal<FileFormatError>([&] { ReadLogData(c.text, c.format, c.curves, c.layout); },
                                       c.message, c.text);
    }
}

TEST(ReadLogDataCases, SharedWellsOpenAndRead) {
    SKIP_WITHOUT_SHARED_WELLS();
    struct Case {
        const char* file;
        std::size_t curves;
        std::size_t samples;
        double firstDepth;
        double lastDepth;
        bool reversed;
    };
    const std::vector<Case> cases = {
        {"P-135_out.LAS", 23, 4951, 197.5104, 951.8904, false},
        {"15_9-F-4_INPUT.las", 10, 21822, 657.0, 11567.5, false},
        {"sample_wrapped.las", 36, 5, 909.5, 910.0, true},
        {"sample_2.0_tab_dlm.las", 8, 3, 1669.75, 1670.0, true},
        {"index_null.las", 4, 3, 999.0, 999.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = ReadWholeFile(SharedWellPath(c.file));
        const OpenedLogFile header = ScanLogText(text, FormatForFileName(c.file));
        ASSERT_EQ(header.CurveLines.size(), c.curves);
        const LogData data = ReadLogData(
            text, header.Format, static_cast<int>(header.CurveLines.size()), LayoutOf(header));
        ASSERT_EQ(data.Curves.size(), c.curves);
        for (const auto& curve : data.Curves) {
            EXPECT_EQ(curve.size(), c.samples);
        }
        EXPECT_EQ(data.Curves[0].front(), c.firstDepth);
        EXPECT_EQ(data.Curves[0].back(), c.lastDepth);
        EXPECT_EQ(data.Reversed, c.reversed);
        EXPECT_EQ(static_cast<double>(header.Top.value()), c.firstDepth);
        EXPECT_EQ(static_cast<double>(header.Bottom.value()), c.lastDepth);
    }
}

TEST(FormatForFileNameCases, LasByExtensionInAnyCase) {
    EXPECT_EQ(FormatForFileName("well.las"), LogFileFormat::Las);
    EXPECT_EQ(FormatForFileName("wells/P-135_out.LAS"), LogFileFormat::Las);
    EXPECT_EQ(FormatForFileName("export.dat"), LogFileFormat::Export);
    EXPECT_EQ(FormatForFileName("las"), LogFileFormat::Export);
    EXPECT_EQ(FormatForFileName("wells.las/well"), LogFileFormat::Export);
}

TEST(FindDepthWindowCases, SnapsToSamplesInsideTheLog) {
    const std::vector<double> depth = {9.5, 10.5, 11.5, 12.5, 13.5};
    struct Case {
        double top;
        double bottom;
        int topIndex;
        int bottomIndex;
    };
    const std::vector<Case> cases = {
        {9.5, 13.5, 0, 4},  // the edits as a scan fills them
        {10.0, 13.5, 0, 4}, // Top snaps to the sample at or above it
        {9.0, 11.0, 0, 1},  // Top above the first sample
        {10.5, 12.4, 1, 2}, // Bottom just above the second-to-last depth
        {10.5, 12.5, 1, 4}, // Bottom at the second-to-last depth takes the last
        {10.5, 13.0, 1, 4}, // Bottom between the last two samples takes the last
        {11.0, 11.2, 1, 1}, // one sample
        {11.5, 11.5, 2, 2}, {12.0, 99.0, 2, 4},
        // Ends beyond any depth, as a caller may give them: the whole log.
        {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), 0, 4},
    };
    for (const Case& c : cases) {
        const DepthWindow window = FindDepthWindow(depth, c.top, c.bottom);
        EXPECT_EQ(window.TopIndex, c.topIndex) << c.top << " / " << c.bottom;
        EXPECT_EQ(window.BottomIndex, c.bottomIndex) << c.top << " / " << c.bottom;
    }
    // Bottom 20.0 on 19.5, 20.5, ... where 20.5 is not among the last two samples.
    const std::vector<double> wider = {18.5, 19.5, 20.5, 21.5, 22.5};
    const DepthWindow window = FindDepthWindow(wider, 18.5, 20.0);
    EXPECT_EQ(window.BottomIndex, 1);
}

TEST(FindDepthWindowCases, RefusesWindowsThatHoldNoSample) {
    const std::vector<double> depth = {1500, 1600, 1700, 1800};
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::vector<double> depth;
        double top;
        double bottom;
        NumberFormat format;
        const char* message;
    };
    const std::vector<Case> cases = {
        {depth,
         1800,
         1500,
         {},
         "The window Top 1800 / Bottom 1500 is empty: Top must be above "
         "Bottom."},
        {depth,
         1800,
         1900,
         {},
         "The window Top 1800 / Bottom 1900 lies below the log: Top must "
         "be above the last depth, 1800."},
        {depth,
         1000,
         1499.5,
         {",", "."},
         "The window Top 1000 / Bottom 1499,5 lies above the "
         "log: Bottom must be at or below the first depth, 1500."},
        {{1500}, 1400, 1600, {}, "The file holds 1 depth sample; a window needs at least two."},
        {depth, kNaN, 1600, {}, "The window Top Nan / Bottom 1600 is no window: Top and Bottom "
                                "must be numbers."},
        {depth, 1500, kNaN, {}, "The window Top 1500 / Bottom Nan is no window: Top and Bottom "
                                "must be numbers."},
    };
    for (const Case& c : cases) {
        ExpectRefusal<AnalysisError>([&] { FindDepthWindow(c.depth, c.top, c.bottom, c.format); },
                                     c.message);
    }
}

} // namespace
} // namespace velkaro

namespace velkaro {
namespace {

// A LAS file whose record i holds depth 1000 + i / 2, 3000 + i and 7 i + 0.25, with blank
// lines here and there and the line ends given; `extra` goes after the last record.
std::string CountedRecords(int records, const std::string& end, const std::string& extra = "") {
    std::string text = "~V" + end + " VERS. 2.0 :" + end + " WRAP. NO :" + end + "~C" + end +
                       " DEPT.M :" + end + " VP.M/S :" + end + " RHOB.G/C3 :" + end + "~A" + end;
    for (int i = 0; i < records; ++i) {
        text += std::to_string(1000 + i / 2) + (i % 2 == 0 ? ".0 " : ".5 ") +
                std::to_string(3000 + i) + " " + std::to_string(7 * i) + ".25" + end;
        if (i % 97 == 0) {
            text += "   " + end;
        }
    }
    return text + extra;
}

// Lines of another section that read like records.
const std::string kLookAlike = [] {
    std::string lines;
    for (int i = 0; i < 4000; ++i) {
        lines += "1 2 3\n";
    }
    return lines;
}();

// How the reader gets at the text: where it is, or copied out a stretch at a time as from a
// file (the copy is what a file would give), or with a copier that always refuses.
struct Access {
    const char* name;
    bool copies;
    bool refuses;
};
constexpr Access kAccesses[] = {
    {"in place", false, false}, {"copied", true, false}, {"copier refusing", true, true}};

// Choices for `threads` threads; counts the stretches copied into `copies`.
ReadChoices ChoicesFor(unsigned threads, const Access& access, std::size_t& copies) {
    ReadChoices choices;
    choices.Threads = threads;
    if (access.copies) {
        const bool refuses = access.refuses;
        choices.CopyOut = [refuses, &copies](std::string_view part, char* into) {
            if (refuses) {
                return false;
            }
            std::memcpy(into, part.data(), part.size());
            ++copies;
            return true;
        };
    }
    return choices;
}

// The lines of a file with one record per line are shared out among threads, and a file's text
// is read in copied stretches of a megabyte: what they read must be what one thread reads in
// place, in the order of the file, whatever the split.
TEST(ReadLogDataInParts, AnySplitReadsWhatOneThreadReads) {
    std::string longLine = CountedRecords(60000, "\n");
    // One record line longer than a stretch: read in place from there on.
    longLine.insert(longLine.find(" 33000 ") + 7, std::string(1500000, ' '));
    std::string crAlone = CountedRecords(150000, "\r");
    const struct {
        const char* name;
        std::string text;
        int records;
    } cases[] = {
        {"LF", CountedRecords(5000, "\n"), 5000},
        {"CRLF", CountedRecords(5000, "\r\n"), 5000},
        // Parts that start after the next section marker read lines that look like data.
        {"next section in the first half", CountedRecords(1000, "\n", "~Other\n" + kLookAlike),
         1000},
        {"two records", CountedRecords(2, "\n"), 2},
        // Over several stretches (3.4 MB), with CR LF split nowhere, lines ended by CR alone
        // (no line feed to end a stretch at), a line longer than a stretch, and the next
        // section three megabytes in.
        {"LF over stretches", CountedRecords(150000, "\n"), 150000},
        {"CRLF over stretches", CountedRecords(150000, "\r\n"), 150000},
        {"CR alone over stretches", crAlone, 150000},
        {"a line longer than a stretch", longLine, 60000},
        {"next section after stretches",
         CountedRecords(130000, "\n", "~Other\n" + kLookAlike + kLookAlike), 130000},
    };
    for (const auto& c : cases) {
        for (const Access& access : kAccesses) {
            for (const unsigned threads : {1u, 2u, 3u, 7u}) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", " << access.name << ", " << threads << " threads");
                std::size_t copies = 0;
                const LogData data = ReadLogData(c.text, LogFileFormat::Las, 3, {}, nullptr,
                                                 ChoicesFor(threads, access, copies));
                ASSERT_EQ(data.Curves.size(), 3u);
                ASSERT_EQ(data.Curves[0].size(), static_cast<std::size_t>(c.records));
                for (int i = 0; i < c.records; i += 499) {
                    const auto at = static_cast<std::size_t>(i);
                    EXPECT_EQ(data.Curves[0][at], 1000 + i / 2 + (i % 2) * 0.5) << i;
                    EXPECT_EQ(data.Curves[1][at], 3000 + i) << i;
                    EXPECT_EQ(data.Curves[2][at], 7 * i + 0.25) << i;
                }
                EXPECT_EQ(data.Curves[1].back(), 3000 + c.records - 1);
                if (access.copies && !access.refuses && c.text.size() > (3u << 20)) {
                    EXPECT_GE(copies, 3u) << "the text was not read from copies";
                }
            }
        }
    }
}

// The first fault in the order of the file is reported with its line, whichever part and
// whichever stretch found it; a fault after the data section has ended is no fault of the data.
TEST(ReadLogDataInParts, FaultsAreReportedWithTheirLineInFileOrder) {
    // 8 header lines; record i stands on line 9 + i + (blank lines before it: 1 + (i - 1) / 97).
    std::string text = CountedRecords(150000, "\n");
    const auto spoil = [&](int record, const std::string& value) {
        const std::string line = std::to_string(3000 + record);
        text.replace(text.find(" " + line + " "), line.size() + 2, " " + value + " ");
    };
    spoil(140000, "x140000");
    spoil(90000, "x90000");
    spoil(5500, "x5500");
    spoil(4000, "x4000");
    std::string late = text;
    late.replace(late.find(" x4000 "), 7, " 7000 ");
    late.replace(late.find(" x5500 "), 7, " 8500 ");
    std::string words;
    for (int i = 0; i < 3000; ++i) {
        words += "not a number\n";
    }
    const std::string ended = CountedRecords(100000, "\n", "~Other\n" + words);
    for (const Access& access : kAccesses) {
        for (const unsigned threads : {1u, 2u, 4u}) {
            const std::string trace =
                std::string(access.name) + ", " + std::to_string(threads) + " threads";
            std::size_t copies = 0;
            const ReadChoices choices = ChoicesFor(threads, access, copies);
            ExpectRefusal<FileFormatError>(
                [&] { ReadLogData(text, LogFileFormat::Las, 3, {}, nullptr, choices); },
                "Line 4051: \"x4000\" is an invalid float", trace); // 9 + 4000 + 42
            // Past the first stretches: 9 + 90000 + 928.
            ExpectRefusal<FileFormatError>(
                [&] { ReadLogData(late, LogFileFormat::Las, 3, {}, nullptr, choices); },
                "Line 90937: \"x90000\" is an invalid float", trace);
            EXPECT_EQ(
                ReadLogData(ended, LogFileFormat::Las, 3, {}, nullptr, choices).Curves[0].size(),
                100000u)
                << trace;
        }
    }
}

// A line of more values than the first data line's is refused with its line, whichever part
// of the file holds it: the first record of a later part is measured against the file's first
// line too. The file's first line itself, read without opening the file, holds one value per
// curve of the header.
TEST(ReadLogDataInParts, ALineOfMoreValuesIsNamedWhicheverPartHoldsIt) {
    const std::string plain = CountedRecords(150000, "\n");
    const std::size_t dataAt = plain.find("~A\n") + 3;
    // The first record line of the second of two parts.
    const std::vector<std::string_view> parts =
        reading::SplitAtLines(std::string_view(plain).substr(dataAt), 2);
    ASSERT_EQ(parts.size(), 2u);
    std::size_t lineAt = static_cast<std::size_t>(parts[1].data() - plain.data());
    while (IsBlankLine(std::string_view(plain).substr(lineAt, plain.find('\n', lineAt) - lineAt))) {
        lineAt = plain.find('\n', lineAt) + 1;
    }
    const auto withValueAt = [&](std::size_t at) {
        std::string text = plain;
        text.insert(text.find('\n', at), " 5");
        return text;
    };
    const std::string laterPart = withValueAt(lineAt);
    ASSERT_EQ(reading::SplitAtLines(std::string_view(laterPart).substr(dataAt), 2)[1].data() -
                  laterPart.data(),
              parts[1].data() - plain.data())
        << "the value added moves the parts";
    const std::string firstLine = withValueAt(dataAt);
    const int lineNumber = 1 + static_cast<int>(std::count(
                                   plain.begin(), plain.begin() + static_cast<long>(lineAt), '\n'));
    ASSERT_GT(lineNumber, 70000) << "the second part starts about halfway";
    for (const Access& access : kAccesses) {
        for (const unsigned threads : {1u, 2u, 4u}) {
            const std::string trace =
                std::string(access.name) + ", " + std::to_string(threads) + " threads";
            std::size_t copies = 0;
            const ReadChoices choices = ChoicesFor(threads, access, copies);
            ExpectRefusal<FileFormatError>(
                [&] { ReadLogData(laterPart, LogFileFormat::Las, 3, {}, nullptr, choices); },
                "Line " + std::to_string(lineNumber) +
                    ": 4 values where the header defines 3 curves and the first data line holds "
                    "3. Every data line must hold as many values as the first: mend the lines "
                    "that differ.",
                trace);
            ExpectRefusal<FileFormatError>(
                [&] { ReadLogData(firstLine, LogFileFormat::Las, 3, {}, nullptr, choices); },
                "Line 9: 4 values where the header defines 3 curves. Every data line must hold "
                "one value per curve: mend the line.",
                trace);
        }
    }
}

// A file's text is copied out of the file itself, at the right places.
TEST(ReadLogDataInParts, ReadsAFileFromCopiesOfIt) {
    const std::string text = CountedRecords(150000, "\r\n");
    const std::string path =
        ::testing::TempDir() + "velkaro-copied-" + std::to_string(::getpid()) + ".las";
    WriteWholeFile(path, text);
    const FileText file(path, FileText::Access::Whole);
    std::size_t copies = 0;
    ReadChoices choices;
    choices.CopyOut = [&](std::string_view part, char* into) {
        copies += 1;
        return file.CopyOut(part, into);
    };
    const LogData data = ReadLogData(file.View(), LogFileFormat::Las, 3, {}, nullptr, choices);
    std::remove(path.c_str());
    ASSERT_EQ(data.Curves[0].size(), 150000u);
    for (std::size_t i = 0; i < 150000; i += 7919) {
        EXPECT_EQ(data.Curves[2][i], 7.0 * static_cast<double>(i) + 0.25) << i;
    }
    EXPECT_GE(copies, 6u); // counted and read, over 3.3 MB
    char byte = 0;
    EXPECT_FALSE(file.CopyOut(std::string_view(&byte, 1), &byte)) << "not the file's text";
}

// A file that changes between the count of its lines and their reading (another program still
// writing it) gives a part more records than its slice of the curves holds: that is refused,
// and nothing is written past the slice (AddressSanitizer watches this test in
// tools/sanitize-tests).
TEST(ReadLogDataInParts, DataThatGrowLinesWhileReadAreRefusedNotWrittenPastTheirSlice) {
    // Each record padded with blanks that a writer may fill with a further record of the same
    // length.
    std::string text = "~A\n";
    std::string grown = text;
    for (int i = 0; i < 40; ++i) {
        const std::string record = std::to_string(1000 + i) + " 1 2";
        text += record + "          \n";
        grown += record + "\n9 8 7    \n";
    }
    ASSERT_EQ(text.size(), grown.size());
    for (const unsigned threads : {1u, 2u, 3u}) {
        int calls = 0;
        ReadChoices choices;
        choices.Threads = threads;
        // Every copy after the count's gives the grown text.
        choices.CopyOut = [&](std::string_view part, char* into) {
            const std::size_t at = static_cast<std::size_t>(part.data() - text.data());
            const std::string& now = ++calls > static_cast<int>(threads) ? grown : text;
            std::memcpy(into, now.data() + at, part.size());
            return true;
        };
        try {
            ReadLogData(text, LogFileFormat::Las, 3, {}, nullptr, choices);
            ADD_FAILURE() << threads << " threads: the grown data were taken";
        } catch (const IoError& error) {
            EXPECT_NE(std::string(error.what()).find("changed while they were read"),
                      std::string::npos)
                << error.what();
        }
    }
}

// The line rule of counting is the line rule of walking: as many lines as TextLines finds, over
// texts of every mix of LF, CR and CR LF, also where a CR LF is cut between two stretches.
TEST(LineRule, CountingAndWalkingAgree) {
    std::mt19937 random(20261215);
    const char alphabet[] = {'a', ' ', '\r', '\n'};
    for (int trial = 0; trial < 5000; ++trial) {
        std::string text(static_cast<std::size_t>(random() % 40), 'a');
        for (char& c : text) {
            c = alphabet[random() % 4];
        }
        std::size_t walked = 0;
        for (TextLines lines = TextLines::Inside(text); lines.Next();) {
            ++walked;
        }
        // Counted in two stretches cut anywhere, as the reader counts copies of a file.
        const std::size_t cut = text.empty() ? 0 : random() % (text.size() + 1);
        const std::size_t ends =
            CountLineEnds(text.data(), cut, cut < text.size() ? text[cut] : '\0') +
            CountLineEnds(text.data() + cut, text.size() - cut, '\0');
        const bool lastLineOpen = !text.empty() && text.back() != '\n' && text.back() != '\r';
        EXPECT_EQ(walked, ends + (lastLineOpen ? 1 : 0)) << "\"" << text << "\"";
    }
}

// Curves an analysis does not need are read and checked but not kept; the depth always is.
TEST(ReadLogDataInParts, OnlyTheCurvesAskedForAreKept) {
    const std::string text = CountedRecords(300, "\n");
    const LogData data =
        ReadLogData(text, LogFileFormat::Las, 3, {}, nullptr, {{false, false, true}, 2, {}, {}, -999.25, {}});
    EXPECT_EQ(data.Curves[0].size(), 300u);
    EXPECT_TRUE(data.Curves[1].empty());
    EXPECT_EQ(data.Curves[2].size(), 300u);
    std::string spoiled = text;
    spoiled.replace(spoiled.find(" 3150 "), 6, " 31x0 ");
    ExpectRefusal<FileFormatError>(
        [&] {
            ReadLogData(spoiled, LogFileFormat::Las, 3, {}, nullptr,
                        {{true, false, true}, 2, {}, {}, -999.25, {}});
        },
        "Line 161: \"31x0\" is an invalid float", "a curve not kept is still checked");
}

} // namespace
} // namespace velkaro
