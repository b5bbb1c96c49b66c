#include "welllog/NumberParse.h"

#include "support/Refusal.h"
#include "welllog/DataReader.h"
#include "welllog/Errors.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace velkaro {
namespace {

const NumberFormat kPlain = NumberFormat::Plain();
const NumberFormat kPointComma{".", ","};          // English regional settings
const NumberFormat kCommaPoint{",", "."};          // German regional settings
const NumberFormat kCommaBlank{",", " "};          // digits grouped by blanks
const NumberFormat kArabicSeparator{"\u066B", ""}; // two bytes in UTF-8
const double kInf = std::numeric_limits<double>::infinity();

std::uint64_t Bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// The same number with the German decimal comma.
std::string WithComma(std::string text) {
    for (char& c : text) {
        c = c == '.' ? ',' : c;
    }
    return text;
}

// The C library's reader, an implementation apart from the one under test: correctly rounded
// to nearest by glibc, with "." as point in the "C" locale a test program runs in.
double CLibraryValue(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

void ExpectInvalidNumber(std::string_view text, const NumberFormat& format) {
    const std::string given(text);
    std::string message = "\"";
    message += given;
    message += "\" is an invalid float";
    ExpectRefusal<InvalidNumberError>([&] { ParseNumber(given, format); }, message, given);
}

// Typed with more digits than a double keeps, near or on a halfway point between two doubles.
// The expected doubles are Python's float() of the same texts, as hexadecimal literals.
struct ManyDigitsCase {
    const char* text;
    double expected;
};

TEST(TypedNumbers, ManyDigitsRoundOnceToTheNearestDouble) {
    ASSERT_STREQ(std::localeconv()->decimal_point, ".");
    const std::vector<ManyDigitsCase> cases = {
        {"0.1000000000000000055511151231257827", 0x1.999999999999ap-4},
        // 2^53 + 1, halfway between two doubles: the tie goes to the even one.
        {"9007199254740993", 0x1p+53},
        // Just above that halfway point. Read first to the nearest extended value, the excess
        // was lost and the tie then went to the even double, one below this one.
        {"9007199254740993.0000000001", 0x1.0000000000001p+53},
        // 1 + 2^-53 exactly, halfway between 1 and the next double; then just above, just below.
        {"1.00000000000000011102230246251565404236316680908203125", 0x1p+0},
        {"1.00000000000000011102230246251565404236316680908203125001", 0x1.0000000000001p+0},
        {"1.00000000000000011102230246251565404236316680908203124999", 0x1p+0},
        {"12345678901234567", 0x1.5ee2a2eb5a5c4p+53},
        {"0.12345678901234567", 0x1.f9add3746f65ep-4},
        {"123456789012345678901234567890", 0x1.8ee90ff6c373ep+96},
        {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
        {"2.4703282292062328e-324", 0x0.0000000000001p-1022},
        {"1.7976931348623158e308", 0x1.fffffffffffffp+1023},
    };
    for (const ManyDigitsCase& c : cases) {
        const std::string text = c.text;
        EXPECT_EQ(Bits(CLibraryValue(text)), Bits(c.expected))
            << text << ": the two sources differ";
        EXPECT_EQ(Bits(static_cast<double>(ParseNumber(text))), Bits(c.expected)) << text;
        EXPECT_EQ(ParseNumber(text), static_cast<long double>(c.expected)) << text;
        EXPECT_EQ(Bits(static_cast<double>(ParseNumber(WithComma(text), kCommaPoint))),
                  Bits(c.expected))
            << text;
        double value = 0;
        ASSERT_TRUE(TryParseNumber(text, value)) << text;
        EXPECT_EQ(Bits(value), Bits(c.expected)) << text;
        ASSERT_TRUE(ParseFileNumber(text, value)) << text;
        EXPECT_EQ(Bits(value), Bits(c.expected)) << text;
    }
}

// Random decimals, and decimals on and just above the exact halfway point between two
// neighbouring doubles, the texts that rounding twice (first to an extended value) gets wrong.
TEST(TypedNumbers, AgreeWithTheCLibraryOnRandomAndHalfwayDecimals) {
    ASSERT_STREQ(std::localeconv()->decimal_point, ".");
    std::mt19937_64 random(20240611);
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 3 == 0 ? "-" : "";
        const int length = 1 + static_cast<int>(random() % 30);
        const int point = static_cast<int>(random() % static_cast<unsigned>(length + 1));
        for (int d = 0; d < length; ++d) {
            text += d == point ? "." : "";
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 2 == 0) {
            text += 'e';
            text += std::to_string(static_cast<int>(random() % 660) - 340);
        }
        texts.push_back(text);
    }
    for (int i = 0; i < 4000; ++i) {
        // A double of 53 significant bits between 2^-61 and 2^59; the printed halfway point is
        // exact, and its text shorter than the readers' limit.
        const double low = std::ldexp(static_cast<double>(random() >> 12) + 0x1p52,
                                      static_cast<int>(random() % 120) - 113);
        const long double halfway =
            (static_cast<long double>(low) + std::nextafter(low, kInf)) / 2; // exact: 54 bits
        char exact[160];
        std::snprintf(exact, sizeof exact, "%.120Le", halfway);
        std::string text = exact;
        const auto exponent = text.find('e');
        texts.push_back(text);
        texts.push_back(text.substr(0, exponent) + "1" + text.substr(exponent));
    }
    for (const std::string& text : texts) {
        const double expected = CLibraryValue(text);
        const bool hasNonZeroDigit = text.find_first_of("123456789") < text.find('e');
        const bool beyondRange = std::isinf(expected) || (expected == 0 && hasNonZeroDigit);
        double value = 1;
        ASSERT_TRUE(TryParseNumber(text, value)) << text;
        EXPECT_EQ(Bits(value), Bits(expected)) << text;
        EXPECT_EQ(Bits(static_cast<double>(ParseNumber(text))), Bits(expected)) << text;
        value = 1;
        EXPECT_EQ(ParseFileNumber(text, value), !beyondRange) << text;
        if (!beyondRange) {
            EXPECT_EQ(Bits(value), Bits(expected)) << text;
        }
    }
}

// The one reader under all the others, case by case: how much it takes, what it says.
struct ReadCase {
    const char* text;
    NumberFormat format;
    std::size_t taken;
    std::errc ec;
    double value; // when ec is not invalid_argument
};

TEST(ReadNumberCases, TakesTheNumberAtTheStartAndSaysWhatItFound) {
    const std::errc ok{};
    const std::errc invalid = std::errc::invalid_argument;
    const std::errc outOfRange = std::errc::result_out_of_range;
    const std::vector<ReadCase> cases = {
        {"12.5 m", kPlain, 4, ok, 12.5},
        {"-2.5E-1;", kPlain, 7, ok, -0.25},
        {"+7", kPlain, 2, ok, 7},
        {"5.", kPlain, 2, ok, 5},
        {".5", kPlain, 2, ok, 0.5},
        {"007", kPlain, 3, ok, 7},
        {"1e", kPlain, 1, ok, 1}, // an exponent is taken only when complete
        {"1e+", kPlain, 1, ok, 1},
        {"1e+2x", kPlain, 4, ok, 100},
        {"1.2.3", kPlain, 3, ok, 1.2},
        {"1,5", kPlain, 1, ok, 1},
        {"1,5", kCommaPoint, 3, ok, 1.5},
        {"2\u066B5", kArabicSeparator, 4, ok, 2.5},
        {"1, 2", kPointComma, 1, ok, 1}, // a list, not grouped digits
        {"1,000", kPointComma, 0, invalid, 0},
        {"1.500", kCommaPoint, 0, invalid, 0},
        {"1 000", kCommaBlank, 0, invalid, 0},
        {"", kPlain, 0, invalid, 0},
        {"-", kPlain, 0, invalid, 0},
        {".", kPlain, 0, invalid, 0},
        {"e5", kPlain, 0, invalid, 0},
        {" 1", kPlain, 0, invalid, 0}, // no blanks are skipped
        {"--1", kPlain, 0, invalid, 0},
        {"inf", kPlain, 0, invalid, 0},
        {"1e400", kPlain, 5, outOfRange, kInf},
        {"-1e400", kPlain, 6, outOfRange, -kInf},
        {"1e-400", kPlain, 6, outOfRange, 0.0},
        {"-1e-400", kPlain, 7, outOfRange, -0.0},
        {"2.4703282292062327e-324", kPlain, 23, outOfRange, 0.0}, // below half the least double
        {"0e999999999999", kPlain, 14, ok, 0.0},
    };
    for (const ReadCase& c : cases) {
        const std::string text = c.text;
        double value = 42;
        const auto [ptr, ec] = ReadNumber(text.data(), text.data() + text.size(), value, c.format);
        EXPECT_EQ(static_cast<std::size_t>(ptr - text.data()), c.taken) << text;
        EXPECT_EQ(ec, c.ec) << text;
        if (c.ec == invalid) {
            EXPECT_EQ(value, 42) << text << ": a refusal leaves the value alone";
        } else {
            EXPECT_EQ(Bits(value), Bits(c.value)) << text;
        }
    }
}

TEST(ReadNumberCases, NumbersOfMoreThan255CharactersAreRefused) {
    for (const NumberFormat& format : {kPlain, kArabicSeparator}) {
        // 255 characters with the separator counted once, then one more.
        const std::string longest = std::string(100, '1') + format.DecimalSeparator +
                                    std::string(kLongestNumberText - 101, '1');
        double value = 0;
        const char* end = longest.data() + longest.size();
        EXPECT_EQ(ReadNumber(longest.data(), end, value, format).ptr, end);
        const std::string tooLong = longest + "1";
        EXPECT_EQ(ReadNumber(tooLong.data(), tooLong.data() + tooLong.size(), value, format).ec,
                  std::errc::invalid_argument);
        EXPECT_NO_THROW(ParseNumber(longest, format));
        ExpectInvalidNumber(tooLong, format);
    }
}

// Typed numbers and header values have always been read as extended values, whose range is far
// wider than a double's: within it they are taken, beyond it refused.
TEST(TypedNumbers, BeyondADoubleAsTheyHaveAlwaysBeenRead) {
    EXPECT_EQ(ParseNumber("1e400"), 1e400L);
    EXPECT_EQ(ParseNumber(" -1E-400 "), -1e-400L);
    EXPECT_EQ(ParseNumber("1,5e400", kCommaPoint), 1.5e400L);
    double value = 0;
    EXPECT_TRUE(TryParseNumber("1e400", value));
    EXPECT_EQ(value, kInf);
    EXPECT_TRUE(TryParseNumber("-1e-400", value));
    EXPECT_EQ(Bits(value), Bits(-0.0));
    ExpectInvalidNumber("1e5000", kPlain);
    ExpectInvalidNumber("-1e-5000", kPlain);
    EXPECT_FALSE(TryParseNumber("1e5000", value));
    // File data hold doubles: such a word is refused, with its own message.
    EXPECT_FALSE(ParseFileNumber("1e400", value));
    EXPECT_FALSE(ParseFileNumber("-1e-400", value));
    EXPECT_TRUE(HasFileNumberForm("1e400"));
    EXPECT_TRUE(HasFileNumberForm("-1e-400"));
    EXPECT_FALSE(HasFileNumberForm("1e400x"));
}

TEST(TypedNumbers, RegionalSeparatorsAsTheyHaveAlwaysBeenRead) {
    EXPECT_EQ(ParseNumber("12,5", kCommaBlank), 12.5L);
    EXPECT_EQ(ParseNumber("-1\u066B25", kArabicSeparator), -1.25L);
    ExpectInvalidNumber("1 000", kCommaBlank);
    // The thousands separator refuses a text wherever it stands, even among the blanks around
    // the number; "." does where the decimal separator is another.
    ExpectInvalidNumber(" 12,5", kCommaBlank);
    ExpectInvalidNumber("12,5 .", kCommaPoint);
    ExpectInvalidNumber("1.5", kArabicSeparator);
}

// The short path of plain decimals: what it takes, and where it leaves a number to the general
// reader (nullptr). Expected values are the exact decimals, as the compiler rounds them.
struct PlainCase {
    const char* text;
    std::ptrdiff_t taken; // -1: left to the general reader
    double value;
};

TEST(ReadPlainDecimalCases, ReadsShortDecimalsAndLeavesTheRest) {
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    const std::vector<PlainCase> cases = {
        {"-999.25 1", 7, -999.25},
        {"+5", 2, 5},
        {"0.3", 3, 0.3},
        {"1e3", 1, 1}, // the caller sees the 'e' and asks the general reader
        {"1.2.3", 3, 1.2},
        {"9007199254740992", 16, 9007199254740992.0},
        {"0.000000000000000001", 20, 1e-18}, // 19 digits, leading zeros counted
        {"9007199254740993", -1, 0},         // above 2^53
        {"12345678901234567890", -1, 0},     // 20 digits
        {"0.0000000000000000001", -1, 0},    // 20 digits
        {"", -1, 0},
        {"-", -1, 0},
        {".", -1, 0},
    };
    for (const PlainCase& c : cases) {
        const std::string text = c.text;
        double value = 42;
        const char* stop = ReadPlainDecimal(text.data(), text.data() + text.size(), value);
        if (c.taken < 0) {
            EXPECT_EQ(stop, nullptr) << text;
        } else {
            ASSERT_NE(stop, nullptr) << text;
            EXPECT_EQ(stop - text.data(), c.taken) << text;
            EXPECT_EQ(Bits(value), Bits(c.value)) << text;
        }
    }
}

// Sets the FPU's rounding mode for a test and gives the previous one back, however it ends.
class RoundingModeScope {
public:
    explicit RoundingModeScope(int mode) : previous_(std::fegetround()) { std::fesetround(mode); }
    ~RoundingModeScope() { std::fesetround(previous_); }
    RoundingModeScope(const RoundingModeScope&) = delete;
    RoundingModeScope& operator=(const RoundingModeScope&) = delete;

private:
    int previous_;
};

// A quotient as the short path takes it, divided at run time under the current rounding mode.
double QuotientNow(double whole, double power) {
    volatile double w = whole;
    volatile double p = power;
    return w / p;
}

// A program may leave the FPU rounding upwards, downwards or towards zero; the readers of typed
// numbers and of a file's data still give the nearest double, and hand the caller's mode back.
// (The file-number readers by themselves need round-to-nearest, which the file reader sets.)
// Expected values are Python's float() of the texts.
TEST(RoundingModes, DirectedRoundingDoesNotReachTheValuesRead) {
    struct Case {
        const char* text;
        double expected;
    };
    const std::vector<Case> cases = {
        {"0.3", 0x1.3333333333333p-2},     {"-0.3", -0x1.3333333333333p-2},
        {"0.1", 0x1.999999999999ap-4},     {"-0.1", -0x1.999999999999ap-4},
        {"2.3412", 0x1.2bac710cb295fp+1},  {"0.6826754103133237", 0x1.5d87a1a22880ap-1},
        {"1e23", 0x1.52d02c7e14af6p+76},   {"123.456e-2", 0x1.3c0c1fc8f3238p+0},
        {"8.5e-6", 0x1.1d3671ac14c66p-17}, {"7.0e-10", 0x1.80d43de9cc603p-31},
        {"-999.25", -0x1.f3ap+9},
    };
    struct Mode {
        int mode;
        const char* name;
        double whole, power, nearest; // a quotient this mode rounds away from the nearest
    };
    const Mode modes[] = {{FE_UPWARD, "upward", 3, 10, 0x1.3333333333333p-2},
                          {FE_DOWNWARD, "downward", 1, 10, 0x1.999999999999ap-4},
                          {FE_TOWARDZERO, "towards zero", 1, 10, 0x1.999999999999ap-4}};
    for (const Mode& m : modes) {
        const RoundingModeScope scope(m.mode);
        ASSERT_EQ(std::fegetround(), m.mode);
        // The test means something only if the mode changes a short path's quotient.
        ASSERT_NE(Bits(QuotientNow(m.whole, m.power)), Bits(m.nearest)) << m.name;
        for (const Case& c : cases) {
            const std::string text = c.text;
            const std::string where = text + " rounding " + m.name;
            EXPECT_EQ(Bits(static_cast<double>(ParseNumber(text))), Bits(c.expected)) << where;
            EXPECT_EQ(Bits(static_cast<double>(ParseNumber(WithComma(text), kCommaPoint))),
                      Bits(c.expected))
                << where;
            double value = 0;
            EXPECT_TRUE(TryParseNumber(text, value) && Bits(value) == Bits(c.expected)) << where;
            value = 0;
            const auto [stop, ec] = ReadNumber(text.data(), text.data() + text.size(), value);
            EXPECT_TRUE(ec == std::errc{} && Bits(value) == Bits(c.expected)) << where;
            {
                const RoundingToNearest nearest;
                EXPECT_TRUE(ParseFileNumber(text, value) && Bits(value) == Bits(c.expected))
                    << where;
            }
            EXPECT_EQ(std::fegetround(), m.mode) << where << ": the caller's mode is kept";
        }
        // A log's data, read as an analysis reads them.
        const LogData data =
            ReadLogData("~A\n1 0.3\n2 0.1\n3 -0.3\n4 2.3412\n", LogFileFormat::Las, 2, {});
        ASSERT_EQ(data.Curves.size(), 2u);
        const double expectedCurve[] = {0x1.3333333333333p-2, 0x1.999999999999ap-4,
                                        -0x1.3333333333333p-2, 0x1.2bac710cb295fp+1};
        ASSERT_EQ(data.Curves[1].size(), std::size(expectedCurve));
        for (std::size_t i = 0; i < std::size(expectedCurve); ++i) {
            EXPECT_EQ(Bits(data.Curves[1][i]), Bits(expectedCurve[i]))
                << "sample " << i << " " << m.name;
        }
    }
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

} // namespace
} // namespace velkaro
