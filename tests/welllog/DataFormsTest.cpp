#include "TestFiles.h"
#include "eei/Analysis.h"
#include "support/Refusal.h"
#include "welllog/DataReader.h"
#include "welllog/DataTokens.h"
#include "welllog/Errors.h"
#include "welllog/FileStretches.h"
#include "welllog/LogFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// What the field's LAS files hold besides plain numbers: marks of a missing value, comments
// among the data, values run together, LAS 3.0 columns of text, a header alone, more values on
// each line than the header has curves.

namespace velkaro {
namespace {

constexpr double kNull = -999.25;

using Curves = std::vector<SampleVector>;

// A LAS 2.0 text of three curves, DEPT, A and B, with the data lines given.
std::string ThreeCurves(const std::string& data, bool wrapped = false) {
    return std::string("~V\n VERS. 2.0 :\n WRAP. ") + (wrapped ? "YES" : "NO") +
           " :\n~W\n NULL. -999.25 :\n~C\n DEPT.M :\n A.M/S :\n B.G/C3 :\n~A\n" + data;
}

ReadChoices WithNull(unsigned threads = 0) {
    ReadChoices choices;
    choices.NullValue = kNull;
    choices.Threads = threads;
    return choices;
}

LogData Read(const std::string& text, const LasLayout& layout = {}, unsigned threads = 0) {
    return ReadLogData(text, LogFileFormat::Las, 3, layout, nullptr, WithNull(threads));
}

// One data line per form, each with the values worked out by hand, and what is counted of it.
// The first data line of ThreeCurves is line 11.
TEST(DataFormCases, EachFormReadsAsItsValues) {
    struct Case {
        const char* name;
        std::string data;
        Curves expected;
        std::vector<std::int64_t> absent; // per curve, the values read as absent
        std::int64_t runOns;
    };
    const auto oneLine = [](const std::string& middle) { return "1000 " + middle + "\n"; };
    const std::vector<Case> cases = {
        {"dash", oneLine("- 2.5"), {{1000}, {kNull}, {2.5}}, {0, 1}, 0},
        {"two dashes", oneLine("2.5 --"), {{1000}, {2.5}, {kNull}}, {0, 0, 1}, 0},
        {"NaN in any case", oneLine("NaN nan"), {{1000}, {kNull}, {kNull}}, {0, 1, 1}, 0},
        {"(null) and NULL", oneLine("(null) NULL"), {{1000}, {kNull}, {kNull}}, {0, 1, 1}, 0},
        {"ERR and ERROR", oneLine("ERR error"), {{1000}, {kNull}, {kNull}}, {0, 1, 1}, 0},
        {"N/A and NA", oneLine("N/A na"), {{1000}, {kNull}, {kNull}}, {0, 1, 1}, 0},
        {"Windows' NaN", oneLine("-1.#IND0000 1.#QNAN"), {{1000}, {kNull}, {kNull}}, {0, 1, 1}, 0},
        {"Windows' infinity", oneLine("1.#INF -1.#INF00"), {{1000}, {kNull}, {kNull}}, {0, 1, 1},
         0},
        {"a comment among the data", "1000 1 2\n# a tool change here\n  #indented too\n1001 3 4\n",
         {{1000, 1001}, {1, 3}, {2, 4}}, {}, 0},
        // Split where the second value's sign starts: 7.330 and -19508.961.
        {"run on at a sign", oneLine("7.330-19508.961"), {{1000}, {7.33}, {-19508.961}}, {}, 1},
        {"two null markers run on", oneLine("-999.25-999.25"), {{1000}, {kNull}, {kNull}}, {}, 1},
        {"run on at a plus", oneLine("1.5e3+2"), {{1000}, {1500}, {2}}, {}, 1},
        // A sign after an upper-case exponent's E belongs to the exponent: 1.0E-05 and -2.0E+01.
        {"run on with upper-case exponents",
         oneLine("1.0E-05-2.0E+01"),
         {{1000}, {1.0e-05}, {-20}},
         {},
         1},
        // A second decimal point: where one value ends is a guess, so both are absent.
        {"run on at a second point", oneLine("7.020101130.188"), {{1000}, {kNull}, {kNull}}, {},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LogData data = Read(ThreeCurves(c.data));
        EXPECT_EQ(data.Curves, c.expected);
        std::vector<std::int64_t> absent;
        for (const AbsentMarks& marks : data.Findings.Absent) {
            absent.push_back(marks.Count);
        }
        while (!absent.empty() && absent.back() == 0) {
            absent.pop_back();
        }
        EXPECT_EQ(absent, c.absent);
        EXPECT_EQ(data.Findings.RunOnCount, c.runOns);
    }
}

// Run-on values are read only where the line then holds exactly the header's count; a word
// that only looks like a number stays refused.
TEST(DataFormCases, WhatIsStillRefused) {
    struct Case {
        const char* name;
        std::string data;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"run on, one value too many", "1000 7.330-19508.961 2.5\n",
         "Line 11: \"7.330-19508.961\" is an invalid float"},
        {"second point, one value too many", "1000 7.020101130.188 2.5\n",
         "Line 11: \"7.020101130.188\" is an invalid float"},
        {"three points", "1000 1.2.3.4\n", "Line 11: \"1.2.3.4\" is an invalid float"},
        {"letters after digits", "1000 12abc 2\n", "Line 11: \"12abc\" is an invalid float"},
        {"a word", "1000 sand 2\n", "Line 11: \"sand\" is an invalid float"},
        {"a date", "1000 2020-01-05 2\n", "Line 11: \"2020-01-05\" is an invalid float"},
        {"infinity spelt out", "1000 inf 2\n", "Line 11: \"inf\" is an invalid float"},
        {"a depth is never missing", "- 1 2\n", "Line 11: \"-\" is an invalid float"},
        // A point after the last digit starts no second value: the word is no number, whether
        // the line holds a word per curve or would, were the word two values.
        {"a point after the digits", "1000 2450.5. 2\n",
         "Line 11: \"2450.5.\" is an invalid float"},
        {"a point after the digits in place of two values", "1000 2450.5.\n",
         "Line 11: \"2450.5.\" is an invalid float"},
        // Windows' NaN and infinity texts end in digits; anything else after them is no mark.
        {"Windows' NaN with a letter after", "1000 1.#INDX 2\n",
         "Line 11: \"1.#INDX\" is an invalid float"},
        {"Windows' quiet NaN with letters after", "1000 -1.#QNAN0abc 2\n",
         "Line 11: \"-1.#QNAN0abc\" is an invalid float"},
    };
    for (const Case& c : cases) {
        ExpectRefusal<FileFormatError>([&] { Read(ThreeCurves(c.data)); }, c.message, c.name);
    }
}

// The findings name the first mark and its line, per curve, and every run-on line.
TEST(DataFormCases, TheReportNamesTheCurveTheCountAndTheFirstLine) {
    const LogData data = Read(ThreeCurves("1000 1 2\n1001 ERR 2\n1002 - 3\n1003 7.3-1.5\n"
                                          "1004 4 (null)\n"));
    EXPECT_EQ(FindingsReport(data.Findings, {"DEPT", "A", "B"}),
              (std::vector<std::string>{
                  "A: 2 values written as a mark of a missing value (\"ERR\" the first, on line "
                  "12) read as absent.",
                  "B: 1 value written as a mark of a missing value (\"(null)\" the first, on line "
                  "15) read as absent.",
                  "Line 14: \"7.3-1.5\" holds values run together, read apart where a sign starts "
                  "one."}));
}

// Wrapped records take marks and comments too; values run together are not split there, since
// a line of a wrapped record holds no set count of values.
TEST(DataFormCases, WrappedRecordsTakeMarksAndComments) {
    const LogData data = Read(ThreeCurves("1000\n# comment\n ERR 2\n1001\n 3 -\n", true),
                              {.WrapMode = true});
    EXPECT_EQ(data.Curves, (Curves{{1000, 1001}, {kNull, 3}, {2, kNull}}));
    ASSERT_EQ(data.Findings.Absent.size(), 3u);
    EXPECT_EQ(data.Findings.Absent[1].FirstLine, 13);
    EXPECT_EQ(data.Findings.Absent[2].FirstLine, 15);
    ExpectRefusal<FileFormatError>(
        [&] { Read(ThreeCurves("1000\n 7.3-1.5\n", true), {.WrapMode = true}); },
        "Line 12: \"7.3-1.5\" is an invalid float", "wrapped run-on");
    const auto span = FirstAndLastLasDepth(ThreeCurves("# first\n1000 1 2\n1001 3 4\n# last\n"),
                                           3, {});
    ASSERT_TRUE(span.has_value());
    EXPECT_EQ(span->First, 1000);
    EXPECT_EQ(span->Last, 1001);
}

// LAS 3.0 with DLM COMMA: a column of text is passed over, quoted blanks or not; a mark of a
// missing value in a field is absent. With blanks between values, a quoted text is one word.
TEST(DataFormCases, ColumnsOfTextArePassedOver) {
    const std::string commas =
        "~Log_Data\n1000, Dolomite sandy, 2.5\n1001, Shale, -\n";
    ReadChoices choices = WithNull();
    choices.TextColumns = {false, true, false};
    const LogData data =
        ReadLogData(commas, LogFileFormat::Las, 3,
                    {.Delimiter = LasDelimiter::Comma, .Version3 = true}, nullptr, choices);
    EXPECT_EQ(data.Curves, (Curves{{1000, 1001}, {kNull, kNull}, {2.5, kNull}}));
    ASSERT_EQ(data.Findings.Absent.size(), 3u);
    EXPECT_EQ(data.Findings.Absent[2].Count, 1);
    EXPECT_EQ(data.Findings.Absent[1].Count, 0) << "text is not a missing value";
    const std::string blanks = "~A\n1000 \"Dolomite, sandy\" 2.5\n1001 Shale 3.5\n";
    const LogData spaced = ReadLogData(blanks, LogFileFormat::Las, 3, {}, nullptr, choices);
    EXPECT_EQ(spaced.Curves, (Curves{{1000, 1001}, {kNull, kNull}, {2.5, 3.5}}));
}

// Marks at the first and the last line of each part of a file read in parallel are found, and
// named at the lines of the whole file, as one thread finds them.
TEST(DataFormCases, MarksAtTheEdgesOfParallelParts) {
    std::string data;
    for (int i = 0; i < 40000; ++i) {
        data += std::to_string(1000 + i) + " " + std::to_string(3000 + i % 7) + " 2.25\n";
    }
    const std::string plain = ThreeCurves(data);
    const std::string section = plain.substr(plain.find("~A\n") + 3);
    const std::vector<std::string_view> parts = reading::SplitAtLines(section, 2);
    ASSERT_EQ(parts.size(), 2u);
    // The values of A on the first and last line of each part become marks.
    std::string marked(plain);
    const std::size_t sectionAt = plain.size() - section.size();
    std::vector<std::size_t> lineStarts;
    for (const std::string_view part : parts) {
        const std::size_t first = sectionAt + static_cast<std::size_t>(part.data() - section.data());
        const std::size_t last = marked.rfind('\n', first + part.size() - 2) + 1;
        lineStarts.push_back(first);
        lineStarts.push_back(last);
    }
    std::vector<int> lineNumbers;
    for (auto at = lineStarts.rbegin(); at != lineStarts.rend(); ++at) {
        const std::size_t value = marked.find(' ', *at) + 1;
        marked.replace(value, 4, "ERR ");
    }
    for (const std::size_t at : lineStarts) {
        lineNumbers.push_back(1 + static_cast<int>(std::count(marked.begin(),
                                                              marked.begin() + static_cast<long>(at),
                                                              '\n')));
    }
    for (const unsigned threads : {1u, 2u}) {
        SCOPED_TRACE(threads);
        const LogData read = Read(marked, {}, threads);
        ASSERT_EQ(read.Curves[1].size(), 40000u);
        ASSERT_EQ(read.Findings.Absent.size(), 2u);
        EXPECT_EQ(read.Findings.Absent[1].Count, 4);
        EXPECT_EQ(read.Findings.Absent[1].FirstLine, lineNumbers.front());
        EXPECT_EQ(read.Findings.Absent[1].FirstMark, "ERR");
        std::size_t nulls = 0;
        for (std::size_t j = 0; j < read.Curves[1].size(); ++j) {
            nulls += read.Curves[1][j] == kNull ? 1 : 0;
        }
        EXPECT_EQ(nulls, 4u);
        EXPECT_EQ(read.Curves[1][1], 3001) << "the values beside the marks stand";
    }
}

// The forms in files of their own, opened and read as every front end reads them: the values,
// the marks counted and the warnings said, a header alone, a LAS 3.0 file with a text column.
class DataFormFiles : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("velkaro-forms-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                   "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

private:
    std::filesystem::path folder_;
};

TEST_F(DataFormFiles, EveryFormOpensAndReadsWithItsWarnings) {
    struct Case {
        const char* name;
        std::string text;
        Curves expected;
        std::vector<std::string> warnings;
    };
    const std::string header = "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n NULL. -999.25 :\n"
                               "~C\n DEPT.M :\n GR.GAPI :\n NPHI.V/V :\n~A\n";
    const std::vector<Case> cases = {
        {"null_policy_dashes.las", header + "100 50 0.2\n100.5 - 0.21\n101 52 --\n",
         {{100, 100.5, 101}, {50, kNull, 52}, {0.2, 0.21, kNull}},
         {"GR: 1 value written as a mark of a missing value (\"-\" the first, on line 12) read "
          "as absent.",
          "NPHI: 1 value written as a mark of a missing value (\"--\" the first, on line 13) "
          "read as absent."}},
        {"null_policy_words.las", header + "100 (null) ERR\n100.5 NULL N/A\n",
         {{100, 100.5}, {kNull, kNull}, {kNull, kNull}},
         {"GR: 2 values written as a mark of a missing value (\"(null)\" the first, on line 11) "
          "read as absent.",
          "NPHI: 2 values written as a mark of a missing value (\"ERR\" the first, on line 11) "
          "read as absent."}},
        {"null_policy_windows.las", header + "100 -1.#IND0000 0.2\n",
         {{100}, {kNull}, {0.2}},
         {"GR: 1 value written as a mark of a missing value (\"-1.#IND0000\" the first, on line "
          "11) read as absent."}},
        {"runon.las", header + "100 7.020101130.188\n100.5 51-0.3\n",
         {{100, 100.5}, {kNull, 51}, {kNull, -0.3}},
         {"Line 11: \"7.020101130.188\" holds two values run together where the split cannot be "
          "told, both read as absent.",
          "Line 12: \"51-0.3\" holds values run together, read apart where a sign starts one."}},
        {"comments_in_data.las", header + "# tool string 1\n100 50 0.2\n# tool string 2\n101 52 0.3\n",
         {{100, 101}, {50, 52}, {0.2, 0.3}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenedLogFile file = OpenWellLogFile(Write(c.name, c.text));
        const LogRead read = ReadLogFile(file);
        EXPECT_EQ(read.Data.Curves, c.expected);
        EXPECT_EQ(read.Notes, c.warnings);
    }
}

// A header alone opens with its curves and no sample; an analysis of it is refused as one of a
// data section without data is.
TEST_F(DataFormFiles, AHeaderAloneOpensAndCannotBeAnalysed) {
    const std::string header = "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n NULL. -999.25 :\n"
                               " WELL. Header only :\n~C\n DEPT.M :\n DT.US/F :\n DTS.US/F :\n"
                               " RHOB.G/C3 :\n SW.V/V :\n";
    const OpenedLogFile file = OpenWellLogFile(Write("header_only.las", header));
    ASSERT_EQ(file.CurveLines.size(), 5u);
    EXPECT_EQ(file.CurveLines[4].Mnemonic, "SW");
    EXPECT_FALSE(file.Top.has_value());
    const LogRead read = ReadLogFile(file);
    ASSERT_EQ(read.Data.Curves.size(), 5u);
    EXPECT_TRUE(read.Data.Curves[0].empty());
    AnalysisSettings settings;
    settings.Vp = CurveChoice::Named("DT");
    settings.Vs = CurveChoice::Named("DTS");
    settings.Den = CurveChoice::Named("RHOB");
    settings.Target = CurveChoice::Named("SW");
    settings.Top = 1000;
    settings.Bottom = 1100;
    ExpectRefusal<AnalysisError>(
        [&] { AnalyseLogFile(MakeAnalysisRequest(file, settings)); },
        "The file holds 0 depth samples; a window needs at least two.", "header alone");
}

// A LAS 3.0 file with a column of text and one of dates opens; its numeric curves are read and
// analysed, and only choosing the text column is refused.
TEST_F(DataFormFiles, ALas3TextColumnIsPassedOverUnlessChosen) {
    std::string text = "~Version\n VERS. 3.0 :\n WRAP. NO :\n DLM. COMMA :\n~Well\n"
                       " NULL. -999.25 :\n~Log_Definition\n DEPT.M : Depth {F}\n"
                       " DT.US/F : Sonic {F}\n DTS.US/F : Shear {F}\n RHOB.G/C3 : Density {F}\n"
                       " CDES. : Core description {S}\n DATE. : Run date {DD/MM/YYYY}\n"
                       " SW.V/V : Saturation {F}\n~Log_Data\n";
    for (int i = 0; i < 60; ++i) {
        const double depth = 1000 + 0.5 * i;
        text += std::to_string(depth) + ", " + std::to_string(90 + (i * 7) % 13) + ", " +
                std::to_string(160 + (i * 5) % 17) + ", " + std::to_string(2.2 + 0.01 * (i % 11)) +
                ", Dolomite sandy, 05/01/2020, " + std::to_string(0.3 + 0.01 * (i % 9)) + "\n";
    }
    const OpenedLogFile file = OpenWellLogFile(Write("version_3_text.las", text));
    ASSERT_EQ(file.CurveLines.size(), 7u);
    EXPECT_TRUE(file.CurveLines[4].Text);
    EXPECT_TRUE(file.CurveLines[5].Text);
    EXPECT_FALSE(file.CurveLines[6].Text);
    const LogRead read = ReadLogFile(file);
    EXPECT_EQ(read.Data.Curves[6][1], 0.31);
    EXPECT_EQ(read.Data.Curves[4][0], kNull);
    AnalysisSettings settings;
    settings.Vp = CurveChoice::Named("DT");
    settings.Vs = CurveChoice::Named("DTS");
    settings.Den = CurveChoice::Named("RHOB");
    settings.Target = CurveChoice::Named("SW");
    EXPECT_EQ(AnalyseLogFile(MakeAnalysisRequest(file, settings)).Result.Peak.Pairs, 60);
    settings.Target = CurveChoice::Named("CDES");
    ExpectRefusal<AnalysisError>(
        [&] { MakeAnalysisRequest(file, settings); },
        "The curve CDES, chosen for the target log, holds text or dates, not numbers: choose a "
        "curve of numbers.",
        "text chosen");
}

// Where every data line holds more values than the header has curves, the columns past them are
// curves of their own, named as lasio names them (UNKNOWN alone, UNKNOWN:1, UNKNOWN:2 ... for
// several, numbered on from a header curve lasio calls UNKNOWN too), without unit or
// description, and a warning says so. A remark after a line's values is no column; a delimiter
// that ends a LAS 3.0 line leaves no value after it.
TEST_F(DataFormFiles, ColumnsPastTheHeadersCurvesAreCurvesOfTheirOwn) {
    struct Case {
        const char* name;
        std::string path;
        std::size_t declared; // curves of the header
        std::vector<std::string> names;
        Curves expected;
        std::vector<std::string> warnings;
    };
    const std::string well = " STRT.M 100 :\n STOP.M 100.5 :\n STEP.M 0.5 :\n NULL. -999.25 :\n";
    const std::string header = "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n" + well + "~C\n DEPT.M :\n";
    const std::string commas = "~Version\n VERS. 3.0 :\n DLM. COMMA :\n~Well\n" + well +
                               "~Log_Definition\n DEPT.M :\n GR.GAPI :\n~Log_Data\n";
    const std::vector<Case> cases = {
        {"two columns past three curves",
         TestFilePath("more_values_than_curves.las"),
         3,
         {"DEPT", "DT", "RHOB", "UNKNOWN:1", "UNKNOWN:2"},
         {{1000, 1000.5, 1001},
          {95.5, 96, 97.25},
          {2.41, 2.43, 2.44},
          {0.25, kNull, 0.27},
          {61, 58.5, 60}},
         {"The data lines hold 5 values where the header defines 3 curves: the last 2 columns are "
          "read as curves named UNKNOWN:1 and UNKNOWN:2, without unit or description."}},
        {"one column past",
         Write("one_column_past.las",
               header + " GR.GAPI :\n NPHI.V/V :\n~A\n100 50 0.2 7\n100.5 51 0.21 8\n"),
         3,
         {"DEPT", "GR", "NPHI", "UNKNOWN"},
         {{100, 100.5}, {50, 51}, {0.2, 0.21}, {7, 8}},
         {"The data lines hold 4 values where the header defines 3 curves: the last column is "
          "read as a curve named UNKNOWN, without unit or description."}},
        {"after a curve line without a name",
         Write("unnamed_curve_line.las", header + " .V/V : no name\n~A\n100 0.2 7\n100.5 0.21 8\n"),
         2,
         {"DEPT", "", "UNKNOWN:2"},
         {{100, 100.5}, {0.2, 0.21}, {7, 8}},
         {"The data lines hold 3 values where the header defines 2 curves: the last column is "
          "read as a curve named UNKNOWN:2, without unit or description."}},
        {"five columns past",
         Write("five_columns_past.las",
               header + " GR.GAPI :\n~A\n100 2 3 4 5 6 7\n100.5 12 13 14 15 16 17\n"),
         2,
         {"DEPT", "GR", "UNKNOWN:1", "UNKNOWN:2", "UNKNOWN:3", "UNKNOWN:4", "UNKNOWN:5"},
         {{100, 100.5}, {2, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16}, {7, 17}},
         {"The data lines hold 7 values where the header defines 2 curves: the last 5 columns are "
          "read as curves named UNKNOWN:1 to UNKNOWN:5, without unit or description."}},
        {"LAS 3.0, commas, one line ended by a comma",
         Write("version_3_column_past.las", commas + "100, 50, 7\n100.5, 51, 8,\n"),
         2,
         {"DEPT", "GR", "UNKNOWN"},
         {{100, 100.5}, {50, 51}, {7, 8}},
         {"The data lines hold 3 values where the header defines 2 curves: the last column is "
          "read as a curve named UNKNOWN, without unit or description."}},
        {"a remark after the values",
         Write("remark_after_values.las",
               header + " GR.GAPI :\n~A\n100 50 checked by hand\n100.5 51\n"),
         2,
         {"DEPT", "GR"},
         {{100, 100.5}, {50, 51}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OpenedLogFile file = OpenWellLogFile(c.path);
        std::vector<std::string> names;
        for (const CurveItem& curve : file.CurveLines) {
            names.push_back(curve.Mnemonic);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(file.Warnings, c.warnings);
        for (std::size_t k = 0; k < file.CurveLines.size(); ++k) {
            const CurveItem& curve = file.CurveLines[k];
            EXPECT_EQ(curve.Undeclared, k >= c.declared) << k;
            if (curve.Undeclared) {
                // Its line, made up for it, reads as the curve it stands for.
                CurveItem made = CurveItemOf(curve.Line, LogFileFormat::Las);
                made.Undeclared = true;
                EXPECT_EQ(made, curve);
                EXPECT_EQ(curve.Unit, "");
                EXPECT_EQ(curve.Description, "");
            }
        }
        const LogRead read = ReadLogFile(file);
        EXPECT_EQ(read.Data.Curves, c.expected);
        EXPECT_TRUE(read.Notes.empty());
    }
}

// A line that holds another count of values than the first data line is refused, naming it and
// its count, whether the first holds the header's count or more; a remark after the values hides
// no value. An export file's line holds one value per column name, and a wrapped record's line
// fills no more than its record: neither gets columns past the header's.
TEST_F(DataFormFiles, LinesThatDifferInTheirCountOfValuesAreRefused) {
    struct Case {
        const char* name;
        std::string path;
        std::string message;
    };
    const std::string well = " STRT.M 100 :\n STOP.M 100.5 :\n STEP.M 0.5 :\n NULL. -999.25 :\n";
    // The first data line is line 14.
    const auto threeCurves = [&](const char* wrap, const std::string& data) {
        return std::string("~V\n VERS. 2.0 :\n WRAP. ") + wrap + " :\n~W\n" + well +
               "~C\n DEPT.M :\n GR.GAPI :\n NPHI.V/V :\n~A\n" + data;
    };
    const std::string differ = "Every data line must hold as many values as the first: mend the "
                               "lines that differ.";
    const std::vector<Case> cases = {
        {"a line of more values among lines of the header's count",
         TestFilePath("uneven_values_per_line.las"),
         "Line 16: 5 values where the header defines 3 curves and the first data line holds 3. " +
             differ},
        {"fewer than the first line's, more than the header's",
         Write("fewer_than_first.las", threeCurves("NO", "100 50 0.2 7 9\n100.5 51 0.21 8\n")),
         "Line 15: 4 values where the header defines 3 curves and the first data line holds 5. " +
             differ},
        {"more than the first line's, itself past the header's",
         Write("more_than_first.las", threeCurves("NO", "100 50 0.2 7\n100.5 51 0.21 8 9\n")),
         "Line 15: 5 values where the header defines 3 curves and the first data line holds 4. " +
             differ},
        {"the header's count after a first line of more",
         Write("header_count_after_more.las", threeCurves("NO", "100 50 0.2 7\n100.5 51 0.21\n")),
         "Line 15: 3 values where the header defines 3 curves and the first data line holds 4. " +
             differ},
        {"a value before a remark",
         Write("value_before_remark.las",
               threeCurves("NO", "100 50 0.2\n100.5 51 0.21 7 checked by hand\n")),
         "Line 15: 4 values where the header defines 3 curves and the first data line holds 3. " +
             differ},
        {"LAS 3.0, commas",
         Write("version_3_uneven.las",
               "~Version\n VERS. 3.0 :\n DLM. COMMA :\n~Well\n" + well +
                   "~Log_Definition\n DEPT.M :\n GR.GAPI :\n~Log_Data\n100, 50\n100.5, 51, 8\n"),
         "Line 14: 3 values where the header defines 2 curves and the first data line holds 2. " +
             differ},
        {"export, a value without a column name",
         Write("value_without_name.dat", "MD\tVp\n1500\t2000\n1501\t2100\t7\n"),
         "Line 3: 3 values where the header defines 2 curves. Every data line must hold one value "
         "per curve: mend the line."},
        {"wrapped, a line that overfills its record",
         Write("wrapped_overfull.las", threeCurves("YES", "100 50 0.2 7\n")),
         "Line 14: a wrapped record holds more values than the 3 curves of the header."},
    };
    for (const Case& c : cases) {
        ExpectRefusal<FileFormatError>([&] { ReadLogFile(OpenWellLogFile(c.path)); }, c.message,
                                       c.name);
    }
}

} // namespace
} // namespace velkaro
