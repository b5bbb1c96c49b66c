#include "field/Tops.h"

#include "welllog/HeaderScan.h"
#include "welllog/NumberText.h"
#include "welllog/TextLines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

// The tops of an opened well: which well of the tops is the file's, why none is, and its zones
// in the unit of the well's depths.

namespace velkaro {

namespace {

// The international foot, exactly, as every log in feet is recorded.
constexpr double kMetresPerFoot = 0.3048;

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

// The names a file goes by among the tops, in the order they are tried: its WELL item, its UWI
// item, its name without folder and extension ("" for one it lacks).
std::array<std::string, 3> WellNamesOf(const OpenedLogFile& file) {
    return {WellItemValue(file.WellItems, "WELL"), WellItemValue(file.WellItems, "UWI"),
            std::filesystem::path(file.Path).stem().string()};
}

std::string Quoted(std::string_view name) {
    std::string quoted(1, '"');
    quoted.append(name).push_back('"');
    return quoted;
}

// A name's letters and digits alone, letters in one case: two names of one such key differ only
// in blanks and punctuation ("15/9-F-15C" and "15/9-F-15 C"). The bytes of letters beyond ASCII
// are kept as they are.
std::string LettersAndDigits(std::string_view name) {
    std::string key;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || u >= 0x80) {
            key += c;
        } else if (u >= 'a' && u <= 'z') {
            key += static_cast<char>(u - 'a' + 'A');
        }
    }
    return key;
}

// The first well of the tops whose name differs from `name` only in blanks and punctuation;
// null when none does, or `name` has no letter or digit.
const TopsWell* NearlyNamed(const FormationTops& tops, std::string_view name) {
    const std::string key = LettersAndDigits(name);
    if (key.empty()) {
        return nullptr;
    }
    const auto found =
        std::find_if(tops.Wells().begin(), tops.Wells().end(),
                     [&](const TopsWell& well) { return LettersAndDigits(well.Name) == key; });
    return found == tops.Wells().end() ? nullptr : &*found;
}

// The first few names the tops hold, and how many more: a field's tops may name hundreds.
std::string SomeWellNames(const FormationTops& tops) {
    constexpr std::size_t kShown = 5;
    const std::vector<TopsWell>& wells = tops.Wells();
    if (wells.empty()) {
        return "none";
    }
    std::string names;
    for (std::size_t w = 0; w < std::min(kShown, wells.size()); ++w) {
        names.append(w == 0 ? "" : ", ").append(Quoted(wells[w].Name));
    }
    if (wells.size() > kShown) {
        names += " and " + IntegerText(static_cast<std::int32_t>(wells.size() - kShown)) + " more";
    }
    return names;
}

LengthUnit OtherUnit(LengthUnit unit) {
    return unit == LengthUnit::Feet ? LengthUnit::Metres : LengthUnit::Feet;
}

// What the header says of the well's depth unit, for a warning that it is not known.
std::string DepthCurveUnit(const OpenedLogFile& file) {
    if (file.CurveLines.empty()) {
        return "the file has no depth curve";
    }
    const CurveItem& depth = file.CurveLines.front();
    return "the well's depth curve " + depth.Mnemonic +
           (depth.Unit.empty() ? " gives no unit" : " gives the unit " + Quoted(depth.Unit));
}

// The tops' zone depths: every top and every base.
std::vector<double> ZoneDepths(const TopsWell& well) {
    std::vector<double> depths;
    for (const ZoneTop& zone : well.Zones) {
        depths.push_back(zone.Top);
        if (zone.Base) {
            depths.push_back(*zone.Base);
        }
    }
    return depths;
}

