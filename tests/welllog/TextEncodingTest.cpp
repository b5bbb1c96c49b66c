#include "welllog/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velkaro {
namespace {

using namespace std::string_literals;

TEST(DetectTextEncodingCases, ByteOrderMarkOrNulBytesBesideAsciiCharacters) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding expected;
    };
    const std::vector<Case> cases = {
        {"ASCII", "~V\n VERS. 2.0 :\n", TextEncoding::EightBit},
        {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF~V\n", TextEncoding::EightBit},
        {"empty", "", TextEncoding::EightBit},
        {"UTF-16LE mark", "\xFF\xFE~\0V\0"s, TextEncoding::Utf16LittleEndian},
        {"UTF-16BE mark", "\xFE\xFF\0~\0V"s, TextEncoding::Utf16BigEndian},
        {"UTF-16LE mark alone", "\xFF\xFE", TextEncoding::Utf16LittleEndian},
        {"UTF-16LE without mark", "~\0V\0\n\0"s, TextEncoding::Utf16LittleEndian},
        {"UTF-16BE without mark", "\0~\0V\0\n"s, TextEncoding::Utf16BigEndian},
        // Three of four characters ASCII: most high bytes NUL.
        {"UTF-16LE, one character in four beyond Latin-1", "~\0\xE6\0V\0\x14\x04"s,
         TextEncoding::Utf16LittleEndian},
        {"UTF-16LE, half beyond Latin-1: not most", "~\0\x14\x04V\0\x14\x04"s,
         TextEncoding::EightBit},
        {"UTF-32LE mark", "\xFF\xFE\0\0~\0\0\0"s, TextEncoding::EightBit},
        {"UTF-32LE without mark", "~\0\0\0V\0\0\0"s, TextEncoding::EightBit},
        {"one stray NUL in 8-bit text", "~V\n\0VERS. 2.0 :\n"s, TextEncoding::EightBit},
        {"all NUL", std::string(64, '\0'), TextEncoding::EightBit},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectTextEncoding(c.bytes), c.expected) << c.name;
    }
}

TEST(DetectTextEncodingCases, LooksAtTheFirstFourKilobytesOnly) {
    // 2048 ASCII characters in UTF-16LE, then 8-bit text: the start decides.
    std::string bytes;
    for (int i = 0; i < 2048; ++i) {
        bytes += "1\0"s;
    }
    EXPECT_EQ(DetectTextEncoding(bytes + std::string(10000, '2')), TextEncoding::Utf16LittleEndian);
    EXPECT_EQ(DetectTextEncoding(std::string(4096, '2') + bytes), TextEncoding::EightBit);
}

TEST(DecodedTextCases, Utf16BecomesUtf8) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string expected;
    };
    const auto le = TextEncoding::Utf16LittleEndian;
    const auto be = TextEncoding::Utf16BigEndian;
    const std::vector<Case> cases = {
        {"mark dropped, line ends kept", "\xFF\xFE~\0A\0\r\0\n\0"s, le, "~A\r\n"},
        {"big endian without mark", "\0~\0A"s, be, "~A"},
        {"big endian mark dropped", "\xFE\xFF\0~"s, be, "~"},
        {"superscript three, U+00B3", "\xB3\0"s, le, "\xC2\xB3"},
        {"euro sign, U+20AC", "\x20\xAC"s, be, "\xE2\x82\xAC"},
        {"surrogate pair, U+1D11E", "\x34\xD8\x1E\xDD"s, le, "\xF0\x9D\x84\x9E"},
        {"high surrogate without its pair",
         "\x34\xD8"
         "A\0"s,
         le,
         "\xEF\xBF\xBD"
         "A"},
        {"low surrogate alone", "\x1E\xDD"s, le, "\xEF\xBF\xBD"},
        {"odd last byte", "A\0B"s, le, "A\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodedText(c.bytes, c.encoding).View(), c.expected) << c.name;
    }
}

TEST(DecodedTextCases, EightBitTextIsNotCopied) {
    const std::string bytes = "~A\n1 2\n";
    const DecodedText text(bytes, TextEncoding::EightBit);
    EXPECT_EQ(text.View().data(), bytes.data());
    EXPECT_EQ(text.View().size(), bytes.size());
}

} // namespace
} // namespace velkaro
