#include "field/Tops.h"

#include "welllog/Errors.h"
#include "welllog/FileText.h"
#include "welllog/NumberParse.h"
#include "welllog/TextEncoding.h"
#include "welllog/TextLines.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>


namespace velkaro {

namespace {

// The most a tops file may hold. A field's tops, a few zones for each of some thousand wells,
// take kilobytes, and a layered model of a million zones in one well about 25 MB: a larger file
// is no tops table (a log or an archive chosen by mistake), refused before it is read.
constexpr std::uint64_t kMostTopsFileBytes = std::uint64_t{64} << 20;

// Refused as a file that cannot be read, as one that is not there or not a regular file is: the
// window, which loads the tops of the last session at its start, passes over such a file and says
// why once.
[[noreturn]] void RefuseOversized(const std::string& path, std::uint64_t bytes) {
    const auto text = [](std::uint64_t count) {
        return GeneralText(static_cast<double>(count), kEditableDigits);
    };
    throw IoError("Cannot read the tops file \"" + path + "\": it is " + text(bytes) +
                  " bytes long, and a tops file may hold at most " + text(kMostTopsFileBytes) +
                  " bytes (" + text(kMostTopsFileBytes >> 20) +
                  " MB), far more than the tops of any field take. Is it the tops file?");
}

// The length of the line end at `i` of the text, 0 when none is there: a line ends at LF, at CR,
// or at CR LF taken together, the line rule of every reader of this program (TextLines).
std::size_t LineEndLength(std::string_view text, std::size_t i) {
    if (text[i] == '\n') {
        return 1;
    }
    if (text[i] == '\r') {
        return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    }
    return 0;
}

// Reads CSV text record by record, as RFC 4180 writes it: fields separated by commas, a field in
// double quotes may hold commas, line breaks and doubled quotes. Blanks around an unquoted field
// and outside the quotes of a quoted one are dropped; blank lines are skipped. A field is a view
// into the text, copied only when its doubled quotes are undone, and a record's fields are kept
// in one array that every record reuses: a table of a million zones is read without an
// allocation per field or per row.
class CsvReader {
public:
    explicit CsvReader(std::string_view text) : text_(text) {}

