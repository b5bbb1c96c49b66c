#include "app/WellZones.h"

#include "welllog/Errors.h"
#include "welllog/NumberParse.h"

namespace velkaro {

namespace {

// A depth typed in an edit; none for an empty text or one that is no number (the analysis
// refuses that, a zone cannot be it).
std::optional<long double> TypedDepth(const std::string& text, const NumberFormat& format) {
    if (text.find_first_not_of(" \t") == std::string::npos) {
        return std::nullopt;
    }
    try {
        return ParseNumber(text, format);
    } catch (const InvalidNumberError&) {
        return std::nullopt;
    }
}

} // namespace

std::string DepthEditText(const std::optional<long double>& depth, const NumberFormat& format) {
    return depth ? GeneralText(*depth, kEditableDigits, format) : std::string();
}

void WellZones::LoadTops(const std::string& path) {
    tops_ = FormationTops::Read(path);
    topsPath_ = path;
    wellName_.clear();
    choices_.clear();
    warnings_.clear();
}

void WellZones::MatchWell(const OpenedLogFile& file) {
    wellName_.clear();
    choices_.clear();
    warnings_.clear();
    const TopsWell* well = tops_ ? MatchTops(*tops_, file, &wellName_) : nullptr;
    if (well == nullptr) {
        return;
    }
    choices_.push_back({std::string(), file.Top, file.Bottom});
    WellZoneWindows inWell = ZoneWindowsInWell(*tops_, *well, file);
    warnings_ = std::move(inWell.Warnings);
    for (const ZoneWindow& zone : inWell.Windows) {
        choices_.push_back({zone.Zone, zone.Top,
                            zone.Bottom ? std::optional<long double>(*zone.Bottom) : file.Bottom});
    }
}

std::string WellZones::NoMatchMessage(const OpenedLogFile& file,
                                      const std::string& topsName) const {
    return tops_ ? NoMatchingTopsMessage(*tops_, topsName, file) : std::string();
}

bool WellZones::IsWindowOf(std::size_t choice, const std::optional<long double>& top,
                           const std::optional<long double>& bottom,
                           const NumberFormat& format) const {
    // The zone's depths read back from the text the edits would show, which keeps 15 digits.
    const ZoneChoice& zone = choices_[choice];
    return TypedDepth(DepthEditText(zone.Top, format), format) == top &&
           TypedDepth(DepthEditText(zone.Bottom, format), format) == bottom;
}

int WellZones::ChoiceOf(const std::string& top, const std::string& bottom, int current,
                        const NumberFormat& format) const {
    const std::optional<long double> typedTop = TypedDepth(top, format);
    const std::optional<long double> typedBottom = TypedDepth(bottom, format);
    if (current > 0 && static_cast<std::size_t>(current) < choices_.size() &&
        IsWindowOf(static_cast<std::size_t>(current), typedTop, typedBottom, format)) {
        return current;
    }
    for (std::size_t choice = 1; choice < choices_.size(); ++choice) {
        if (IsWindowOf(choice, typedTop, typedBottom, format)) {
            return static_cast<int>(choice);
        }
    }
    return 0;
}

} // namespace velkaro
