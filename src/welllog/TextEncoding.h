#pragma once

#include <string>
#include <string_view>

namespace velkaro {

// How the characters of a well-log file are stored. Most programs write one byte per character
// (ASCII, or UTF-8 for a well name with accents); some Windows exporters write UTF-16, two
// bytes per character, in either byte order.
enum class TextEncoding { EightBit, Utf16LittleEndian, Utf16BigEndian };

// The encoding of a file's bytes: UTF-16 when they begin with its byte-order mark (FF FE little
// endian, FE FF big endian) or, without one, when in the first 4 KB most bytes at odd (little
// endian) or even (big endian) positions are NUL and few at the others, as ASCII text in
// UTF-16 has them. One byte per character otherwise, also for UTF-32 and other binary content,
// which the header scan then refuses. Never throws.
TextEncoding DetectTextEncoding(std::string_view bytes);

// A file's text as the readers take it: for one byte per character the bytes themselves, not
// copied; for UTF-16 the text converted to UTF-8 once and held here, without its byte-order
// mark. Line breaks stay where they were, so line numbers count as in the file. A lone
// surrogate or a last odd byte becomes U+FFFD. The bytes must outlive the object.
class DecodedText {
public:
    DecodedText(std::string_view bytes, TextEncoding encoding);
    std::string_view View() const {
        return encoding_ == TextEncoding::EightBit ? bytes_ : std::string_view(decoded_);
    }

private:
    std::string_view bytes_;
    std::string decoded_;
    TextEncoding encoding_;
};

} // namespace velkaro
