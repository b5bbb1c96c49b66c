/*
 * Fixes the exact text that numbers are written as and the values that texts are read as. Writing
 * is covered by three table-driven suites, for GeneralText, ExponentText and FixedText, which
 * share FormatCase and concentrate on ties, carries and the ends of the double range. Reading
 * covers ParseNumber, which throws on bad text, TryParseNumber, which returns false, and
 * ParseFileNumber, which must match std::from_chars bit for bit. The separators come from the
 * NumberFormat given to a call, so no test changes a global locale.
 */
#include "welllog/NumberText.h"
#include "welllog/Errors.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace velkaro {
namespace {

const NumberFormat kPlain = NumberFormat::Plain();
// The decimal separator comes first and the thousands separator second. The second matters only
// for reading, where its presence gets a text refused.
const NumberFormat kPointComma{".", ","}; // English regional settings
const NumberFormat kCommaPoint{",", "."}; // German regional settings
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// What digits counts depends on the suite: significant digits for GeneralText and ExponentText,
// decimals for FixedText.
struct FormatCase {
    double value;
    int digits;
    const char* expected;
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter. The
// hexadecimal form shows the exact binary value, which decides the cases near a tie.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << std::hexfloat << c.value << " digits " << c.digits << " -> " << c.expected;
}

// The fixture is empty; a class for each function lets one parameter type serve three separate
// suites.
class GeneralTextOfDouble : public ::testing::TestWithParam<FormatCase> {};

TEST_P(GeneralTextOfDouble, WritesSignificantDigits) {
    EXPECT_EQ(GeneralText(GetParam().value, GetParam().digits, kPlain), GetParam().expected);
}

// Plain notation holds while the integer part fits the digits: at 4 digits 1234.5678 gives 1235,
// but 98765 has five and becomes 9.877E4. The choice follows rounding, so 99999 carries to 1E5. On
// the small side 0.00001 stays plain and 0.000001 becomes 1E-6. Trailing zeros are dropped, as
// when 9.9999 gives 10, and negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralTextOfDouble,
    ::testing::Values(
        // 15 digits: header values and colour levels.
        FormatCase{0.1 + 0.2, 15, "0.3"}, FormatCase{1.0 / 3.0, 15, "0.333333333333333"},
        FormatCase{0.00001, 15, "0.00001"}, FormatCase{0.000001, 15, "1E-6"},
        FormatCase{1e15, 15, "1E15"}, FormatCase{123456789012345.0, 15, "123456789012345"},
        FormatCase{-999.25, 15, "-999.25"}, FormatCase{0.0, 15, "0"}, FormatCase{-0.0, 15, "0"},
        // A carry out of 15 integer digits raises the exponent and leaves plain notation.
        FormatCase{999999999999999.875, 15, "1E15"},
        // 8 digits: curve values in written files.
        FormatCase{2345.6789123, 8, "2345.6789"}, FormatCase{123456789012345.0, 8, "1.2345679E14"},
        // 4 digits: the report.
        FormatCase{1234.5678, 4, "1235"}, FormatCase{98765.0, 4, "9.877E4"},
        FormatCase{-999.25, 4, "-999.3"}, FormatCase{0.001234567, 4, "0.001235"},
        FormatCase{3456.789, 4, "3457"}, FormatCase{1723.4, 4, "1723"},
        FormatCase{2.345678, 4, "2.346"}, FormatCase{12345.6, 4, "1.235E4"},
        FormatCase{0.0001234, 4, "0.0001234"}, FormatCase{9.9999, 4, "10"},
        FormatCase{99999.0, 4, "1E5"},
        // 3 and 2 digits: legend labels.
        FormatCase{1234.5678, 3, "1.23E3"}, FormatCase{0.6666666666666666, 3, "0.667"},
        // Near ties: an exact binary tie rounds away from zero; the nudge of one part in 2^52
        // lifts a fraction just below a tie (0.145 is 0.14499999999999999001...) but not when
        // the integer part leaves too little of it (2.675 is 2.67499999999999982236...).
        FormatCase{0.125, 2, "0.13"}, FormatCase{-0.125, 2, "-0.13"}, FormatCase{0.145, 2, "0.15"},
        FormatCase{2.675, 3, "2.67"}, FormatCase{1.005, 3, "1"}, FormatCase{12.5, 2, "13"},
        // Extremes of the double range.
        FormatCase{5e-324, 4, "4.941E-324"}, FormatCase{1.7976931348623157e308, 4, "1.798E308"},
        FormatCase{kNaN, 4, "Nan"}, FormatCase{kInf, 4, "+Inf"}, FormatCase{-kInf, 15, "-Inf"}));

