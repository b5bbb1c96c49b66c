#include "welllog/LasSections.h"

#include "welllog/TextLines.h"

namespace velkaro {

std::optional<LasSection> SectionOpenedBy(std::string_view line) {
    const std::string_view title = TrimBlanks(line);
    if (title.empty() || title.front() != '~') {
        return std::nullopt;
    }
    switch (title.size() > 1 ? title[1] : 0) {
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

} // namespace velkaro
