#include "welllog/LasSections.h"

#include "welllog/TextLines.h"

#include <array>
#include <utility>

namespace velkaro {

namespace {

LasSection SectionByLetter(char letter) {
    switch (letter) {
    case 'V':
        return LasSection::Version;
    case 'W':
        return LasSection::Well;
    case 'C':
        return LasSection::Curves;
    case 'P':
        return LasSection::Parameters;
    case 'O':
        return LasSection::Other;
    case 'A':
        return LasSection::Data;
    default:
        return LasSection::Unknown;
    }
}

// The name at the start of a title, in capitals, without the index of a data set ("[1]") or
// the words after it.
std::string NameOf(std::string_view title) {
    title = TrimBlanks(title);
    std::size_t end = 0;
    while (end < title.size() && static_cast<unsigned char>(title[end]) > 32 && title[end] != '[' &&
           title[end] != '|') {
        ++end;
    }
    return AsciiUpper(title.substr(0, end));
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

LasSection SectionByVersion3Name(std::string_view title) {
    const auto bar = title.find('|');
    const std::string name = NameOf(title.substr(0, bar));
    // A data set's sections are "<set>_Definition", "<set>_Data" and "<set>_Parameter"; only the
    // log data set is read, the others (core, tops, drilling ...) are passed over.
    if (name == "LOG_DEFINITION") {
        return LasSection::Curves;
    }
    if (name == "LOG_DATA") {
        return LasSection::Data;
    }
    if (name == "LOG_PARAMETER") {
        return LasSection::Parameters;
    }
    if (EndsWith(name, "_DEFINITION") || EndsWith(name, "_DATA") || EndsWith(name, "_PARAMETER")) {
        return LasSection::Unknown;
    }
    // A data section may go by a name of its own and say after a bar which definition its
    // columns follow ("~ASCII | CURVE", "~Core[1] | Core_Definition").
    if (bar != std::string_view::npos) {
        const std::string definition = NameOf(title.substr(bar + 1));
        return definition == "LOG_DEFINITION" || definition == "CURVE" ? LasSection::Data
                                                                       : LasSection::Unknown;
    }
    // The names LAS 3.0 keeps from earlier versions, in full or by their letter alone; a set
    // such as "~Core" is none of them, although it begins with the curve section's letter.
    constexpr std::array<std::pair<std::string_view, LasSection>, 6> kKeptNames = {{
        {"VERSION", LasSection::Version},
        {"WELL", LasSection::Well},
        {"CURVE", LasSection::Curves},
        {"PARAMETER", LasSection::Parameters},
        {"OTHER", LasSection::Other},
        {"ASCII", LasSection::Data},
    }};
    for (const auto& [word, section] : kKeptNames) {
        if (name == word.substr(0, 1) || name.starts_with(word)) {
            return section;
        }
    }
    return LasSection::Unknown;
}

} // namespace

std::optional<LasSection> SectionOpenedBy(std::string_view line, bool version3) {
    const std::string_view title = TrimBlanks(line);
    if (title.empty() || title.front() != '~') {
        return std::nullopt;
    }
    if (version3) {
        return SectionByVersion3Name(title.substr(1));
    }
    return SectionByLetter(title.size() > 1 ? title[1] : 0);
}

std::string CurveSectionName(bool version3) {
    return version3 ? "~Log_Definition" : "~C";
}

std::string DataSectionName(bool version3) {
    return version3 ? "~Log_Data" : "~A";
}

} // namespace velkaro