TEST(GeneralTextOfExtended, RoundsWithTheSmallerNudge) {
    // Each angle is rounded to a double before the extended cosine is taken. For 90 degrees that
    // double falls about 6.123E-17 short of half pi, and the cosine is that shortfall rather than
    // zero.
    const long double angle45 = static_cast<double>(45 * 3.14159265358979323846L / 180);
    const long double angle90 = static_cast<double>(90 * 3.14159265358979323846L / 180);
    EXPECT_EQ(GeneralText(std::cos(angle45), 2), "0.71");
    EXPECT_EQ(GeneralText(std::cos(angle90), 2), "6.1E-17");
    EXPECT_EQ(GeneralText(std::cos(angle90), 4), "6.123E-17");
    // An exact tie goes away from zero; rounding to even would give 12.
    EXPECT_EQ(GeneralText(12.5L, 2), "13");
    // Three integer digits do not fit into two, so even a round hundred takes the exponent form.
    EXPECT_EQ(GeneralText(100.0L, 2), "1E2");
    EXPECT_EQ(GeneralText(-0.5L, 2), "-0.5");
    // The same binary value as the double 0.145: an extended value is nudged by only one part in
    // 2^63, too little to lift it over the tie, while the double form rounds it up.
    EXPECT_EQ(GeneralText(static_cast<long double>(0.145), 2), "0.14");
    // The type of the argument picks the form: the same value was cast to long double above and is
    // a double here.
    EXPECT_EQ(GeneralText(0.145, 2), "0.15");
}

class ExponentTextCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ExponentTextCases, WritesFourDigitsAndTheExponent) {
    // The third argument is 1 throughout, yet exponents take as many digits as they need: E+3,
    // E+20 and E-300.
    EXPECT_EQ(ExponentText(GetParam().value, GetParam().digits, 1, kPlain), GetParam().expected);
}

// Unlike GeneralText, this form keeps trailing zeros and always signs the exponent, so 1.0 gives
// 1.000E+0. A carry out of the leading digit moves the exponent: 9.99996 rounds to 10.00 and is
// written 1.000E+1. Values that are not finite ignore the digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExponentTextCases,
    ::testing::Values(FormatCase{1234.5678, 4, "1.235E+3"}, FormatCase{-0.012345, 4, "-1.235E-2"},
                      FormatCase{1.0, 4, "1.000E+0"}, FormatCase{-98765.0, 4, "-9.877E+4"},
                      FormatCase{9.99996, 4, "1.000E+1"}, FormatCase{1e20, 4, "1.000E+20"},
                      FormatCase{0.0, 4, "0.000E+0"}, FormatCase{12345678.9, 4, "1.235E+7"},
                      FormatCase{0.99995, 4, "1.000E+0"}, FormatCase{1e-300, 4, "1.000E-300"},
                      FormatCase{kNaN, 4, "Nan"}, FormatCase{-kInf, 4, "-Inf"}));

class FixedTextCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FixedTextCases, WritesExactlyTheDecimals) {
    EXPECT_EQ(FixedText(GetParam().value, GetParam().digits, kPlain), GetParam().expected);
}

