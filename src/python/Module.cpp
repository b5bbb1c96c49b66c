// The core of velkaro for Python: the reader, the analysis of a well and of a field, and EEI at
// any angle, bound to the library the command line runs on (never to the command line). The
// keywords a notebook passes become the one settings value of the analysis here, each refusal
// naming the keyword; results come back as Python values and numpy arrays, never as text. The
// interpreter's lock is let go while files are read and angles scanned, so that threads reading
// wells side by side run side by side. The Python side (velkaro/__init__.py) adds only what a
// Python user expects: signatures, result objects, data frames.

#include "eei/Analysis.h"
#include "eei/ChiScan.h"
#include "eei/Settings.h"
#include "eei/VsEstimate.h"
#include "field/Field.h"
#include "lasexport/LasWriter.h"
#include "seismic/Projection.h"
#include "seismic/Segy.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"
#include "welllog/HeaderScan.h"
#include "welllog/LogFile.h"
#include "welllog/NumberText.h"
#include "welllog/TextLines.h"
#include "welllog/Workers.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace py = pybind11;

namespace velkaro {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Column = py::array_t<double, py::array::c_style | py::array::forcecast>;

// A keyword's value as the user wrote it, for a refusal: "chi=18.7".
std::string Given(const char* keyword, const py::handle& value) {
    return std::string(keyword) + "=" + py::repr(value).cast<std::string>();
}

[[noreturn]] void Refuse(const char* keyword, const py::handle& value, const std::string& why) {
    throw SettingsError(Given(keyword, value) + ": " + why);
}

// A file name as given, refused as Python's open() refuses it when it holds a null character:
// the system would read only the part before it, another file than the one named.
void RequireFileName(const char* keyword, const std::string& path) {
    if (!CanNameFile(path)) {
        Refuse(keyword, py::str(path), "expected a file name without a null character");
    }
}

// A whole number of Python's or numpy's (np.int64 is no int of Python's); a truth value is none.
bool IsInteger(const py::handle& value) {
    return (py::isinstance<py::int_>(value) && !py::isinstance<py::bool_>(value)) ||
           py::isinstance(value, py::module_::import("numpy").attr("integer"));
}

// A dict or any other mapping: iterated, it gives its keys alone, and its values would be passed
// over without a word.
bool IsMapping(const py::handle& value) {
    return py::isinstance(value, py::module_::import("collections.abc").attr("Mapping"));
}

// An IsInteger value as Python's int, of any size.
py::int_ WholeNumber(const py::handle& value) {
    PyObject* number = PyNumber_Index(value.ptr());
    if (number == nullptr) {
        throw py::error_already_set();
    }
    return py::reinterpret_steal<py::int_>(number);
}

// A number of numpy's or Python's, as a double; refused when it is not a number (a truth
// value is none).
double RealOf(const char* keyword, const py::handle& value) {
    if (py::isinstance<py::bool_>(value) || !py::hasattr(value, "__float__")) {
        Refuse(keyword, value, "expected a number");
    }
    return value.cast<double>();
}

// A curve: a name (a LAS mnemonic or an export column, any case), a column number (an int),
// or a list of names tried in order in each well. A string is always one name, whatever it
// holds: "4" is a curve called 4, never column 4.
CurveChoice CurveOf(const char* keyword, const py::handle& value) {
    if (py::isinstance<py::str>(value)) {
        std::string name = value.cast<std::string>();
        if (name.empty()) {
            Refuse(keyword, value, "expected a curve's name, not an empty text");
        }
        return CurveChoice::NamesFirstOf({std::move(name)});
    }
    if (IsInteger(value)) {
        const py::int_ column = WholeNumber(value);
        if (column < py::int_(0) || column > py::int_(std::numeric_limits<int>::max())) {
            Refuse(keyword, value, "a column number counts from 0");
        }
        return CurveChoice::AtColumn(column.cast<int>());
    }
    if (py::isinstance<py::list>(value) || py::isinstance<py::tuple>(value)) {
        std::vector<std::string> names;
        for (const py::handle item : value) {
            if (!py::isinstance<py::str>(item) || item.cast<std::string>().empty()) {
                Refuse(keyword, value, "expected curve names tried in order, each a text");
            }
            names.push_back(item.cast<std::string>());
        }
        if (names.empty()) {
            Refuse(keyword, value, "expected at least one curve name");
        }
        return CurveChoice::NamesFirstOf(std::move(names));
    }
    Refuse(keyword, value, "expected a curve's name, a column number or a list of names");
}

std::optional<double> DepthOf(const char* keyword, const py::handle& value) {
    if (value.is_none()) {
        return std::nullopt;
    }
    const double depth = RealOf(keyword, value);
    if (!std::isfinite(depth)) {
        Refuse(keyword, value, "expected a finite depth");
    }
    return depth;
}

VelocityConversion ConversionOf(const char* keyword, const py::handle& value) {
    VelocityConversion conversion = VelocityConversion::FromHeader;
    if (!py::isinstance<py::str>(value) || !ReadConversion(value.cast<std::string>(), conversion)) {
        Refuse(keyword, value,
               "expected \"auto\", \"none\", or \"FROM:TO\" with FROM one of us/ft, us/m, ft/s, "
               "km/s, m/s and TO one of m/s, ft/s");
    }
    return conversion;
}

std::optional<NormConstants> NormsOf(const py::handle& value) {
    if (value.is_none()) {
        return std::nullopt;
    }
    if (IsMapping(value)) {
        // result.constants is a dict: its keys are no constants.
        Refuse("norms", value, "expected three numbers, (vp0, vs0, den0), not a dict");
    }
    std::vector<double> constants;
    std::vector<py::object> given;
    if (!py::isinstance<py::str>(value) && py::hasattr(value, "__iter__")) {
        for (const py::handle item : value) {
            constants.push_back(RealOf("norms", item));
            given.push_back(py::reinterpret_borrow<py::object>(item));
        }
    }
    if (constants.size() != 3) {
        Refuse("norms", value, "expected three numbers, (vp0, vs0, den0)");
    }
    for (std::size_t i = 0; i < constants.size(); ++i) {
        if (!IsNormConstant(constants[i])) {
            // As the user wrote it: nan, not the program's own text of it.
            Refuse("norms", value,
                   py::repr(given[i]).cast<std::string>() + " is not a positive number");
        }
    }
    return NormConstants{constants[0], constants[1], constants[2]};
}

std::optional<double> KOf(const py::handle& value) {
    if (value.is_none()) {
        return std::nullopt;
    }
    const double k = RealOf("k", value);
    if (!IsKConstant(k)) {
        Refuse("k", value, "expected a number of 0 or more");
    }
    return k;
}

// A whole number from `least` to `most`: an int, or a float with nothing after the point.
long long WholeOf(const char* keyword, const py::handle& value, long double least,
                  long double most, const char* expected) {
    long double number = 0;
    if (IsInteger(value)) {
        number = WholeNumber(value).cast<long double>();
    } else if (py::isinstance<py::float_>(value) && std::isfinite(value.cast<double>())) {
        number = value.cast<double>();
    } else {
        Refuse(keyword, value, std::string("expected a whole number ") + expected);
    }
    if (std::floor(number) != number || number < least || number > most) {
        Refuse(keyword, value, std::string("expected a whole number ") + expected);
    }
    return static_cast<long long>(number);
}

std::uint64_t SeedOf(const py::handle& value) {
    if (!IsInteger(value) || WholeNumber(value) < py::int_(0)) {
        Refuse("seed", value, "expected a whole number of 0 or more");
    }
    try {
        return WholeNumber(value).cast<unsigned long long>();
    } catch (const py::cast_error&) {
        Refuse("seed", value, "expected a whole number below 2**64");
    }
}

// Vs estimated from Vp, vs_from="mudrock" ... "gc-mix:VSH": the relation as the command line
// reads it; the mix's shale volume is one curve's name, as every curve given as a text is here.
std::optional<VsFromVp> VsFromOf(const py::handle& value) {
    if (value.is_none()) {
        return std::nullopt;
    }
    std::string shale;
    const std::optional<VsRelation> relation =
        py::isinstance<py::str>(value) ? ReadVsRelation(value.cast<std::string>(), shale)
                                       : std::nullopt;
    if (!relation) {
        Refuse("vs_from", value, "expected " + VsRelationChoices());
    }
    VsFromVp from;
    from.Relation = *relation;
    if (!shale.empty()) {
        from.Shale = CurveChoice::NamesFirstOf({std::move(shale)});
    }
    return from;
}

// Every keyword of an analysis into the one settings value.
AnalysisSettings SettingsOf(const py::dict& given) {
    AnalysisSettings settings;
    for (const auto& [key, value] : given) {
        const std::string name = key.cast<std::string>();
        if (name == "vp") {
            settings.Vp = CurveOf("vp", value);
        } else if (name == "vs") {
            // None with vs_from: every well takes the estimate.
            settings.Vs = value.is_none() ? CurveChoice() : CurveOf("vs", value);
        } else if (name == "vs_from") {
            settings.VsFrom = VsFromOf(value);
        } else if (name == "den") {
            settings.Den = CurveOf("den", value);
        } else if (name == "target") {
            settings.Target = CurveOf("target", value);
        } else if (name == "color") {
            settings.Color = value.is_none() ? CurveChoice() : CurveOf("color", value);
        } else if (name == "also_targets") {
            // One text is one further target, never a list of its letters; a dict of arrays
            // by name is analyse_arrays' own, and a file's further targets are its curves.
            if (IsMapping(value)) {
                Refuse("also_targets", value,
                       "expected a curve's name, a column number or a list of them, not a dict");
            }
            if (py::isinstance<py::str>(value) || IsInteger(value)) {
                settings.AlsoTargets.push_back(CurveOf("also_targets", value));
            } else {
                for (const py::handle target : value) {
                    settings.AlsoTargets.push_back(CurveOf("also_targets", target));
                }
            }
        } else if (name == "top") {
            settings.Top = DepthOf("top", value);
        } else if (name == "bottom") {
            settings.Bottom = DepthOf("bottom", value);
        } else if (name == "vp_unit") {
            settings.VpUnit = ConversionOf("vp_unit", value);
        } else if (name == "vs_unit") {
            settings.VsUnit = ConversionOf("vs_unit", value);
        } else if (name == "range_check") {
            if (!py::isinstance<py::bool_>(value)) {
                Refuse("range_check", value, "expected True or False");
            }
            settings.RangeCheck = value.cast<bool>();
        } else if (name == "chi") {
            if (!value.is_none()) {
                settings.Chi = static_cast<int>(
                    WholeOf("chi", value, kChiMin, kChiMax, "from -90 to 90"));
            }
        } else if (name == "k") {
            settings.Scan.K = KOf(value);
        } else if (name == "norms") {
            settings.Scan.Norms = NormsOf(value);
        } else if (name == "resamples") {
            settings.Scan.Resamples = static_cast<int>(
                WholeOf("resamples", value, 0, kMostResamples,
                        ("from 0 to " + std::to_string(kMostResamples)).c_str()));
        } else if (name == "seed") {
            if (!value.is_none()) {
                settings.Scan.Seed = SeedOf(value);
            }
        } else {
            throw SettingsError("an analysis has no setting " + name);
        }
    }
    return settings;
}

std::optional<LogFileFormat> FormatOf(const std::optional<std::string>& format) {
    if (!format) {
        return std::nullopt;
    }
    const std::optional<LogFileFormat> named = LogFileFormatNamed(*format);
    if (!named) {
        throw SettingsError("format=" + py::repr(py::str(*format)).cast<std::string>() +
                            ": expected \"las\" or \"export\"");
    }
    return named;
}

// The ~Well items as mnemonic and value text; the depth range, step and null marker that
// opening the file took out of them are put back as it read them. Opening keeps the range as
// the window's, the smaller depth first; STRT is the first record's depth, so a log recorded
// upwards starts at the bottom of that range.
py::dict WellItems(const OpenedLogFile& file, bool recordedUpwards) {
    py::dict items;
    const auto put = [&](const char* mnemonic, const std::optional<double>& value) {
        if (value) {
            items[mnemonic] = ExactText(*value);
        }
    };
    if (file.Format == LogFileFormat::Las) {
        const std::optional<long double>& first = recordedUpwards ? file.Bottom : file.Top;
        const std::optional<long double>& last = recordedUpwards ? file.Top : file.Bottom;
        put("STRT", first ? std::optional(static_cast<double>(*first)) : std::nullopt);
        put("STOP", last ? std::optional(static_cast<double>(*last)) : std::nullopt);
        put("STEP", file.DepthStep);
        put("NULL", file.NullValue);
    }
    for (const std::string& line : file.WellItems) {
        if (const std::optional<HeaderItem> item = ParseHeaderLine(line)) {
            items[py::str(AsUtf8(item->Mnemonic))] = AsUtf8(TrimBlanks(item->Value));
        }
    }
    return items;
}

// A file read whole: its header as lists and its data as one float64 array of (samples,
// curves), column-major, nulls as NaN. Each curve is copied into its column and given back at
// once, so that the reader's curves and the array are never both held whole. The depth is
// copied as read even where it equals the null marker: the reader has checked that it runs in
// order, and the analysis takes it as a depth.
py::tuple ReadLog(const std::string& path, const std::optional<std::string>& format) {
    RequireFileName("path", path);
    const std::optional<LogFileFormat> chosen = FormatOf(format);
    OpenedLogFile file;
    LogData data;
    std::vector<std::string> readNotes;
    {
        const py::gil_scoped_release free;
        file = OpenWellLogFile(path, chosen);
        LogRead read = ReadLogFile(file);
        data = std::move(read.Data);
        readNotes = std::move(read.Notes);
    }
    const std::size_t curves = data.Curves.size();
    const std::size_t samples = curves == 0 ? 0 : data.Curves[0].size();
    py::array_t<double, py::array::f_style> array({samples, curves});
    double* out = array.mutable_data();
    {
        const py::gil_scoped_release free;
        const double null = file.NullValue;
        // The curves shared out among the cores: the copy is a pass over memory the size of the
        // data, which one core does not saturate.
        const auto workers = static_cast<unsigned>(
            std::max<std::size_t>(1, std::min<std::size_t>(CoreCount(), curves)));
        RunWorkers(workers, [&](unsigned worker) {
            for (std::size_t c = worker; c < curves; c += workers) {
                SampleVector& curve = data.Curves[c];
                double* column = out + c * samples;
                for (std::size_t j = 0; j < samples; ++j) {
                    const double v = curve[j];
                    column[j] = v == null && c != 0 ? kNaN : v;
                }
                SampleVector().swap(curve);
            }
        });
    }
    py::list names, units, descriptions;
    for (const CurveItem& curve : file.CurveLines) {
        names.append(AsUtf8(curve.Mnemonic));
        units.append(AsUtf8(curve.Unit));
        descriptions.append(AsUtf8(curve.Description));
    }
    py::list warnings;
    for (const std::string& warning : file.Warnings) {
        warnings.append(AsUtf8(warning));
    }
    for (const std::string& note : readNotes) {
        warnings.append(AsUtf8(note));
    }
    return py::make_tuple(names, units, descriptions, WellItems(file, data.Reversed),
                          file.NullValue, file.Format == LogFileFormat::Las ? "las" : "export",
                          array, warnings);
}

// A record of the report as Python values: the object velkaro-cli --json prints, without
// passing through text.
py::object PythonOf(const Record& record) {
    return std::visit(
        [](const auto& value) -> py::object {
            using Value = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, std::nullptr_t>) {
                return py::none();
            } else if constexpr (std::is_same_v<Value, Record::List>) {
                py::list list;
                for (const Record& item : value) {
                    list.append(PythonOf(item));
                }
                return list;
            } else if constexpr (std::is_same_v<Value, Record::Fields>) {
                py::dict object;
                for (const auto& [name, item] : value) {
                    object[py::str(name)] = PythonOf(item);
                }
                return object;
            } else {
                return py::cast(value);
            }
        },
        record.Value);
}

