#pragma once

#include "welllog/LogFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Formation tops: the depths where each zone (reservoir, overburden, each sand) begins in each
// well, as a tops table exported from an interpretation project gives them. A well is analysed
// zone by zone because the best angle differs from zone to zone.

namespace velkaro {

// One zone of one well as the tops file lists it, in the well's own depth unit.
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
// case), and optionally base; other columns are ignored; fields may be quoted as RFC 4180 quotes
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
    // overlap). The faults of a row on its own are found before those between rows.
    static FormationTops Parse(std::string_view text);
    // Reads a tops file; IoError when it cannot be read, FileFormatError as Parse, with the
    // file's name before the message, and for a file larger than 64 MB, refused before it is
    // read.
    static FormationTops Read(const std::string& path);

    const std::vector<TopsWell>& Wells() const { return wells_; }
    // The well named so, or null.
    const TopsWell* Find(std::string_view wellName) const;
    // Every zone name, each once, in the order the file first lists it.
    const std::vector<std::string>& ZoneNames() const { return zoneNames_; }

private:
    std::vector<TopsWell> wells_;
    std::vector<std::string> zoneNames_;
};

// The tops of an opened well: matched by the file's WELL item, else its UWI item, else its name
// without folder and extension. The name that matched is returned in `matchedName`; null when
// none does.
const TopsWell* MatchTops(const FormationTops& tops, const OpenedLogFile& file,
                          std::string* matchedName = nullptr);

// The depth windows of a well's zones, deepest last.
std::vector<ZoneWindow> ZoneWindows(const TopsWell& well);

// Whether two well or zone names are the same: case and blanks around them aside.
bool SameTopsName(std::string_view a, std::string_view b);
// A name as SameTopsName compares it: two names are the same exactly when their keys are equal.
std::string TopsNameKey(std::string_view name);

// A zone or well name made fit to be part of a file name: characters other than letters, digits,
// "-" and "_" written as %XX, so that no name can reach outside the folder (no "/", no "..") and
// two different names never give one file.
std::string FileNamePart(std::string_view name);

} // namespace velkaro