// 1.03125 and 0.0625 are exact binary ties and round away from zero. 0.1235 and 2.1235 only look
// like ties, since neither is exact in binary, and they go different ways: 0.124 and 2.123. A
// negative value that rounds to nothing keeps its sign, as in -0.0000, and a carry may lengthen
// the integer part, as 999.9999 becomes 1000.000.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedTextCases,
    ::testing::Values(FormatCase{1234.5678, 4, "1234.5678"}, FormatCase{1.03125, 4, "1.0313"},
                      FormatCase{0.00004, 4, "0.0000"}, FormatCase{0.00006, 4, "0.0001"},
                      FormatCase{-0.00001, 4, "-0.0000"}, FormatCase{98765.0, 4, "98765.0000"},
                      FormatCase{1500.5, 4, "1500.5000"}, FormatCase{0.85321, 4, "0.8532"},
                      FormatCase{0.0625, 3, "0.063"}, FormatCase{0.1235, 3, "0.124"},
                      FormatCase{2.1235, 3, "2.123"}, FormatCase{0.99996, 3, "1.000"},
                      FormatCase{0.85321, 3, "0.853"}, FormatCase{-0.9995, 3, "-1.000"},
                      FormatCase{999.9999, 3, "1000.000"}, FormatCase{kNaN, 3, "Nan"},
                      FormatCase{kInf, 4, "+Inf"}));

TEST(NumberTextSeparators, RegionalDecimalSeparatorReplacesThePoint) {
    // Only the point changes; digits, rounding and exponent are those of the plain format.
    EXPECT_EQ(ExponentText(1234.5678, 4, 1, kCommaPoint), "1,235E+3");
    EXPECT_EQ(GeneralText(0.5, 15, kCommaPoint), "0,5");
    EXPECT_EQ(GeneralText(2.345678, 4, kCommaPoint), "2,346");
    EXPECT_EQ(GeneralText(1.5e-7, 15, kCommaPoint), "1,5E-7");
    EXPECT_EQ(FixedText(-0.00001, 4, kCommaPoint), "-0,0000");
    // No form ever inserts a thousands separator.
    EXPECT_EQ(GeneralText(123456789012345.0, 15, kPointComma), "123456789012345");
    EXPECT_EQ(FixedText(98765.0, 4, kPointComma), "98765.0000");
}

