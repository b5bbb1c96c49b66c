#pragma once

#include "welllog/LogFile.h"
#include "welllog/NumberText.h"
#include "field/Tops.h"

#include <optional>
#include <string>
#include <vector>

namespace velkaro {

// A depth as the window's Top and Bottom edits write it: the user's separators, every digit the
// value was given with; empty for none.
std::string DepthEditText(const std::optional<long double>& depth, const NumberFormat& format);

// One depth window the zone selector offers: the whole well (no zone name) or one zone.
struct ZoneChoice {
    std::string Zone;
    std::optional<long double> Top, Bottom;
};

// The formation tops loaded in the window and the zones they give the open well. The selector
// offers first the whole well, the depth range opening the file gives, then the well's zones
// from the shallowest down. The deepest zone without a base runs to the bottom of that range,
// which is where the data end for the analysis too.
class WellZones {
public:
    // Reads a tops file; throws IoError or FileFormatError as FormationTops::Read does, and then
    // the tops read before stay.
    void LoadTops(const std::string& path);
    bool HasTops() const { return tops_.has_value(); }
    // The tops file read last, named as it was given.
    const std::string& TopsPath() const { return topsPath_; }

    // Takes the zones of the open well: none when no tops are loaded or none of their wells is
    // the file's (by its WELL item, UWI or file name).
    void MatchWell(const OpenedLogFile& file);
    bool Matched() const { return !choices_.empty(); }
    // The matched well's name as the tops file writes it.
    const std::string& WellName() const { return wellName_; }
    // The whole well first, then the zones; empty when the well is not matched.
    const std::vector<ZoneChoice>& Choices() const { return choices_; }
    // What the user should know about the matched well's tops: converted from another unit, or
    // seemingly in another unit than the well's depths (see ZoneWindowsInWell).
    const std::vector<std::string>& Warnings() const { return warnings_; }
    // Why no well of the tops loaded is the file's, as a field's row says it, the tops file
    // named `topsName`; empty when no tops are loaded.
    std::string NoMatchMessage(const OpenedLogFile& file, const std::string& topsName) const;

    // The choice whose window the Top and Bottom texts (in `format`) give: `current` when it is
    // that choice's, else the first zone's that it is; 0, no zone, when it is no zone's. Depths
    // are compared as the edits would show them, so "1950.50" is the zone of 1950.5.
    int ChoiceOf(const std::string& top, const std::string& bottom, int current,
                 const NumberFormat& format) const;

private:
    bool IsWindowOf(std::size_t choice, const std::optional<long double>& top,
                    const std::optional<long double>& bottom, const NumberFormat& format) const;

    std::optional<FormationTops> tops_;
    std::string topsPath_;
    std::string wellName_;
    std::vector<ZoneChoice> choices_;
    std::vector<std::string> warnings_;
};

} // namespace velkaro
