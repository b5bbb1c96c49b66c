/*
 * Writes a well's report as text for a reader, as CSV and as JSON. The CSV and JSON forms walk the
 * neutral table and record made from the report by TableColumns, TableRows and RecordOf, so the
 * names and order of columns and fields are settled there and only their encoding here. WriteText
 * reads the report directly and lays out its own lines. Header and rows are separate calls and
 * must be given the same CsvColumns to line up.
 */
#include "cli/ReportText.h"

#include "eei/Analysis.h"
#include "welllog/NumberText.h"
#include "welllog/TextLines.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <ostream>
#include <type_traits>

namespace velkaro {

namespace {

// Calls itself for lists and named fields and ends at plain values, so the JSON nests as the
// record does: a field "a" holding a list of 1 and 2 becomes {"a":[1,2]}. The branches are chosen
// at compile time because each alternative allows different operations.
nlohmann::ordered_json JsonOf(const Record& record) {
    return std::visit(
        [](const auto& value) -> nlohmann::ordered_json {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, Record::List>) {
                nlohmann::ordered_json list = nlohmann::ordered_json::array();
                for (const Record& item : value) {
                    list.push_back(JsonOf(item));
                }
                return list;
            } else if constexpr (std::is_same_v<Value, Record::Fields>) {
                nlohmann::ordered_json object = nlohmann::ordered_json::object();
                // ordered_json keeps the fields in the order they are inserted; the plain json
                // type would sort them by name.
                for (const auto& [name, item] : value) {
                    object[name] = JsonOf(item);
                }
                return object;
            } else {
                return value;
            }
        },
        record.Value);
}

// Each get_if matches only the exact type the cell holds, so no value is converted from one kind
// to another. A cell that matches none of them becomes an empty field, and the caller still writes
// its comma.
std::string CsvText(const TableCell& cell) {
    if (const auto* whole = std::get_if<std::int64_t>(&cell)) {
        // Counts and angles of one well: they fit in 32 bits.
        return IntegerText(static_cast<std::int32_t>(*whole));
    }
    if (const auto* number = std::get_if<double>(&cell)) {
        return ExactText(*number);
    }
    if (const auto* text = std::get_if<std::string>(&cell)) {
        return CsvField(*text);
    }
    if (const auto* truth = std::get_if<bool>(&cell)) {
        return *truth ? "true" : "false";
    }
    return {};
}

// A target's strongest angle to 0.05 degrees, its intervals, Spearman's correlation there and
// the samples correlated, each line led by `lead` (a further target's name).
void WritePeakLines(const std::string& lead, const PeakEstimate& peak, std::ostream& out) {
    const NumberFormat plain = NumberFormat::Plain();
    out << lead << "strongest angle, finer:\tchi " << FixedText(peak.FineChi, 2) << "\t"
        << FixedText(peak.FineCorr, 4) << "\n";
    if (HasIntervals(peak)) {
        out << lead << "90 % interval:\tchi " << ChiIntervalText(peak, plain) << "\tr "
            << FixedText(peak.CorrLow, 4) << " to " << FixedText(peak.CorrHigh, 4) << "\t("
            << IntegerText(peak.Resamples) << " resamples of " << CountText(peak.Blocks, "block")
            << " of " << CountText(peak.BlockLength, "sample") << ")\n";
    }
    // Spearman's correlation is given at the whole angle peak.Chi, not at the finer angle printed
    // above, so the line names its own angle. A value that is not finite is printed as "none".
    out << lead << "rank correlation:\tSpearman "
        << (std::isfinite(peak.Spearman) ? FixedText(peak.Spearman, 4) : std::string("none"))
        << " at chi " << IntegerText(peak.Chi) << "\n"
        << lead << "correlated:\t" << CountText(peak.Pairs, "sample") << "\n";
}

} // namespace

