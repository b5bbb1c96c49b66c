#include "field/Tops.h"

#include "welllog/Errors.h"
#include "welllog/FileText.h"
#include "welllog/HeaderScan.h"
#include "welllog/NumberParse.h"
#include "welllog/TextLines.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace velkaro {

namespace {

// One record of a CSV text: its fields, and the line it starts on (a quoted field may hold line
// breaks, so a record can span lines).
struct CsvRecord {
    int Line = 0;
    std::vector<std::string> Fields;
};

// Splits CSV text into records as RFC 4180 writes them: fields separated by commas, a field in
// double quotes may hold commas, line breaks and doubled quotes. Blanks around an unquoted field
// and outside the quotes of a quoted one are dropped; blank lines are skipped.
std::vector<CsvRecord> CsvRecords(std::string_view text) {
    std::vector<CsvRecord> records;
    int line = 1;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        CsvRecord record{line, {}};
        bool endOfRecord = false;
        while (!endOfRecord) {
            std::string field;
            while (i < n && (text[i] == ' ' || text[i] == '\t')) {
                ++i;
            }
            if (i < n && text[i] == '"') {
                const int opened = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        throw FileFormatError(opened, "a quoted field is not closed.");
                    }
                    if (text[i] == '"') {
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == '\n') {
                        ++line;
                    }
                    field += text[i++];
                }
                while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) {
                    ++i;
                }
                if (i < n && text[i] != ',' && text[i] != '\n') {
                    throw FileFormatError(line, "text follows the closing quote of a field.");
                }
            } else {
                const std::size_t start = i;
                while (i < n && text[i] != ',' && text[i] != '\n') {
                    ++i;
                }
                field = std::string(TrimBlanks(text.substr(start, i - start)));
            }
            record.Fields.push_back(std::move(field));
            if (i < n && text[i] == ',') {
                ++i;
            } else {
                endOfRecord = true;
                if (i < n) {
                    ++i; // the line break
                    ++line;
                }
            }
        }
        const bool blank = record.Fields.size() == 1 && record.Fields[0].empty();
        if (!blank) {
            records.push_back(std::move(record));
        }
    }
    return records;
}

// Where the columns the tops need are in each record.
struct TopsColumns {
    int Well = -1, Zone = -1, Top = -1, Base = -1;
};

TopsColumns ColumnsOf(const CsvRecord& header) {
    TopsColumns columns;
    for (std::size_t c = 0; c < header.Fields.size(); ++c) {
        const std::string name = AsciiLower(TrimBlanks(header.Fields[c]));
        for (auto [label, place] : {std::pair{"well", &columns.Well},
                                    {"zone", &columns.Zone},
                                    {"top", &columns.Top},
                                    {"base", &columns.Base}}) {
            if (name == label && *place < 0) {
                *place = static_cast<int>(c);
            }
        }
    }
    for (auto [label, place] :
         {std::pair{"well", columns.Well}, {"zone", columns.Zone}, {"top", columns.Top}}) {
        if (place < 0) {
            throw FileFormatError(header.Line,
                                  std::string("the header names no column \"") + label +
                                      "\": a tops file needs the columns well, zone and top "
                                      "(base is optional).");
        }
    }
    return columns;
}

// The field of a record in a column, or empty when the record is too short to have it.
std::string_view FieldAt(const CsvRecord& record, int column) {
    const auto c = static_cast<std::size_t>(column);
    return c < record.Fields.size() ? std::string_view(record.Fields[c]) : std::string_view();
}

double DepthOf(const CsvRecord& record, int column, const char* what) {
    const std::string_view text = FieldAt(record, column);
    if (text.empty()) {
        throw FileFormatError(record.Line, std::string("the row has no ") + what + ".");
    }
    long double value = 0;
    try {
        value = ParseNumber(text);
    } catch (const InvalidNumberError&) {
        value = std::numeric_limits<long double>::quiet_NaN();
    }
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<double>::max()) {
        throw FileFormatError(record.Line, std::string("the ") + what + " \"" + std::string(text) +
                                               "\" is not a number.");
    }
    return static_cast<double>(value);
}

// The key a well or zone name is told apart by.
std::string NameKey(std::string_view name) {
    return AsciiUpper(TrimBlanks(name));
}

// The value of a LAS ~Well item among a file's items ("" when absent). LAS 1.2 writers put the
// well's name where 2.0 has the description: an empty value takes the description.
std::string WellItemValue(const std::vector<std::string>& items, const char* mnemonic) {
    for (const std::string& line : items) {
        const std::optional<HeaderItem> item = ParseHeaderLine(line);
        if (item && AsciiUpper(item->Mnemonic) == mnemonic) {
            const std::string_view value = TrimBlanks(item->Value);
            return std::string(value.empty() ? TrimBlanks(item->Description) : value);
        }
    }
    return {};
}

} // namespace