// One well's analysis held for Python: its report, and its data for writing its LAS file.
class Analysis {
public:
    explicit Analysis(WellAnalysis analysis)
        : analysis_(std::make_shared<WellAnalysis>(std::move(analysis))) {}
    py::object Report() const { return PythonOf(RecordOf(analysis_->Report)); }
    // The LAS file --las writes: the window's curves with EEI at `chi` (the selected angle when
    // none is given), never over the file analysed.
    void WriteLas(const std::string& path, const py::object& chi) const {
        const int angle =
            chi.is_none() ? analysis_->Report.Chi
                          : static_cast<int>(WholeOf("chi", chi, kChiMin, kChiMax,
                                                     "from -90 to 90"));
        RequireFileName("path", path);
        const py::gil_scoped_release free;
        RefuseToReplaceInput(path, {analysis_->Outcome.Source.Path});
        WriteWholeFile(path, LasFileText(analysis_->Outcome, angle));
    }

private:
    std::shared_ptr<const WellAnalysis> analysis_;
};

Analysis Analyse(const std::string& path, const std::optional<std::string>& format,
                 const py::dict& keywords) {
    RequireFileName("path", path);
    const AnalysisSettings settings = SettingsOf(keywords);
    const std::optional<LogFileFormat> chosen = FormatOf(format);
    const py::gil_scoped_release free;
    return Analysis(AnalyseWell(path, chosen, settings));
}