// Tops without a unit of which every one lies outside the well's depths, and every one within
// them once converted between feet and metres, are most likely in the other unit: said, never
// acted on, since a top may lie outside a well's log for reasons of its own.
std::optional<std::string> UnitHint(const FormationTops& tops, const TopsWell& well,
                                    const OpenedLogFile& file, std::optional<LengthUnit> wellUnit) {
    if (!file.Top || !file.Bottom || well.Zones.empty()) {
        return std::nullopt;
    }
    const std::vector<double> depths = ZoneDepths(well);
    const auto inside = [&](double depth) { return depth >= *file.Top && depth <= *file.Bottom; };
    if (std::any_of(depths.begin(), depths.end(), inside)) {
        return std::nullopt;
    }
    const auto fits = [&](LengthUnit topsUnit) {
        return std::all_of(depths.begin(), depths.end(), [&](double depth) {
            return inside(ConvertedDepth(depth, topsUnit, OtherUnit(topsUnit)));
        });
    };
    const std::string outside = "The tops of well " + well.Name +
                                " all lie outside the well's depths, " +
                                GeneralText(*file.Top, kEditableDigits) + " to " +
                                GeneralText(*file.Bottom, kEditableDigits);
    if (wellUnit) {
        const LengthUnit likely = OtherUnit(*wellUnit);
        if (!fits(likely)) {
            return std::nullopt;
        }
        const std::string unit = LengthUnitText(likely);
        const TopsUnitSettingText setting = tops.UnitSetting().Text;
        return outside + " " + LengthUnitText(*wellUnit) + ", but would lie within them if they " +
               "were in " + unit + " and converted: if they are, give " + unit +
               " in a unit column of the tops file" +
               (setting != nullptr ? " or with " + setting(likely) : std::string()) + ".";
    }
    for (const LengthUnit likely : {LengthUnit::Metres, LengthUnit::Feet}) {
        if (fits(likely)) {
            return outside + ", but would lie within them if they were in " +
                   LengthUnitText(likely) + " and the well in " +
                   LengthUnitText(OtherUnit(likely)) + "; " + DepthCurveUnit(file) +
                   ", neither feet nor metres, so no unit given for the tops would convert them: "
                   "give them in the well's own depth unit.";
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<LengthUnit> LengthUnitOf(std::string_view text) {
    const std::string unit = AsciiUpper(TrimBlanks(text));
    if (unit == "F" || unit == "FT" || unit == "FEET") {
        return LengthUnit::Feet;
    }
    if (unit == "M" || unit == "METERS" || unit == "METRES") {
        return LengthUnit::Metres;
    }
    return std::nullopt;
}

const char* LengthUnitText(LengthUnit unit) {
    return unit == LengthUnit::Feet ? "FT" : "M";
}

double ConvertedDepth(double depth, LengthUnit from, LengthUnit to) {
    if (from == to) {
        return depth;
    }
    const double converted =
        from == LengthUnit::Feet ? depth * kMetresPerFoot : depth / kMetresPerFoot;
    // Beyond a billion of a unit (no depth of any well) a millionth is below the double's step.
    constexpr double kMillionths = 1e6;
    if (!(std::abs(converted) < 1e9)) {
        return converted;
    }
    return std::round(converted * kMillionths) / kMillionths;
}

const TopsWell* MatchTops(const FormationTops& tops, const OpenedLogFile& file,
                          std::string* matchedName) {
    for (const std::string& name : WellNamesOf(file)) {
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

std::string NoMatchingTopsMessage(const FormationTops& tops, const std::string& topsName,
                                  const OpenedLogFile& file) {
    const auto [well, uwi, fileName] = WellNamesOf(file);
    const auto item = [](const std::string& value) {
        return value.empty() ? std::string("(none)") : Quoted(value);
    };
    std::string message = "The tops file " + topsName + " has no well of this file's WELL item " +
                          item(well) + ", UWI item " + item(uwi) + " or file name " +
                          Quoted(fileName) + ".";
    for (const auto& [what, name] : {std::pair{"WELL", &well}, std::pair{"UWI", &uwi}}) {
        if (const TopsWell* near = NearlyNamed(tops, *name)) {
            message += " Did you mean " + Quoted(near->Name) + "? It differs from the " + what +
                       " item only in blanks or punctuation.";
            break;
        }
    }
    return message + " The tops file's wells: " + SomeWellNames(tops) + ".";
}

std::optional<LengthUnit> WellDepthUnit(const OpenedLogFile& file) {
    return file.CurveLines.empty() ? std::nullopt : LengthUnitOf(file.CurveLines.front().Unit);
}

std::optional<std::string> UnitHintWhereLogged(const FormationTops& tops, const TopsWell& well,
                                               const OpenedLogFile& file, double firstLogged,
                                               double lastLogged) {
    const std::optional<LengthUnit> wellUnit = WellDepthUnit(file);
    if (well.Unit || !wellUnit || well.Zones.empty()) {
        return std::nullopt;
    }
    const LengthUnit likely = OtherUnit(*wellUnit);
    const bool fits = std::all_of(well.Zones.begin(), well.Zones.end(), [&](const ZoneTop& zone) {
        const double top = ConvertedDepth(zone.Top, likely, *wellUnit);
        return top >= firstLogged && top <= lastLogged;
    });
    if (!fits) {
        return std::nullopt;
    }
    const std::string unit = LengthUnitText(likely);
    const TopsUnitSettingText setting = tops.UnitSetting().Text;
    return "No zone of well " + well.Name + " holds a valid Vp sample, and its tops have no "
           "unit: in " + unit + " and converted, every top would lie where the well's Vp is "
           "logged, " + GeneralText(firstLogged, kEditableDigits) + " to " +
           GeneralText(lastLogged, kEditableDigits) + " " + LengthUnitText(*wellUnit) +
           ". If the tops are in " + unit + ", give " + unit +
           " in a unit column of the tops file" +
           (setting != nullptr ? " or with " + setting(likely) : std::string()) + ".";
}

WellZoneWindows ZoneWindowsInWell(const FormationTops& tops, const TopsWell& well,
                                  const OpenedLogFile& file) {
    WellZoneWindows zones{ZoneWindows(well), {}};
    const std::optional<LengthUnit> wellUnit = WellDepthUnit(file);
    if (!well.Unit) {
        if (std::optional<std::string> hint = UnitHint(tops, well, file, wellUnit)) {
            zones.Warnings.push_back(std::move(*hint));
        }
        return zones;
    }
    const std::string topsUnit = LengthUnitText(*well.Unit);
    if (!wellUnit) {
        zones.Warnings.push_back("The tops of well " + well.Name + " are given in " + topsUnit +
                                 ", but " + DepthCurveUnit(file) +
                                 ", neither feet nor metres: the tops were taken as they are, "
                                 "in the well's own depth unit.");
        return zones;
    }
    if (*well.Unit == *wellUnit) {
        return zones;
    }
    for (ZoneWindow& zone : zones.Windows) {
        zone.Top = ConvertedDepth(zone.Top, *well.Unit, *wellUnit);
        if (zone.Bottom) {
            zone.Bottom = ConvertedDepth(*zone.Bottom, *well.Unit, *wellUnit);
        }
    }
    zones.Warnings.push_back("The tops of well " + well.Name + " are in " + topsUnit +
                             " and were converted to the well's depth unit " +
                             LengthUnitText(*wellUnit) + ".");
    return zones;
}

} // namespace velkaro