FormationTops FormationTops::Parse(std::string_view text) {
    const std::vector<CsvRecord> records = CsvRecords(WithoutByteOrderMark(text));
    if (records.empty()) {
        throw FileFormatError(0, "The tops file is empty: it needs a header line naming the "
                                 "columns well, zone and top.");
    }
    const TopsColumns columns = ColumnsOf(records.front());
    FormationTops tops;
    std::map<std::string, std::size_t> wellIndex;
    std::unordered_set<std::string> zoneSeen;
    // Per well and zone, the line that lists it first; the well's key goes first, its length
    // before it, so that no two pairs of names make one key.
    std::unordered_map<std::string, int> zoneLines;
    zoneLines.reserve(records.size());
    zoneSeen.reserve(records.size());
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        const std::string_view well = FieldAt(record, columns.Well);
        const std::string_view zone = FieldAt(record, columns.Zone);
        if (well.empty()) {
            throw FileFormatError(record.Line, "the row has no well name.");
        }
        if (zone.empty()) {
            throw FileFormatError(record.Line, "the row has no zone name.");
        }
        ZoneTop entry{std::string(zone), DepthOf(record, columns.Top, "top"), std::nullopt,
                      record.Line};
        if (columns.Base >= 0 && !FieldAt(record, columns.Base).empty()) {
            entry.Base = DepthOf(record, columns.Base, "base");
            if (*entry.Base < entry.Top) {
                throw FileFormatError(record.Line, "the base " + std::string(FieldAt(
                                                                     record, columns.Base)) +
                                                       " lies above the top " +
                                                       std::string(FieldAt(record, columns.Top)) +
                                                       ".");
            }
        }
        const auto [place, isNew] = wellIndex.try_emplace(NameKey(well), tops.wells_.size());
        if (isNew) {
            tops.wells_.push_back({std::string(well), {}});
        }
        TopsWell& owner = tops.wells_[place->second];
        // Looked up, not searched: a tops table of one well with a million zones is read in
        // linear time.
        const std::string wellKey = NameKey(well);
        const auto [earlier, first] = zoneLines.try_emplace(
            std::to_string(wellKey.size()) + ':' + wellKey + NameKey(zone), record.Line);
        if (!first) {
            throw FileFormatError(record.Line,
                                  "the zone \"" + std::string(zone) + "\" of the well \"" +
                                      owner.Name + "\" is listed twice (first on line " +
                                      IntegerText(earlier->second) + ").");
        }
        if (zoneSeen.insert(NameKey(zone)).second) {
            tops.zoneNames_.emplace_back(zone);
        }
        owner.Zones.push_back(std::move(entry));
    }
    for (TopsWell& well : tops.wells_) {
        std::stable_sort(well.Zones.begin(), well.Zones.end(),
                         [](const ZoneTop& a, const ZoneTop& b) { return a.Top < b.Top; });
    }
    return tops;
}

FormationTops FormationTops::Read(const std::string& path) {
    const FileText file(path, FileText::Access::Whole);
    try {
        return Parse(file.View());
    } catch (const FileFormatError& error) {
        const std::string where =
            error.LineNumber() > 0 ? ", line " + IntegerText(error.LineNumber()) : "";
        throw FileFormatError(0, "The tops file \"" + path + "\"" + where + ": " + error.Detail());
    }
}

const TopsWell* FormationTops::Find(std::string_view wellName) const {
    const auto found = std::find_if(wells_.begin(), wells_.end(), [&](const TopsWell& well) {
        return SameTopsName(well.Name, wellName);
    });
    return found == wells_.end() ? nullptr : &*found;
}

const TopsWell* MatchTops(const FormationTops& tops, const OpenedLogFile& file,
                          std::string* matchedName) {
    const std::string names[] = {WellItemValue(file.WellItems, "WELL"),
                                 WellItemValue(file.WellItems, "UWI"),
                                 std::filesystem::path(file.Path).stem().string()};
    for (const std::string& name : names) {
        if (name.empty()) {
            continue;
        }
        if (const TopsWell* well = tops.Find(name)) {
            if (matchedName != nullptr) {
                *matchedName = well->Name;
            }
            return well;
        }
    }
    return nullptr;
}

std::vector<ZoneWindow> ZoneWindows(const TopsWell& well) {
    std::vector<ZoneWindow> windows;
    for (std::size_t z = 0; z < well.Zones.size(); ++z) {
        const ZoneTop& zone = well.Zones[z];
        windows.push_back({zone.Zone, zone.Top,
                           z + 1 < well.Zones.size() ? std::optional(well.Zones[z + 1].Top)
                                                     : zone.Base});
    }
    return windows;
}

bool SameTopsName(std::string_view a, std::string_view b) {
    return NameKey(a) == NameKey(b);
}

std::string FileNamePart(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string part;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            c == '-' || c == '_') {
            part += c;
        } else {
            part += '%';
            part += kHex[u >> 4];
            part += kHex[u & 15];
        }
    }
    return part;
}

} // namespace velkaro