    // Reads the next record, keeping its first `keep` fields (at least one); false at the end of
    // the text.
    bool Next(std::size_t keep) {
        while (pos_ < text_.size()) {
            recordLine_ = line_;
            count_ = 0;
            for (;;) {
                const std::string_view field = ReadField();
                if (count_ < keep) {
                    if (count_ < fields_.size()) {
                        fields_[count_] = field;
                    } else {
                        fields_.push_back(field);
                    }
                }
                ++count_;
                if (pos_ < text_.size() && text_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                if (pos_ < text_.size()) {
                    pos_ += LineEndLength(text_, pos_);
                    ++line_;
                }
                break;
            }
            if (count_ > 1 || !fields_[0].empty()) {
                return true;
            }
        }
        return false;
    }
    // The line the record starts on (a quoted line break makes a record span lines).
    int Line() const { return recordLine_; }
    // How many fields the record has, those not kept counted too.
    std::size_t Count() const { return count_; }
    // A kept field of the record; empty for one the record does not have.
    std::string_view Field(std::size_t column) const {
        return column < count_ && column < fields_.size() ? fields_[column] : std::string_view();
    }

private:
    [[noreturn]] void RefuseNul() const {
        throw FileFormatError(line_, "field " + IntegerText(static_cast<std::int32_t>(count_ + 1)) +
                                         " holds a NUL byte (character code 0), which no text "
                                         "holds: the file is damaged, or not a text file.");
    }

    std::string_view ReadField() {
        const std::size_t n = text_.size();
        while (pos_ < n && (text_[pos_] == ' ' || text_[pos_] == '\t')) {
            ++pos_;
        }
        if (pos_ < n && text_[pos_] == '"') {
            return ReadQuotedField();
        }
        const std::size_t start = pos_;
        for (; pos_ < n; ++pos_) {
            const char c = text_[pos_];
            if (c == ',' || c == '\n' || c == '\r') {
                break;
            }
            if (c == '\0') {
                RefuseNul();
            }
        }
        return TrimBlanks(text_.substr(start, pos_ - start));
    }

    std::string_view ReadQuotedField() {
        const std::size_t n = text_.size();
        const int opened = line_;
        std::size_t start = ++pos_;
        // Where the field's unquoted copy begins, once a doubled quote needs one.
        std::optional<std::size_t> copied;
        for (;;) {
            if (pos_ >= n) {
                throw FileFormatError(opened, "a quoted field is not closed.");
            }
            const char c = text_[pos_];
            if (c == '"' && pos_ + 1 < n && text_[pos_ + 1] == '"') {
                if (!copied) {
                    // Every copy is shorter than the text it comes from: reserved at once, the
                    // copies never move, and the views into them stay valid.
                    unquoted_.reserve(n);
                    copied = unquoted_.size();
                }
                unquoted_.append(text_.substr(start, pos_ + 1 - start));
                pos_ += 2;
                start = pos_;
            } else if (c == '"') {
                break;
            } else if (c == '\0') {
                RefuseNul();
            } else if (const std::size_t end = LineEndLength(text_, pos_); end > 0) {
                pos_ += end;
                ++line_;
            } else {
                ++pos_;
            }
        }
        std::string_view field = text_.substr(start, pos_ - start);
        if (copied) {
            unquoted_.append(field);
            field = std::string_view(unquoted_).substr(*copied);
        }
        ++pos_; // the closing quote
        while (pos_ < n && (text_[pos_] == ' ' || text_[pos_] == '\t')) {
            ++pos_;
        }
        if (pos_ < n && text_[pos_] == '\0') {
            RefuseNul();
        }
        if (pos_ < n && text_[pos_] != ',' && LineEndLength(text_, pos_) == 0) {
            throw FileFormatError(line_, "text follows the closing quote of a field.");
        }
        return field;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1; // the line of pos_
    int recordLine_ = 0;
    std::size_t count_ = 0;
    std::vector<std::string_view> fields_;
    std::string unquoted_;
};

// Where the columns the tops need are in each record.
struct TopsColumns {
    std::size_t Well = 0, Zone = 0, Top = 0;
    std::optional<std::size_t> Base, Unit;
};

TopsColumns ColumnsOf(const CsvReader& header) {
    std::optional<std::size_t> well, zone, top, base, unit;
    const std::pair<const char*, std::optional<std::size_t>*> labels[] = {
        {"well", &well}, {"zone", &zone}, {"top", &top}, {"base", &base}, {"unit", &unit}};
    for (std::size_t c = 0; c < header.Count(); ++c) {
        const std::string name = AsciiLower(TrimBlanks(header.Field(c)));
        for (const auto& [label, place] : labels) {
            if (name != label) {
                continue;
            }
            if (*place) {
                throw FileFormatError(header.Line(),
                                      std::string("the header names the column \"") + label +
                                          "\" twice (columns " +
                                          IntegerText(static_cast<std::int32_t>(**place + 1)) +
                                          " and " + IntegerText(static_cast<std::int32_t>(c + 1)) +
                                          "): which of them to read cannot be told.");
            }
            *place = c;
        }
    }
    for (const auto& [label, place] : labels) {
        if (!*place && place != &base && place != &unit) {
            throw FileFormatError(header.Line(),
                                  std::string("the header names no column \"") + label +
                                      "\": a tops file needs the columns well, zone and top "
                                      "(base and unit are optional).");
        }
    }
    return {*well, *zone, *top, base, unit};
}

// A depth of a row, read as the numbers of a well-log file's data are (ParseFileNumber; the
// caller holds round-to-nearest).
double DepthOf(std::string_view field, int line, const char* what) {
    if (field.empty()) {
        throw FileFormatError(line, std::string("the row has no ") + what + ".");
    }
    double value = 0;
    if (!ParseFileNumber(TrimBlanks(field), value)) {
        throw FileFormatError(line, std::string("the ") + what + " \"" + std::string(field) +
                                        "\" is not a number.");
    }
    return value;
}

// The unit of a row's depths: its own in the unit column, else the one given for the run. A
// row whose unit is not the run's is refused: which of the two is right cannot be told, and
// either way the zones would be a factor 3.28 off.
std::optional<LengthUnit> RowUnitOf(std::string_view field, int line,
                                    const TopsUnitSetting& setting) {
    if (field.empty()) {
        return setting.Unit;
    }
    const std::optional<LengthUnit> unit = LengthUnitOf(field);
    if (!unit) {
        throw FileFormatError(line, "the unit \"" + std::string(field) +
                                        "\" is no depth unit: write M (metres) or FT (feet).");
    }
    if (setting.Unit && *setting.Unit != *unit) {
        const std::string run = setting.Text != nullptr
                                    ? setting.Text(*setting.Unit)
                                    : std::string("the unit ") + LengthUnitText(*setting.Unit);
        throw FileFormatError(
            line, "the row gives its depths in " + std::string(field) + ", but " + run +
                      " gives every top in " + LengthUnitText(*setting.Unit) +
                      ": correct the row's unit, or leave out " + run + " to take the file's own.");
    }
    return unit;
}

// A letter as well and zone names are compared: a-z folded to upper case, the rest as it is.
char FoldedLetter(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Stafford's "Mix13" finaliser of a 64-bit hash (as in SplitMix64): every bit of the result
// depends on every bit given, so that the low bits, which place an entry in a table, do.
std::uint64_t Mixed(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

// A hash of a well or zone name that agrees with SameTopsName: FNV-1a over its folded letters,
// blanks around it aside.
std::uint32_t NameHash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : TrimBlanks(name)) {
        hash = (hash ^ static_cast<unsigned char>(FoldedLetter(c))) * 1099511628211u;
    }
    return static_cast<std::uint32_t>(Mixed(hash));
}

// Asks the processor to fetch memory that is about to be read. A read from memory far from the
// last ones (a slot of a table of a million names, a row taken in depth order from a file that
// lists them otherwise) costs as much as reading a whole row of the tops; asked for a few rows
// ahead, the reads overlap: a million zones of one well were read a third faster, and listed in
// shuffled order twice as fast (bench/tops-bench.py).
inline void FetchAhead(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// An open-addressing table of the numbers of entries the caller keeps (names, rows), found by a
// hash and an equality the caller gives: a million entries cost one array, not the million
// allocations of a node-based map, whose freeing took as long as reading the tops.
class EntryTable {
public:
    // The number of the entry of this hash that `same` accepts; when there is none, `next` is
    // entered and returned.
    template <typename Same>
    std::uint32_t FindOrAdd(std::uint32_t hash, std::uint32_t next, const Same& same) {
        if (2 * (entries_ + 1) > slots_.size()) {
            Grow();
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const std::uint64_t slot = slots_[i];
            if (slot == 0) {
                slots_[i] = std::uint64_t{hash} << 32 | (std::uint64_t{next} + 1);
                ++entries_;
                return next;
            }
            const auto number = static_cast<std::uint32_t>(slot) - 1;
            if (static_cast<std::uint32_t>(slot >> 32) == hash && same(number)) {
                return number;
            }
        }
    }

    // Asks for the slot where an entry of this hash is looked for first, ahead of looking.
    void FetchSlot(std::uint32_t hash) const {
        if (!slots_.empty()) {
            FetchAhead(&slots_[hash & (slots_.size() - 1)]);
        }
    }

private:
    // Twice the slots, each entry placed again by the hash its slot keeps.
    void Grow() {
        std::vector<std::uint64_t> old(std::max<std::size_t>(64, 2 * slots_.size()), 0);
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const std::uint64_t slot : old) {
            if (slot != 0) {
                std::size_t i = (slot >> 32) & mask;
                while (slots_[i] != 0) {
                    i = (i + 1) & mask;
                }
                slots_[i] = slot;
            }
        }
    }

    // Each slot holds an entry's hash in its high half and its number + 1 in its low; 0 is free.
    std::vector<std::uint64_t> slots_;
    std::size_t entries_ = 0;
};

// A row of the tops as read, before the rows are gathered by well and put in depth order.
struct TopsRow {
    std::string_view Well, Zone; // into the text read
    double Top = 0;
    std::optional<double> Base;
    std::optional<LengthUnit> Unit;
    int Line = 0;
    std::uint32_t WellHash = 0, ZoneHash = 0;
    std::uint32_t WellNumber = 0; // wells numbered in the order the file first lists them
    std::uint32_t ZoneNumber = 0; // zone names, likewise
};

// The rows of a tops file: each row checked on its own as it is read, then all of them against
// each other. Each well and zone name is numbered the first time it comes, and each zone is
// checked against the well's earlier ones by looking the pair of numbers up: the rows are read
// in time proportional to their number.
class TopsRows {
public:
    // Takes a row, refusing one that lacks a name or a depth, whose base is above its top, or
    // whose unit is none or not the one given for the run.
    void Add(const CsvReader& record, const TopsColumns& columns, const TopsUnitSetting& unit) {
        const int line = record.Line();
        TopsRow row;
        row.Line = line;
        row.Well = record.Field(columns.Well);
        row.Zone = record.Field(columns.Zone);
        // A quoted name keeps its blanks, but names are told apart without them: one of blanks
        // (or control characters) alone is no name.
        if (TrimBlanks(row.Well).empty()) {
            throw FileFormatError(line, "the row has no well name.");
        }
        if (TrimBlanks(row.Zone).empty()) {
            throw FileFormatError(line, "the row has no zone name.");
        }
        row.Top = DepthOf(record.Field(columns.Top), line, "top");
        const std::string_view base = columns.Base ? record.Field(*columns.Base) : "";
        if (!base.empty()) {
            row.Base = DepthOf(base, line, "base");
            if (*row.Base < row.Top) {
                throw FileFormatError(line, "the base " + std::string(base) +
                                                " lies above the top " +
                                                std::string(record.Field(columns.Top)) + ".");
            }
        }
        row.Unit = RowUnitOf(columns.Unit ? record.Field(*columns.Unit) : "", line, unit);
        row.WellHash = NameHash(row.Well);
        row.ZoneHash = NameHash(row.Zone);
        rows_.push_back(row);
    }

    // Numbers the wells and zones of the rows in the order the file lists them, refusing a zone
    // listed twice for a well and a well whose rows are in different units.
    void NumberNames() {
        constexpr std::size_t kAhead = 8;
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            if (r + kAhead < rows_.size()) {
                wells_.FetchSlot(rows_[r + kAhead].WellHash);
                zones_.FetchSlot(rows_[r + kAhead].ZoneHash);
            }
            TopsRow& row = rows_[r];
            row.WellNumber = Number(r, &TopsRow::Well, row.WellHash, wells_, wellRows_);
            row.ZoneNumber = Number(r, &TopsRow::Zone, row.ZoneHash, zones_, zoneRows_);
            if (const std::optional<int> earlier = EarlierLine(r)) {
                throw FileFormatError(row.Line,
                                      "the zone \"" + std::string(row.Zone) + "\" of the well \"" +
                                          std::string(rows_[wellRows_[row.WellNumber]].Well) +
                                          "\" is listed twice (first on line " +
                                          IntegerText(*earlier) + ").");
            }
            RefuseMixedUnits(row, rows_[wellRows_[row.WellNumber]]);
        }
    }

    // The wells in the order the file first lists them, each with its zones by depth; refuses
    // zones that overlap. After NumberNames.
    std::vector<TopsWell> Wells() const {
        // The rows of each well together, in the order the file lists them: counted, then placed.
        std::vector<std::size_t> start(wellRows_.size() + 1, 0);
        for (const TopsRow& row : rows_) {
            ++start[row.WellNumber + 1];
        }
        for (std::size_t w = 1; w < start.size(); ++w) {
            start[w] += start[w - 1];
        }
        // Each row's top beside its number, so that the sort reads its keys in order rather
        // than from rows all over memory; rows of one top stay in the order the file lists them.
        struct ByDepth {
            double Top;
            std::uint32_t Row;
            bool operator<(const ByDepth& other) const {
                return Top < other.Top || (Top == other.Top && Row < other.Row);
            }
        };
        std::vector<ByDepth> order(rows_.size());
        std::vector<std::size_t> place(start.begin(), start.end() - 1);
        for (std::uint32_t r = 0; r < rows_.size(); ++r) {
            order[place[rows_[r].WellNumber]++] = {rows_[r].Top, r};
        }
        std::vector<TopsWell> wells;
        wells.reserve(wellRows_.size());
        for (std::size_t w = 0; w < wellRows_.size(); ++w) {
            const auto first = order.begin() + static_cast<std::ptrdiff_t>(start[w]);
            const auto last = order.begin() + static_cast<std::ptrdiff_t>(start[w + 1]);
            // Tops are mostly exported in depth order already: then no sort.
            if (!std::is_sorted(first, last)) {
                std::sort(first, last);
            }
            TopsWell& well = wells.emplace_back();
            well.Name = std::string(rows_[wellRows_[w]].Well);
            well.Unit = rows_[wellRows_[w]].Unit; // every row's (RefuseMixedUnits)
            well.Zones.reserve(static_cast<std::size_t>(last - first));
            for (auto r = first; r != last; ++r) {
                constexpr std::ptrdiff_t kAhead = 16;
                if (last - r > kAhead) {
                    FetchAhead(&rows_[(r + kAhead)->Row]);
                    FetchAhead(rows_[(r + kAhead / 2)->Row].Zone.data());
                }
                const TopsRow& row = rows_[r->Row];
                if (r + 1 != last) {
                    RefuseOverlap(row, rows_[(r + 1)->Row]);
                }
                well.Zones.push_back({std::string(row.Zone), row.Top, row.Base, row.Line});
            }
        }
        return wells;
    }

    // Every zone name once, as the file first writes it. After NumberNames.
    std::vector<std::string> ZoneNames() const {
        std::vector<std::string> names;
        names.reserve(zoneRows_.size());
        for (const std::uint32_t r : zoneRows_) {
            names.emplace_back(rows_[r].Zone);
        }
        return names;
    }

private:
    // The number of row r's well or zone name (`name`, the field of either) among those of its
    // kind, `firstRows` holding the row that first lists each; a new number for a name not met.
    std::uint32_t Number(std::size_t r, std::string_view TopsRow::*name, std::uint32_t hash,
                         EntryTable& table, std::vector<std::uint32_t>& firstRows) {
        const auto next = static_cast<std::uint32_t>(firstRows.size());
        const std::uint32_t number = table.FindOrAdd(hash, next, [&](std::uint32_t n) {
            return SameTopsName(rows_[firstRows[n]].*name, rows_[r].*name);
        });
        if (number == next) {
            firstRows.push_back(static_cast<std::uint32_t>(r));
        }
        return number;
    }

    // The line that lists the zone of row r for its well before, if one does. A zone's first
    // listing answers for its own well; the pairs of well and zone are looked up only for the
    // zones listed before, so that a well of a million zones, each listed once, needs no table
    // of pairs.
    std::optional<int> EarlierLine(std::size_t r) {
        const TopsRow& row = rows_[r];
        const std::uint32_t firstRow = zoneRows_[row.ZoneNumber];
        if (firstRow == r) {
            return std::nullopt; // a zone not met before
        }
        const TopsRow& first = rows_[firstRow];
        if (first.WellNumber == row.WellNumber) {
            return first.Line;
        }
        const auto self = static_cast<std::uint32_t>(r);
        const std::uint32_t found = pairs_.FindOrAdd(
            static_cast<std::uint32_t>(Mixed(std::uint64_t{row.WellNumber} << 32 | row.ZoneNumber)),
            self, [&](std::uint32_t other) {
                return rows_[other].WellNumber == row.WellNumber &&
                       rows_[other].ZoneNumber == row.ZoneNumber;
            });
        return found == self ? std::nullopt : std::optional(rows_[found].Line);
    }

    // A well's zones are put in order by their depths and parted at their tops: depths in two
    // units cannot be, and a row without a unit among rows with one is as likely a slip.
    static void RefuseMixedUnits(const TopsRow& row, const TopsRow& first) {
        if (row.Unit == first.Unit) {
            return;
        }
        const auto unit = [](const TopsRow& r) {
            return r.Unit ? std::string("the unit ") + LengthUnitText(*r.Unit)
                          : std::string("no unit");
        };
        throw FileFormatError(row.Line, "the row of the well \"" + std::string(first.Well) +
                                            "\" gives " + unit(row) + ", but its row on line " +
                                            IntegerText(first.Line) + " gives " + unit(first) +
                                            ": give every top of a well in one unit.");
    }

    // A zone whose base lies below the next zone's top would put the depths between in two
    // zones: their samples would be analysed, pooled and counted in both.
    static void RefuseOverlap(const TopsRow& zone, const TopsRow& next) {
        if (!zone.Base || *zone.Base <= next.Top) {
            return;
        }
        const std::string top = GeneralText(next.Top, kEditableDigits);
        throw FileFormatError(
            zone.Line, "the zone \"" + std::string(zone.Zone) + "\" ends at its base " +
                           GeneralText(*zone.Base, kEditableDigits) + ", below the top " + top +
                           " of the next zone \"" + std::string(next.Zone) + "\" (line " +
                           IntegerText(next.Line) + "): a depth cannot lie in two zones. Give " +
                           "the base as " + top +
                           " or less, or leave it out to end the zone at the next zone's top.");
    }

    std::vector<TopsRow> rows_;
    // The row that first lists each well, and each zone name, by number.
    std::vector<std::uint32_t> wellRows_, zoneRows_;
    EntryTable wells_, zones_;
    EntryTable pairs_; // the rows of zones met before in another well
};

} // namespace

FormationTops FormationTops::Parse(std::string_view bytes, const TopsUnitSetting& unit) {
    // A tops table exported on Windows may be UTF-16, as a LAS file may: decoded the same way.
    const DecodedText decoded(bytes, DetectTextEncoding(bytes));
    CsvReader csv(WithoutByteOrderMark(decoded.View()));
    if (!csv.Next(std::numeric_limits<std::size_t>::max())) {
        throw FileFormatError(0, "The tops file is empty: it needs a header line naming the "
                                 "columns well, zone and top.");
    }
    const TopsColumns columns = ColumnsOf(csv);
    const std::size_t width = csv.Count();
    const RoundingToNearest nearest; // for the depths' reader
    TopsRows rows;
    while (csv.Next(width)) {
        if (csv.Count() > width) {
            throw FileFormatError(
                csv.Line(), "the row has " +
                                CountText(static_cast<std::int64_t>(csv.Count()), "field") +
                                ", but the header names " +
                                CountText(static_cast<std::int64_t>(width), "column") +
                                ": write a depth with a decimal point (1850.5, not 1850,5), and "
                                "put a name that holds a comma in double quotes.");
        }
        rows.Add(csv, columns, unit);
    }
    rows.NumberNames();
    FormationTops tops;
    tops.wells_ = rows.Wells();
    tops.zoneNames_ = rows.ZoneNames();
    tops.unitSetting_ = unit;
    return tops;
}

FormationTops FormationTops::Read(const std::string& path, const TopsUnitSetting& unit) {
    // Mapping the file reads none of it: its size is known before any byte is read.
    const FileText file(path, FileText::Access::Whole);
    if (file.View().size() > kMostTopsFileBytes) {
        RefuseOversized(path, file.View().size());
    }
    try {
        return file.WhileIntact([&](std::string_view text) { return Parse(text, unit); });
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

std::vector<ZoneWindow> ZoneWindows(const TopsWell& well) {
    std::vector<ZoneWindow> windows;
    windows.reserve(well.Zones.size());
    for (std::size_t z = 0; z < well.Zones.size(); ++z) {
        const ZoneTop& zone = well.Zones[z];
        const std::optional<double> nextTop =
            z + 1 < well.Zones.size() ? std::optional(well.Zones[z + 1].Top) : std::nullopt;
        windows.push_back({zone.Zone, zone.Top, zone.Base ? zone.Base : nextTop});
    }
    return windows;
}

std::string TopsNameKey(std::string_view name) {
    std::string key(TrimBlanks(name));
    std::transform(key.begin(), key.end(), key.begin(), FoldedLetter);
    return key;
}

bool SameTopsName(std::string_view a, std::string_view b) {
    a = TrimBlanks(a);
    b = TrimBlanks(b);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldedLetter(x) == FoldedLetter(y);
           });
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