// Arrays analysed as the curves of a LAS file of those names and units (see AnalyseArrays):
// depth first, NaN for an absent value; `roles` names the array of each log by its part ("vp",
// "vs", "den", "target", "color"), `alsoTargets` the further targets' arrays.
Analysis AnalyseArraysOf(const std::vector<Column>& columns, const std::vector<std::string>& names,
                         const std::vector<std::string>& units,
                         const std::map<std::string, int>& roles,
                         const std::vector<int>& alsoTargets, const py::dict& keywords) {
    if (columns.empty() || names.size() != columns.size() || units.size() != columns.size()) {
        throw SettingsError("expected a name and a unit for each array");
    }
    std::vector<LogArray> arrays;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].ndim() != 1) {
            throw ArrayShapeError(static_cast<std::size_t>(columns[0].size()));
        }
        arrays.push_back({{columns[c].data(), static_cast<std::size_t>(columns[c].size())},
                          names[c], units[c]});
    }
    ArrayRoles parts;
    parts.AlsoTargets = alsoTargets;
    const std::map<std::string, int*> known{{"vp", &parts.Vp},     {"vs", &parts.Vs},
                                            {"den", &parts.Den},   {"target", &parts.Target},
                                            {"color", &parts.Color}};
    for (const auto& [role, array] : roles) {
        const auto found = known.find(role);
        if (found == known.end()) {
            throw SettingsError("an array has no part " + role);
        }
        *found->second = array;
    }
    const AnalysisSettings settings = SettingsOf(keywords);
    const py::gil_scoped_release free;
    return Analysis(AnalyseArrays(arrays, parts, settings));
}