// Needs at least one target, and a correlation curve in the first one, which is read without a
// check of its Error.
void WriteText(const WellReport& well, std::ostream& out) {
    out << well.File;
    if (well.Zoned) {
        out << "\tzone " << well.Zone << (well.Well.empty() ? "" : " of well ") << well.Well;
    }
    out << "\n";
    for (const std::string& line : well.Parameters) {
        out << line << "\n";
    }
    const TargetReport& target = well.Targets.front();
    const auto corrAt = [&](int chi) { return FixedText(target.ChiCorr[ChiIndex(chi)], 4); };
    const CorrelationAngles a = AnglesOf(target.ChiCorr);
    // Pooled wells have no common depth range, so the window's depths give way to a pointer to the
    // lines above; the sample count is printed in both cases.
    out << "K:\t" << GeneralText(well.K, 4) << (well.KGiven ? " (given)" : "") << "\n"
        << "window:\t"
        << (well.PooledWells.empty() ? GeneralText(well.TopDepth, kEditableDigits) + " to " +
                                           GeneralText(well.BottomDepth, kEditableDigits)
                                     : std::string("each well's own (above)"))
        << ", " << CountText(well.Samples, "sample") << "\n"
        << "highest correlation:\tchi " << IntegerText(a.best) << "\t" << corrAt(a.best) << "\n"
        << "lowest correlation:\tchi " << IntegerText(a.lowest) << "\t" << corrAt(a.lowest) << "\n"
        << "strongest correlation:\tchi " << IntegerText(a.peak) << "\t" << corrAt(a.peak) << "\n";
    WritePeakLines("", target.Peak, out);
    out << "selected chi:\t" << IntegerText(well.Chi) << "\t" << corrAt(well.Chi) << "\n";
    // A minimum above the maximum marks a range that runs through the ±90 end of the scale: Min 85
    // and Max -88 print as "85 to -88 across ±90".
    if (const std::optional<ChiSpread>& spread = target.WellsPeakChi) {
        out << "wells' strongest angles:\tmedian chi " << GeneralText(spread->Median, 4)
            << ", " << GeneralText(spread->Min, 4) << " to " << GeneralText(spread->Max, 4)
            << (spread->Min > spread->Max ? " across ±90" : "") << " over "
            << CountText(spread->Wells, "well") << "\n";
    }
    // Starts at 1 because the first target has been written above. A target with an error gets the
    // error on its line, and its curve is not read.
    for (std::size_t t = 1; t < well.Targets.size(); ++t) {
        const TargetReport& also = well.Targets[t];
        out << "further target " << also.Name << ":\t";
        if (!also.Error.empty()) {
            out << also.Error << "\n";
            continue;
        }
        const CorrelationAngles b = AnglesOf(also.ChiCorr);
        out << "strongest chi " << IntegerText(b.peak) << " " << FixedText(b.peakCorr, 4)
            << ", highest chi " << IntegerText(b.best) << " " << FixedText(b.bestCorr, 4)
            << ", lowest chi " << IntegerText(b.lowest) << " " << FixedText(b.lowestCorr, 4)
            << "\n";
        // The name leads each of these lines so that they cannot be taken for the first target's.
        WritePeakLines(also.Name + ", ", also.Peak, out);
    }
}

void WriteCsvHeader(std::ostream& out, CsvColumns columns) {
    const std::vector<std::string> names = TableColumns(columns);
    // The comma goes before every name but the first, so the line has no trailing comma, which a
    // reader would take for one more column.
    for (std::size_t i = 0; i < names.size(); ++i) {
        out << (i == 0 ? "" : ",") << names[i];
    }
    out << "\n";
}

void WriteCsvRows(const WellReport& well, std::ostream& out, CsvColumns columns) {
    for (const std::vector<TableCell>& row : TableRows(well, columns)) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            out << (i == 0 ? "" : ",") << CsvText(row[i]);
        }
        out << "\n";
    }
}

// The indent of -1 keeps the object on one line, and the false leaves characters beyond ASCII as
// UTF-8 instead of escaping them.
std::string JsonOf(const WellReport& well) {
    // A byte that is not UTF-8 after the Latin-1 reading cannot occur; should one slip through,
    // it is replaced rather than making the whole report unreadable.
    return JsonOf(RecordOf(well)).dump(-1, ' ', false,
                                       nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace velkaro