TEST(IntegerTextCases, WritesDecimalDigits) {
    EXPECT_EQ(IntegerText(0), "0");
    EXPECT_EQ(IntegerText(-90), "-90");
    EXPECT_EQ(IntegerText(90), "90");
    // The least 32-bit value has no positive counterpart in its type, so writing it by negating
    // first would overflow.
    EXPECT_EQ(IntegerText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

// The expected value is extended because ParseNumber returns a long double. The table of refusals
// leaves it at 0 and does not look at it.
struct ParseCase {
    const char* text;
    NumberFormat format;
    long double expected;
};

TEST(ParseNumberCases, ReadsWhatTheGrammarAllows) {
    // Blanks on both sides are skipped, tab and line end included, and digits may be missing on
    // one side of the separator. A format with a thousands separator still reads 1000, as the text
    // does not contain one.
    const std::vector<ParseCase> cases = {
        {" 12.5 ", kPlain, 12.5L},      {".5", kPlain, 0.5L},
        {"5.", kPlain, 5.0L},           {"1e3", kPlain, 1000.0L},
        {"+7", kPlain, 7.0L},           {"-2.5E-1", kPlain, -0.25L},
        {"\t3\r\n", kPlain, 3.0L},      {"-999.25", kPlain, -999.25L},
        {"1,5", kCommaPoint, 1.5L},     {" -0,25 ", kCommaPoint, -0.25L},
        {"1000", kPointComma, 1000.0L}, {"007", kPlain, 7.0L},
    };
    for (const ParseCase& c : cases) {
        // Each number in the table is exact in binary, so equality does not depend on rounding.
        EXPECT_EQ(ParseNumber(c.text, c.format), c.expected) << '"' << c.text << '"';
    }
    // Values are read to the nearest extended number, so they store as the nearest double.
    EXPECT_EQ(static_cast<double>(ParseNumber("0.1")), 0.1);
    EXPECT_EQ(static_cast<double>(ParseNumber("2345.6789123")), 2345.6789123);
    // 1E-320 lies below the normal range of a double, where fewer significant bits remain.
    EXPECT_EQ(static_cast<double>(ParseNumber("1E-320")), 1e-320);
}

TEST(ParseNumberCases, RefusesEverythingElseWithTheTextInTheMessage) {
    // The C library's strtod would accept inf, nan and 0x10, which this grammar leaves out. An
    // unfinished exponent spoils the whole text instead of leaving the 1 before it, and 1.000,5
    // fails for its thousands point although its decimal comma is right.
    const std::vector<ParseCase> cases = {
        {"", kPlain, 0},
        {"-", kPlain, 0},
        {"1e", kPlain, 0},
        {"1.2.3", kPlain, 0},
        {"1,000", kPointComma, 0},
        {"1.5", kCommaPoint, 0},
        {"1.000,5", kCommaPoint, 0},
        {"inf", kPlain, 0},
        {"nan", kPlain, 0},
        {"0x10", kPlain, 0},
        {"1 000", kPlain, 0},
        {".", kPlain, 0},
        {"e5", kPlain, 0},
        {"1e+", kPlain, 0},
        {"--1", kPlain, 0},
        {"1,5", kPlain, 0},
    };
    for (const ParseCase& c : cases) {
        // Caught by hand because both the message and the text carried by the exception are
        // checked.
        try {
            ParseNumber(c.text, c.format);
            // Reached only when nothing was thrown; the failure is recorded and the loop goes on
            // to the next case.
            ADD_FAILURE() << '"' << c.text << "\" was read as a number";
        } catch (const InvalidNumberError& error) {
            EXPECT_EQ(error.what(), "\"" + std::string(c.text) + "\" is an invalid float");
            EXPECT_EQ(error.Text(), c.text);
        }
    }
}

TEST(ParseNumberCases, RefusesTextsOf256CharactersOrMore) {
    // 255 ones make a number of about 1.1E254, well within range, so only the length can decide
    // between the texts here.
    const std::string longest(255, '1');
    EXPECT_NO_THROW(ParseNumber(longest));
    EXPECT_THROW(ParseNumber(longest + "1"), InvalidNumberError);
    // The limit applies after the blanks around the number are removed.
    EXPECT_NO_THROW(ParseNumber("  " + longest + "  "));
}

TEST(TryParseNumberCases, SkipsLeadingBlanksOnly) {
    double value = 0;
    EXPECT_TRUE(TryParseNumber(" 0.5", value));
    EXPECT_EQ(value, 0.5);
    EXPECT_TRUE(TryParseNumber("\t-2", value));
    EXPECT_EQ(value, -2.0);
    EXPECT_TRUE(TryParseNumber("0,75", value, kCommaPoint));
    EXPECT_EQ(value, 0.75);
    // ParseNumber takes a blank after the number, but this reader refuses it.
    EXPECT_FALSE(TryParseNumber("0.5 ", value));
    EXPECT_FALSE(TryParseNumber("abc", value));
    EXPECT_FALSE(TryParseNumber("", value));
    EXPECT_FALSE(TryParseNumber("0.5", value, kCommaPoint));
}

TEST(PaddingCases, FillsButNeverCuts) {
    // The width is that of the finished text, so 42 gets three blanks to reach 5, while a text
    // already as wide or wider comes back unchanged.
    EXPECT_EQ(PadLeft(' ', "42", 5), "   42");
    EXPECT_EQ(PadRight(' ', "DEPT", 2), "DEPT");
    EXPECT_EQ(PadRight('.', "DT", 5), "DT...");
    EXPECT_EQ(PadLeft(' ', "12345", 5), "12345");
    EXPECT_EQ(PadLeft('0', "", 3), "000");
}

} // namespace
} // namespace velkaro