py::object PythonOf(const TableCell& cell) {
    if (const auto* whole = std::get_if<std::int64_t>(&cell)) {
        return py::int_(*whole);
    }
    if (const auto* number = std::get_if<double>(&cell)) {
        return py::float_(*number);
    }
    if (const auto* truth = std::get_if<bool>(&cell)) {
        return py::bool_(*truth);
    }
    // An empty text is an empty field of the CSV, as none is.
    if (const auto* text = std::get_if<std::string>(&cell); text != nullptr && !text->empty()) {
        return py::str(AsUtf8(*text));
    }
    return py::none();
}

// The unit of every top, tops_unit= (none: the tops file's unit column, else each well's own).
TopsUnitSetting TopsUnitOf(const std::optional<std::string>& topsUnit) {
    TopsUnitSetting unit;
    unit.Text = [](LengthUnit given) {
        return std::string("tops_unit='") + LengthUnitText(given) + "'";
    };
    if (topsUnit) {
        unit.Unit = LengthUnitOf(*topsUnit);
        if (!unit.Unit) {
            Refuse("tops_unit", py::str(*topsUnit), "expected 'M' (metres) or 'FT' (feet)");
        }
    }
    return unit;
}

// The field's table, as velkaro-cli --csv gives it: the column names and the rows, each a list
// of Python values (None where the CSV field is empty).
py::tuple AnalyseField(const std::vector<std::string>& paths,
                       const std::optional<std::string>& format, const py::dict& keywords,
                       const std::optional<std::string>& tops,
                       const std::vector<std::string>& zones, bool pool, bool normFromWells,
                       const std::optional<std::string>& topsUnit) {
    if (paths.empty()) {
        throw SettingsError("paths=[]: expected at least one well");
    }
    for (const std::string& path : paths) {
        RequireFileName("paths", path);
    }
    if (tops) {
        RequireFileName("tops", *tops);
    }
    if (!tops && (!zones.empty() || pool || topsUnit)) {
        const std::string given = !zones.empty() ? "zones"
                                  : pool         ? "pool=True"
                                                 : Given("tops_unit", py::cast(*topsUnit));
        throw SettingsError(given + ": zones come from formation tops; give tops= as well");
    }
    const TopsUnitSetting unit = TopsUnitOf(topsUnit);
    if (normFromWells && keywords.contains("norms") && !keywords["norms"].is_none()) {
        throw SettingsError("norms and norm_from_wells=True: choose one");
    }
    FieldRequest request;
    request.Files = paths;
    request.Format = FormatOf(format);
    request.Settings = SettingsOf(keywords);
    request.NormFromWells = normFromWells;
    request.Pool = pool;
    std::vector<std::vector<TableCell>> rows;
    const CsvColumns columns{tops.has_value(), pool};
    const std::string zonesGiven = Given("zones", py::cast(zones));
    {
        const py::gil_scoped_release free;
        if (tops) {
            try {
                request.Zones = ChooseZones(FormationTops::Read(*tops, unit), *tops, zones);
            } catch (const UnknownZoneError& unknown) {
                throw SettingsError(zonesGiven + ": " + unknown.what());
            }
        }
        FieldRun run(std::move(request));
        const auto take = [&](const WellReport& row) {
            for (std::vector<TableCell>& cells : TableRows(row, columns)) {
                rows.push_back(std::move(cells));
            }
        };
        while (const std::optional<FieldWell> well = run.NextWell()) {
            std::for_each(well->Rows.begin(), well->Rows.end(), take);
        }
        while (const std::optional<WellReport> pooled = run.NextPooled()) {
            take(*pooled);
        }
    }
    py::list table;
    for (const std::vector<TableCell>& row : rows) {
        py::list values;
        for (const TableCell& cell : row) {
            values.append(PythonOf(cell));
        }
        table.append(values);
    }
    return py::make_tuple(py::cast(TableColumns(columns)), table);
}

