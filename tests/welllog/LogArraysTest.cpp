#include "welllog/LogArrays.h"

#include "support/Refusal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace velkaro {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Columns {
    std::vector<std::vector<double>> values;
    std::vector<std::string> names;
    std::vector<LogArray> Arrays() const {
        std::vector<LogArray> arrays;
        for (std::size_t c = 0; c < values.size(); ++c) {
            arrays.push_back({values[c], names[c], c == 0 ? "M" : "M/S"});
        }
        return arrays;
    }
};

TEST(LogOfArraysCases, ArraysBecomeTheLogAFileOfThemWouldGive) {
    struct Case {
        const char* what;
        Columns given;
        std::vector<std::vector<double>> curves; // as the reader would give them, by hand
        bool reversed;
        double null;
    };
    const std::vector<Case> cases = {
        {"downwards, an absent sample",
         {{{1000, 1000.5, 1001}, {3000, kNaN, 3200}}, {"DEPT", "VP"}},
         {{1000, 1000.5, 1001}, {3000, -999.25, 3200}},
         false,
         -999.25},
        {"upwards: turned round",
         {{{1001, 1000.5, 1000}, {3200, kNaN, 3000}}, {"DEPT", "VP"}},
         {{1000, 1000.5, 1001}, {3000, -999.25, 3200}},
         true,
         -999.25},
        {"the customary marker is a value: the next one free",
         {{{1, 2}, {-999.25, kNaN}}, {"DEPT", "VP"}},
         {{1, 2}, {-999.25, -9999}},
         false,
         -9999},
        {"one sample, huge and denormal values kept",
         {{{-5}, {1e308}, {4.9e-324}}, {"DEPT", "VP", "VS"}},
         {{-5}, {1e308}, {4.9e-324}},
         false,
         -999.25},
        {"no sample", {{{}, {}}, {"DEPT", "VP"}}, {{}, {}}, false, -999.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ArrayLog log = LogOfArrays(c.given.Arrays());
        ASSERT_EQ(log.Data.Curves.size(), c.curves.size());
        for (std::size_t k = 0; k < c.curves.size(); ++k) {
            EXPECT_EQ(std::vector<double>(log.Data.Curves[k].begin(), log.Data.Curves[k].end()),
                      c.curves[k]);
            EXPECT_EQ(log.File.CurveLines[k].Mnemonic, c.given.names[k]);
        }
        EXPECT_EQ(log.File.CurveLines[1].Unit, "M/S");
        EXPECT_EQ(log.Data.Reversed, c.reversed);
        EXPECT_EQ(log.File.NullValue, c.null);
        EXPECT_EQ(log.File.Format, LogFileFormat::Las);
        EXPECT_EQ(log.File.Top.has_value(), !c.curves[0].empty());
        if (!c.curves[0].empty()) {
            EXPECT_EQ(*log.File.Top, c.curves[0].front());
            EXPECT_EQ(*log.File.Bottom, c.curves[0].back());
        }
    }
}

TEST(LogOfArraysCases, RefusesArraysThatAreNoLog) {
    struct Case {
        Columns given;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{{{1, 2}, {3000}}, {"DEPT", "VP"}},
         "the arrays must be one-dimensional and of one length (the depth's, 2)"},
        {{{{1, 2}, {3000, 3100}}, {"DEPT", "V.P"}},
         "\"V.P.M/S\": a curve name must be a word without \".\" or \":\", and a unit a word "
         "without \":\"."},
        {{{{1, 2}, {3000, 3100}}, {"DEPT", ""}},
         "\".M/S\": a curve name must be a word without \".\" or \":\", and a unit a word without "
         "\":\"."},
        {{{{1, 2}, {3000, 3100}}, {"DEPT", "V\x01P"}},
         "\"V\x01P.M/S\": a curve name must be a word without \".\" or \":\", and a unit a word "
         "without \":\"."},
        {{{{1, 2}, {3000, 3100}}, {"DEPT", "~VP"}},
         "\"~VP\": a curve name cannot begin with \"~\" or \"#\", which open a section or a "
         "comment in a LAS file."},
        {{{{1, 2}, {3000, 3100}}, {"#VP", "VP"}},
         "\"#VP\": a curve name cannot begin with \"~\" or \"#\", which open a section or a "
         "comment in a LAS file."},
        {{{}, {}}, "expected a name and a unit for each array"},
    };
    for (const Case& c : cases) {
        ExpectRefusal<SettingsError>([&] { LogOfArrays(c.given.Arrays()); }, c.message,
                                     c.message);
    }
}

TEST(LogOfArraysCases, RefusesValuesNoFileCouldHold) {
    struct Case {
        Columns given;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{{{1, kNaN}, {3000, 3100}}, {"DEPT", "VP"}},
         "The depth array holds NaN at index 1: every depth must be a number."},
        {{{{-kInf, 2}, {3000, 3100}}, {"DEPT", "VP"}},
         "The depth array holds -inf at index 0: every depth must be a number."},
        {{{{1, 2, 2}, {3000, 3100, 3200}}, {"DEPT", "VP"}},
         "The depths must all increase or all decrease, without repeats."},
        {{{{1, 3, 2}, {3000, 3100, 3200}}, {"DEPT", "VP"}},
         "The depths must all increase or all decrease, without repeats."},
        // A file refuses "inf" and "1e400"; an array refuses them too, as given (not turned
        // round), whatever log holds them.
        {{{{3, 2, 1}, {3000, 3100, 3200}, {kNaN, kNaN, kInf}}, {"DEPT", "VP", "SW"}},
         "The SW array holds inf at index 2: a log sample must be a finite number, or NaN where "
         "it is absent."},
        {{{{1, 2}, {-kInf, 3100}}, {"DEPT", "VP"}},
         "The VP array holds -inf at index 0: a log sample must be a finite number, or NaN where "
         "it is absent."},
        {{{{1, 2, 3, 4}, {-999.25, -9999, -99999, -1e30}}, {"DEPT", "VP"}},
         "Every null marker this program knows is a value of the arrays."},
    };
    for (const Case& c : cases) {
        ExpectRefusal<AnalysisError>([&] { LogOfArrays(c.given.Arrays()); }, c.message,
                                     c.message);
    }
}

} // namespace
} // namespace velkaro
