#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace velkaro {

// The text without a UTF-8 byte-order mark in front, which some Windows editors write before the
// first line of a well-log file.
inline std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark
               ? text.substr(kByteOrderMark.size())
               : text;
}

// The line rule of every reader of this program, for walking lines (TextLines) and for counting
// them (CountLineEnds) alike: a line ends at LF, at CR, or at CR LF taken together.

// How many line ends the bytes p[0..n) hold, `after` being the byte that follows them ('\0' at
// the end of the text): every LF, and every CR that no LF follows. LFs are counted in runs of
// 255 bytes into one byte each, which the compiler turns into comparisons of 16 bytes at once:
// a 100 MB section is counted in a few milliseconds.
inline std::size_t CountLineEnds(const char* p, std::size_t n, char after) {
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 255 <= n; i += 255) {
        unsigned char run = 0;
        for (std::size_t j = 0; j < 255; ++j) {
            run = static_cast<unsigned char>(run + (p[i + j] == '\n' ? 1 : 0));
        }
        count += run;
    }
    for (; i < n; ++i) {
        count += p[i] == '\n' ? 1 : 0;
    }
    if (std::memchr(p, '\r', n) != nullptr) {
        for (std::size_t k = 0; k < n; ++k) {
            const char next = k + 1 < n ? p[k + 1] : after;
            count += p[k] == '\r' && next != '\n' ? 1 : 0;
        }
    }
    return count;
}

// Walks the lines of a file's text without copying: a line ends at CR LF, LF or CR, and a final
// line break adds no empty line; a byte-order mark before the first line is no part of it. Line
// numbers count from 1, as an editor shows them.
class TextLines {
public:
    explicit TextLines(std::string_view text) : text_(WithoutByteOrderMark(text)) {}
    // Lines of a part of a text that starts at a line start inside it: no byte-order mark there.
    static TextLines Inside(std::string_view part) {
        TextLines lines(std::string_view{});
        lines.text_ = part;
        return lines;
    }

    // Moves to the next line; false at the end of the text.
    bool Next() {
        if (pos_ >= text_.size()) {
            return false;
        }
        const std::size_t start = pos_;
        const char* data = text_.data();
        const std::size_t size = text_.size();
        // A line ends at LF, CR or CR LF.
        const std::size_t end = LineEnd(data, start, size);
        line_ = text_.substr(start, end - start);
        pos_ = end;
        if (pos_ < size && data[pos_] == '\r') {
            ++pos_;
        }
        if (pos_ < size && data[pos_] == '\n' && (pos_ == end || data[end] == '\r')) {
            ++pos_;
        }
        ++number_;
        return true;
    }

    std::string_view Line() const { return line_; }
    int Number() const { return number_; }
    // How much of the text has been walked, from 0 to 1.
    double Fraction() const {
        return text_.empty() ? 1.0 : static_cast<double>(pos_) / static_cast<double>(text_.size());
    }
    // The text after the current line.
    std::string_view Rest() const { return text_.substr(pos_); }

private:
    // The first LF or CR at or after `start`, or `size`. Sixteen characters are compared at a
    // time: the lines of a long log are walked at the speed of memory.
    static std::size_t LineEnd(const char* data, std::size_t start, std::size_t size) {
        std::size_t i = start;
#ifdef __SSE2__
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i cr = _mm_set1_epi8('\r');
        for (; i + 16 <= size; i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            const int found = _mm_movemask_epi8(
                _mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)));
            if (found != 0) {
                return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(found)));
            }
        }
#endif
        while (i < size && data[i] != '\n' && data[i] != '\r') {
            ++i;
        }
        return i;
    }

    std::string_view text_;
    std::string_view line_;
    std::size_t pos_ = 0;
    int number_ = 0;
};

// A blank or a control character (a tab, a CR left by odd line ends), which separate values and
// pad lines. A NUL byte is neither: a run of them is damage (a file cut short and filled up by
// its file system, a copy gone wrong), and reading it as space would drop a sample or cut a
// number short without a word.
inline bool IsBlank(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 32 && u != 0;
}

// The first character of a line that is not a blank, as an unsigned value; -1 when the line
// holds nothing else.
inline int FirstVisible(std::string_view line) {
    for (const char c : line) {
        if (!IsBlank(c)) {
            return static_cast<unsigned char>(c);
        }
    }
    return -1;
}

// True when a line holds nothing but blanks.
inline bool IsBlankLine(std::string_view line) {
    return FirstVisible(line) < 0;
}

// The text without the blanks around it.
inline std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The text as UTF-8 for showing it: kept as it is when it is valid UTF-8 (ASCII included), else
// read as Latin-1, the 8-bit code of older logging software ("Porosit\xE9" shows "Porosité").
inline std::string AsUtf8(std::string_view text) {
    const auto valid = [](std::string_view t) {
        std::size_t i = 0;
        while (i < t.size()) {
            const auto c = static_cast<unsigned char>(t[i]);
            const std::size_t length = c < 0x80           ? 1
                                       : (c >> 5) == 0x6  ? 2
                                       : (c >> 4) == 0xE  ? 3
                                       : (c >> 3) == 0x1E ? 4
                                                          : 0;
            if (length == 0 || i + length > t.size() || (length == 2 && c < 0xC2)) {
                return false;
            }
            for (std::size_t k = 1; k < length; ++k) {
                if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80) {
                    return false;
                }
            }
            i += length;
        }
        return true;
    };
    if (valid(text)) {
        return std::string(text);
    }
    std::string utf8;
    utf8.reserve(text.size() + text.size() / 4);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            utf8 += ch;
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// A field of a CSV file (RFC 4180), from a text read as AsUtf8 gives it: quoted when it holds a
// comma, a quote or a line break, its quotes doubled.
inline std::string CsvField(std::string_view raw) {
    const std::string text = AsUtf8(raw);
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

// Letters A-Z folded; mnemonics, units and extensions are ASCII, whatever the user's locale.
inline std::string AsciiUpper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return result;
}

inline std::string AsciiLower(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return result;
}

} // namespace velkaro