// EEI of every sample at each angle of `chis`, one row per angle (see EEIOfLogs): the keywords
// checked here, the logs computed by the core.
py::array_t<double> EEI(const Column& vp, const Column& vs, const Column& den, const Column& chis,
                        const py::object& norms, const py::object& k) {
    const auto n = static_cast<std::size_t>(vp.size());
    if (vp.ndim() != 1 || static_cast<std::size_t>(vs.size()) != n ||
        static_cast<std::size_t>(den.size()) != n || vs.ndim() != 1 || den.ndim() != 1) {
        throw SettingsError("vp, vs and den must be one-dimensional arrays of one length");
    }
    const std::optional<NormConstants> givenNorms = NormsOf(norms);
    const std::optional<double> givenK = KOf(k);
    const auto angles = static_cast<std::size_t>(chis.size());
    py::array_t<double> out({angles, n});
    double* rows = out.mutable_data();
    const py::gil_scoped_release free;
    EEIOfLogs({vp.data(), n}, {vs.data(), n}, {den.data(), n}, {chis.data(), angles}, givenNorms,
              givenK, rows);
    return out;
}

// Whether two arrays have one shape.
bool SameShape(const py::array& a, const py::array& b) {
    return a.ndim() == b.ndim() && std::equal(a.shape(), a.shape() + a.ndim(), b.shape());
}