namespace velkaro {
namespace {

// Log data are read with a short path for plain decimals; every value must come out as the
// standard library's correctly rounded reader gives it, bit for bit, on either side of the
// limits of that path (19 digits, 2^53, 22 decimals).
TEST(FileNumbers, ReadExactlyAsTheStandardReaderReadsThem) {
    // The limits have reasons in binary: 19 digits fit an unsigned 64-bit integer, whole numbers
    // up to 2^53 are exact doubles, and so are powers of ten up to 10^22. Dividing two exact
    // values rounds just once. The list steps over these limits, for example with 9007199254740992
    // and 9007199254740993, and adds signs, bare points and the ends of the range.
    std::vector<std::string> words = {"0",
                                      "-0",
                                      "+0",
                                      "0.0",
                                      "-0.000",
                                      "1.",
                                      ".5",
                                      "-.5",
                                      "+12.75",
                                      "-999.25",
                                      "-999.2500",
                                      "2.3412",
                                      "0.1",
                                      "0.3",
                                      "1e3",
                                      "1.5E-2",
                                      "123.456e+2",
                                      "9007199254740992",
                                      "9007199254740993",
                                      "9007199254740991.5",
                                      "1234567890123456789",
                                      "12345678901234567890",
                                      "0.0000000000000000000001",
                                      "0.00000000000000000000001",
                                      "1.7976931348623157e308",
                                      "4.9e-324",
                                      "3.14159265358979323846",
                                      "00000000000000000001.5",
                                      "100000000000000000000"};
    // The fixed seed gives the same words on every run, so a failure can be repeated.
    std::mt19937_64 random(42);
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 1 to 21 digits, on both sides of the 19-digit limit.
        const int length = 1 + static_cast<int>(random() % 21);
        std::string word = random() % 3 == 0 ? "-" : "";
        // Position 0 puts the point before the first digit; a position equal to the length is
        // never reached in the loop and gives a whole number.
        const int dot = static_cast<int>(random() % static_cast<unsigned>(length + 1));
        for (int d = 0; d < length; ++d) {
            if (d == dot) {
                word += '.';
            }
            word += static_cast<char>('0' + random() % 10);
        }
        words.push_back(word);
    }
    for (const std::string& word : words) {
        double expected = 0;
        // std::from_chars accepts a minus sign but no plus, so a leading plus is skipped for the
        // reference only. Reading the first character is fine because no word in this list is
        // empty.
        const char* begin = word.data() + (word[0] == '+' ? 1 : 0);
        const auto [stop, ec] = std::from_chars(begin, word.data() + word.size(), expected);
        ASSERT_EQ(ec, std::errc{}) << word;
        // The reference must use up the whole word, or the comparison would be with the value of a
        // mere part of it.
        ASSERT_EQ(stop, word.data() + word.size()) << word;
        // Starting from 1 exposes a reader that accepts a zero without storing it.
        double value = 1;
        ASSERT_TRUE(ParseFileNumber(word, value)) << word;
        // Comparing bits tells -0 from 0, which ordinary equality would let pass.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected))
            << word << ": " << value << " vs " << expected;
    }
    // And what is not a number stays refused.
    for (const std::string word : {"", "-", ".", "1.2.3", "1,5", "0x10", "12a", "- 1", "1e"}) {
        double value = 0;
        // 12a, 1e and 1.2.3 begin with a valid number, so these cases show that a word is taken
        // whole or not at all.
        EXPECT_FALSE(ParseFileNumber(word, value)) << word;
    }
}

} // namespace
} // namespace velkaro
