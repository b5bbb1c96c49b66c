#include "welllog/TextEncoding.h"

#include <algorithm>
#include <cstdint>

namespace velkaro {

namespace {

constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";
// A UTF-32 little-endian byte-order mark begins like the UTF-16 one.
constexpr std::string_view kUtf32LittleEndianMark{"\xFF\xFE\0\0", 4};

void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

constexpr std::uint32_t kReplacement = 0xFFFD;

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    const std::string_view mark = bigEndian ? kBigEndianMark : kLittleEndianMark;
    if (bytes.substr(0, mark.size()) == mark) {
        bytes.remove_prefix(mark.size());
    }
    const auto byteAt = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };
    const auto unitAt = [&](std::size_t i) {
        return bigEndian ? (byteAt(i) << 8 | byteAt(i + 1)) : (byteAt(i + 1) << 8 | byteAt(i));
    };
    std::string out;
    // Well logs are ASCII but for a few names: one byte out for every two in.
    out.reserve(bytes.size() / 2 + 16);
    const std::size_t end = bytes.size() - bytes.size() % 2;
    for (std::size_t i = 0; i < end; i += 2) {
        const std::uint32_t unit = unitAt(i);
        if (unit < 0xD800 || unit > 0xDFFF) {
            AppendUtf8(out, unit);
        } else if (unit < 0xDC00 && i + 3 < end && unitAt(i + 2) >= 0xDC00 &&
                   unitAt(i + 2) <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00));
            i += 2;
        } else {
            AppendUtf8(out, kReplacement);
        }
    }
    if (end != bytes.size()) {
        AppendUtf8(out, kReplacement);
    }
    return out;
}

} // namespace

TextEncoding DetectTextEncoding(std::string_view bytes) {
    if (bytes.substr(0, kUtf32LittleEndianMark.size()) == kUtf32LittleEndianMark) {
        return TextEncoding::EightBit;
    }
    if (bytes.substr(0, kLittleEndianMark.size()) == kLittleEndianMark) {
        return TextEncoding::Utf16LittleEndian;
    }
    if (bytes.substr(0, kBigEndianMark.size()) == kBigEndianMark) {
        return TextEncoding::Utf16BigEndian;
    }
    const std::size_t pairs = std::min<std::size_t>(bytes.size(), 4096) / 2;
    std::size_t nulFirst = 0, nulSecond = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
        nulFirst += bytes[2 * i] == '\0' ? 1 : 0;
        nulSecond += bytes[2 * i + 1] == '\0' ? 1 : 0;
    }
    // Most characters of a log are ASCII, whose high byte is NUL; text of one byte per
    // character holds no NUL at all, and UTF-32 holds them at both positions.
    const auto most = [&](std::size_t count) { return 2 * count > pairs; };
    const auto few = [&](std::size_t count) { return 4 * count < pairs; };
    if (most(nulSecond) && few(nulFirst)) {
        return TextEncoding::Utf16LittleEndian;
    }
    if (most(nulFirst) && few(nulSecond)) {
        return TextEncoding::Utf16BigEndian;
    }
    return TextEncoding::EightBit;
}

DecodedText::DecodedText(std::string_view bytes, TextEncoding encoding)
    : bytes_(bytes), encoding_(encoding) {
    if (encoding != TextEncoding::EightBit) {
        decoded_ = Utf16ToUtf8(bytes, encoding == TextEncoding::Utf16BigEndian);
    }
}

} // namespace velkaro