// R(chi) of every sample of two arrays of one shape and type (float32 or float64), in that type.
template <typename T>
py::array_t<T> ProjectArrays(const py::array_t<T, py::array::c_style | py::array::forcecast>& p,
                             const py::array_t<T, py::array::c_style | py::array::forcecast>& g,
                             double chi) {
    if (!SameShape(p, g)) {
        throw SettingsError("intercept and gradient must have one shape");
    }
    py::array_t<T> out(std::vector<py::ssize_t>(p.shape(), p.shape() + p.ndim()));
    const auto n = static_cast<std::size_t>(p.size());
    T* values = out.mutable_data();
    const py::gil_scoped_release free;
    ProjectSamples(std::span<const T>(p.data(), n), std::span<const T>(g.data(), n), chi,
                   std::span<T>(values, n));
    return out;
}

// The intercept and gradient of every sample of angle stacks of one shape and type.
template <typename T>
py::tuple FitArrays(const std::vector<py::array_t<T, py::array::c_style | py::array::forcecast>>& stacks,
                    const std::vector<double>& angles) {
    if (stacks.empty()) {
        throw SettingsError("no angle stacks given");
    }
    const auto& first = stacks.front();
    for (const auto& stack : stacks) {
        if (!SameShape(stack, first)) {
            throw SettingsError("the angle stacks must have one shape");
        }
    }
    const std::vector<py::ssize_t> shape(first.shape(), first.shape() + first.ndim());
    py::array_t<T> intercept(shape), gradient(shape);
    const auto n = static_cast<std::size_t>(first.size());
    std::vector<std::span<const T>> views;
    for (const auto& stack : stacks) {
        views.emplace_back(stack.data(), n);
    }
    T* a = intercept.mutable_data();
    T* b = gradient.mutable_data();
    {
        const py::gil_scoped_release free;
        FitInterceptGradient(views, angles, std::span<T>(a, n), std::span<T>(b, n));
    }
    return py::make_tuple(intercept, gradient);
}

