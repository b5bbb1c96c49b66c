#pragma once

#include "welllog/LogFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Formation tops: the depths where each zone (reservoir, overburden, each sand) begins in each
// well, as a tops table exported from an interpretation project gives them. A well is analysed
// zone by zone because the best angle differs from zone to zone.

namespace velkaro {

// A unit of depth: a well's depth curve and a tops file give their depths in one or the other.
enum class LengthUnit : std::uint8_t { Metres, Feet };

// The depth unit a text names, as a LAS unit or a tops file writes it, any case: F, FT or FEET
// for feet, M, METERS or METRES for metres; empty for any other text.
std::optional<LengthUnit> LengthUnitOf(std::string_view text);
// The unit as a LAS file writes it: "M" or "FT".
const char* LengthUnitText(LengthUnit unit);
// A depth given in `from` in the unit `to`: 1 ft is 0.3048 m exactly. The result is rounded to a
// millionth of its unit, far below any depth a log or a top can tell apart, so that a top given
// as 610.6668 m lands on the sample at 2003.5 ft, where its division by 0.3048 falls short.
double ConvertedDepth(double depth, LengthUnit from, LengthUnit to);

// How a front end's user gives the unit of every top for a run, written as that user writes it
// with the unit ("--tops-unit M" on the command line, "tops_unit='M'" in Python), for messages.
using TopsUnitSettingText = std::string (*)(LengthUnit unit);

// The unit of every top, given for a run beside the file's own unit column. The window has no
// such setting: there only the column gives the unit.
struct TopsUnitSetting {
    std::optional<LengthUnit> Unit;     // empty: the file's unit column alone gives one
    TopsUnitSettingText Text = nullptr; // null for a front end without the setting
};

// One zone of one well as the tops file lists it, in the unit the file or the run gives (see
// TopsWell::Unit).
struct ZoneTop {
    std::string Zone;
    double Top = 0.0;
    // Where the zone ends; without one, at the next zone's top, the deepest at the end of the data.
    std::optional<double> Base;
    int LineNumber = 0; // where the file lists it
};

// A well's zones, ordered by top (zones of equal top in the order the file lists them).
struct TopsWell {
    std::string Name; // as the file first writes it, blanks around it trimmed
    std::vector<ZoneTop> Zones;
    // The unit of its tops, given by the file's unit column or for the run; empty: the well's
    // own depth unit is taken.
    std::optional<LengthUnit> Unit;
};

// The depth window of one zone: from its top to its base; without a base, to the next zone's
// top, the deepest zone to the end of the data (Bottom empty). Between a base and the next
// zone's top lies a part of the well that belongs to no zone (an unconformity, a fault gap, an
// interval not interpreted).
struct ZoneWindow {
    std::string Zone;
    double Top = 0.0;
    std::optional<double> Bottom;
};

// A tops file read: a CSV file with a header line naming the columns well, zone and top (any
// case), and optionally base and unit (see LengthUnitOf; a row without one takes the unit given
// for the run, if any); other columns are ignored; fields may be quoted as RFC 4180 quotes
// them. Lines end at LF, CR LF or CR alone (as old Mac programs write them). The text is UTF-8
// or ASCII (other 8-bit text is taken byte for byte), or UTF-16 of either byte order, with or
// without a byte-order mark, as a LAS file may be. Wells and zones are told apart without regard to
// case or surrounding blanks.
class FormationTops {
public:
    // Reads the text of a tops file, in time proportional to its length. Throws FileFormatError
    // naming the line and what is wrong: a missing column or one named twice in the header, a
    // row with more fields than the header has columns (a decimal comma splits a depth in two),
    // a NUL byte, a missing well or zone name, a depth that is not a number, a base above its
    // top, a zone listed twice for one well, or a base below the next zone's top (zones that
    // overlap); a unit that names no depth unit, a unit other than the one given for the run,
    // or the rows of one well in different units (or some with a unit and some without). The
    // faults of a row on its own are found before those between rows.
    static FormationTops Parse(std::string_view text, const TopsUnitSetting& unit = {});
    // Reads a tops file; IoError when it cannot be read, FileFormatError as Parse, with the
    // file's name before the message, and for a file larger than 64 MB, refused before it is
    // read.
    static FormationTops Read(const std::string& path, const TopsUnitSetting& unit = {});

    const std::vector<TopsWell>& Wells() const { return wells_; }
    // The well named so, or null.
    const TopsWell* Find(std::string_view wellName) const;
    // Every zone name, each once, in the order the file first lists it.
    const std::vector<std::string>& ZoneNames() const { return zoneNames_; }
    // The unit of every top given for the run the tops were read for.
    const TopsUnitSetting& UnitSetting() const { return unitSetting_; }

private:
    std::vector<TopsWell> wells_;
    std::vector<std::string> zoneNames_;
    TopsUnitSetting unitSetting_;
};

// The tops of an opened well: matched by the file's WELL item, else its UWI item, else its name
// without folder and extension. The name that matched is returned in `matchedName`; null when
// none does.
const TopsWell* MatchTops(const FormationTops& tops, const OpenedLogFile& file,
                          std::string* matchedName = nullptr);

// Why no well of the tops is the file's, for a row or a message: the file's WELL and UWI items
// and file name beside a few of the names the tops hold, and a tops name that differs from the
// WELL or UWI item only in blanks and punctuation ("15/9-F-15C" for "15/9-F-15 C") offered as
// the one meant. `topsName` names the tops file.
std::string NoMatchingTopsMessage(const FormationTops& tops, const std::string& topsName,
                                  const OpenedLogFile& file);

// The depth windows of a well's zones, deepest last, in the unit of the tops.
std::vector<ZoneWindow> ZoneWindows(const TopsWell& well);

// The unit of a well's depths: its depth curve's (the first curve's) unit in the header; empty
// for a unit that is neither feet nor metres, or none.
std::optional<LengthUnit> WellDepthUnit(const OpenedLogFile& file);

// A well's zones in its own depth unit, and what its rows should say about their unit.
struct WellZoneWindows {
    std::vector<ZoneWindow> Windows; // deepest last
    std::vector<std::string> Warnings;
};
// Tops without a unit that lie within the well's depths but where none of its zones has a valid
// Vp sample, while every top converted between feet and metres would lie where Vp is logged
// (firstLogged to lastLogged, in the well's depth unit): the tops are most likely in the other
// unit, which a hint says, as UnitHint does for tops outside the depths; empty otherwise.
std::optional<std::string> UnitHintWhereLogged(const FormationTops& tops, const TopsWell& well,
                                               const OpenedLogFile& file, double firstLogged,
                                               double lastLogged);
// The zone windows of `well` of `tops` for the opened file: tops in another unit than the
// well's depth converted to it, with a warning that says so; tops in a unit given for a well
// whose depth unit is not known taken as they are, with a warning. Tops without a unit are
// never converted; when every one lies outside the well's depth range and would lie within it
// converted between feet and metres, a warning says which unit they seem to be in and how to
// give it.
WellZoneWindows ZoneWindowsInWell(const FormationTops& tops, const TopsWell& well,
                                  const OpenedLogFile& file);

// Whether two well or zone names are the same: case and blanks around them aside.
bool SameTopsName(std::string_view a, std::string_view b);
// A name as SameTopsName compares it: two names are the same exactly when their keys are equal.
std::string TopsNameKey(std::string_view name);

// A zone or well name made fit to be part of a file name: characters other than letters, digits,
// "-" and "_" written as %XX, so that no name can reach outside the folder (no "/", no "..") and
// two different names never give one file.
std::string FileNamePart(std::string_view name);

} // namespace velkaro