// A message of the core as Python shows it. pybind11 makes Python text of a message as UTF-8
// and, where a refusal quotes a file's bytes that are not (a Latin-1 é of older logging
// software), loses the whole message; those bytes are shown escaped instead, "\xe9", as
// Python's "backslashreplace" shows them, and the rest of the message as it stands.
std::string ShownText(const std::string& message) {
    const py::object text = py::reinterpret_steal<py::object>(PyUnicode_DecodeUTF8(
        message.data(), static_cast<py::ssize_t>(message.size()), "backslashreplace"));
    if (!text) {
        throw py::error_already_set();
    }
    return text.cast<std::string>();
}

// A core error whose message is not UTF-8, thrown again of the same kind with its message as
// ShownText gives it, for the translators of its kind; any other error thrown again as it is.
// (A translator that throws hands what it throws to the translators registered before it.)
void RethrowShown(std::exception_ptr raised) {
    try {
        if (raised) {
            std::rethrow_exception(raised);
        }
    } catch (const VelkaroError& error) {
        const std::string shown = ShownText(error.what());
        if (shown == error.what()) {
            throw;
        }
        // The kinds Python tells apart, the most particular first.
        if (const auto* format = dynamic_cast<const FileFormatError*>(&error)) {
            throw FileFormatError(format->LineNumber(), ShownText(format->Detail()));
        }
        if (dynamic_cast<const AnalysisError*>(&error) != nullptr) {
            throw AnalysisError(shown);
        }
        if (dynamic_cast<const SettingsError*>(&error) != nullptr) {
            throw SettingsError(shown);
        }
        if (dynamic_cast<const IoError*>(&error) != nullptr) {
            throw IoError(shown);
        }
        throw VelkaroError(shown);
    }
}

// Traces from..to-1 of a SEG-Y file as float32 [traces, samples], with its headers' figures.
py::tuple ReadSegy(const std::string& path, std::uint64_t from, std::optional<std::uint64_t> to) {
    SegyReader reader(path);
    const SegyLayout& layout = reader.Layout();
    const std::uint64_t end = std::min(to.value_or(layout.TraceCount), layout.TraceCount);
    const std::uint64_t count = end > from ? end - from : 0;
    const auto samples = static_cast<std::uint64_t>(layout.SamplesPerTrace);
    py::array_t<float> traces({static_cast<py::ssize_t>(count), static_cast<py::ssize_t>(samples)});
    py::array_t<std::int32_t> inlines(static_cast<py::ssize_t>(count));
    py::array_t<std::int32_t> crosslines(static_cast<py::ssize_t>(count));
    float* values = traces.mutable_data();
    std::int32_t* il = inlines.mutable_data();
    std::int32_t* xl = crosslines.mutable_data();
    {
        const py::gil_scoped_release free;
        std::vector<unsigned char> headers(count * kSegyTraceHeaderBytes);
        if (count > 0) {
            reader.Read(from, count, headers, std::span<float>(values, count * samples));
        }
        for (std::uint64_t t = 0; t < count; ++t) {
            const TracePlace place = PlaceOfTrace(headers, t);
            il[t] = place.Inline;
            xl[t] = place.Crossline;
        }
    }
    py::dict info;
    info["text"] = SegyTextAsAscii(layout);
    info["format"] = layout.Format == SegySampleFormat::Ibm ? "ibm" : "ieee";
    info["samples"] = layout.SamplesPerTrace;
    info["sample_interval_us"] = layout.SampleIntervalMicroseconds;
    info["trace_count"] = layout.TraceCount;
    info["inlines"] = inlines;
    info["crosslines"] = crosslines;
    return py::make_tuple(traces, info);
}

} // namespace
} // namespace velkaro

PYBIND11_MODULE(_velkaro, m) {
    using namespace velkaro;
    m.doc() = "The reader and the EEI analysis of velkaro (see the velkaro package).";
    m.attr("__version__") = VELKARO_VERSION;
    // A notebook's kernel ended (SIGTERM, SIGHUP) while it writes a file leaves no temporary
    // file behind; Ctrl+C stays Python's.
    RemoveTemporaryFilesOnSignals();
    // Every refusal of the core in its own words: velkaro.Error, a ValueError, or one of its
    // kinds; a file that cannot be read, an OSError. Translators registered later are tried
    // first, so the kinds come after their base.
    const auto error = py::register_exception<VelkaroError>(m, "Error", PyExc_ValueError);
    py::register_exception<FileFormatError>(m, "FileFormatError", error.ptr());
    py::register_exception<AnalysisError>(m, "AnalysisError", error.ptr());
    py::register_exception<SettingsError>(m, "SettingsError", error.ptr());
    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised) {
                std::rethrow_exception(raised);
            }
        } catch (const IoError& failure) {
            PyErr_SetString(PyExc_OSError, failure.what());
        }
    });
    // Registered last, so tried first: every message reaches the translators above as UTF-8.
    py::register_exception_translator(&RethrowShown);
    py::class_<Analysis>(m, "Analysis")
        .def("report", &Analysis::Report)
        .def("write_las", &Analysis::WriteLas, py::arg("path"), py::arg("chi") = py::none());
    m.def("read_log", &ReadLog, py::arg("path"), py::arg("format") = py::none());
    m.def("analyse", &Analyse, py::arg("path"), py::arg("format"), py::arg("settings"));
    m.def("analyse_arrays", &AnalyseArraysOf, py::arg("columns"), py::arg("names"),
          py::arg("units"), py::arg("roles"), py::arg("also_targets"), py::arg("settings"));
    m.def("analyse_field", &AnalyseField, py::arg("paths"), py::arg("format"), py::arg("settings"),
          py::arg("tops"), py::arg("zones"), py::arg("pool"), py::arg("norm_from_wells"),
          py::arg("tops_unit") = py::none());
    m.def("eei", &EEI, py::arg("vp"), py::arg("vs"), py::arg("den"), py::arg("chis"),
          py::arg("norms") = py::none(), py::arg("k") = py::none());
    m.def("project32", &ProjectArrays<float>, py::arg("intercept"), py::arg("gradient"),
          py::arg("chi"));
    m.def("project64", &ProjectArrays<double>, py::arg("intercept"), py::arg("gradient"),
          py::arg("chi"));
    m.def("fit32", &FitArrays<float>, py::arg("stacks"), py::arg("angles"));
    m.def("fit64", &FitArrays<double>, py::arg("stacks"), py::arg("angles"));
    m.def("read_segy", &ReadSegy, py::arg("path"), py::arg("start"), py::arg("stop"));
}
