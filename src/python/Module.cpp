// The core of velkaro for Python: the reader and the analysis of velkaro-cli, reached from
// numpy. The Python side (velkaro/__init__.py) turns keyword arguments into the options of the
// command line and the JSON of an analysis into a dict; everything else happens here, with the
// interpreter's lock let go while files are read and angles scanned, so that threads reading
// wells side by side run side by side.

#include "cli/Cli.h"
#include "cli/CliOptions.h"
#include "eei/Analysis.h"
#include "eei/ChiScan.h"
#include "eei/EEIKernel.h"
#include "welllog/Errors.h"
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
#include <string>
#include <vector>

namespace py = pybind11;

namespace velkaro {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Column = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The description of a LAS curve line (after its first colon), or nothing.
std::string CurveDescription(const std::string& line, LogFileFormat format) {
    if (format != LogFileFormat::Las) {
        return {};
    }
    const std::optional<HeaderItem> item = ParseHeaderLine(line);
    return item ? std::string(TrimBlanks(item->Description)) : std::string();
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
py::tuple ReadLog(const std::string& path, std::optional<std::string> format) {
    std::optional<LogFileFormat> chosen;
    if (format) {
        const std::string name = AsciiLower(*format);
        if (name != "las" && name != "export") {
            throw UsageError("format=" + *format + ": expected \"las\" or \"export\"");
        }
        chosen = name == "las" ? LogFileFormat::Las : LogFileFormat::Export;
    }
    OpenedLogFile file;
    LogData data;
    {
        const py::gil_scoped_release free;
        file = OpenWellLogFile(path, chosen);
        data = ReadLogFile(file);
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
    for (std::size_t c = 0; c < file.CurveLines.size(); ++c) {
        const std::string& line = file.CurveLines[c];
        names.append(AsUtf8(CurveName(line, file.Format)));
        units.append(AsUtf8(CurveUnit(line, file.Format)));
        descriptions.append(AsUtf8(CurveDescription(line, file.Format)));
    }
    py::list warnings;
    for (const std::string& warning : file.Warnings) {
        warnings.append(AsUtf8(warning));
    }
    return py::make_tuple(names, units, descriptions, WellItems(file, data.Reversed),
                          file.NullValue, file.Format == LogFileFormat::Las ? "las" : "export",
                          array, warnings);
}

// The options of the command line from the Python side's texts, field by field.
Options OptionsOf(const std::map<std::string, std::string>& fields,
                  const std::vector<std::string>& alsoTargets) {
    Options options;
    const std::map<std::string, std::string Options::*> named = {
        {"vp", &Options::vp},         {"vs", &Options::vs},
        {"den", &Options::den},       {"target", &Options::target},
        {"color", &Options::color},   {"top", &Options::top},
        {"bottom", &Options::bottom}, {"vp_unit", &Options::vpUnit},
        {"vs_unit", &Options::vsUnit}, {"k", &Options::k},
        {"norms", &Options::norm},    {"resamples", &Options::resamples},
        {"seed", &Options::seed},     {"format", &Options::format},
        {"chi", &Options::chi}};
    for (const auto& [key, value] : fields) {
        if (key == "range_check") {
            options.noRangeCheck = value == "0";
            continue;
        }
        const auto field = named.find(key);
        if (field == named.end()) {
            throw UsageError("unknown option " + key);
        }
        options.*(field->second) = value;
    }
    options.alsoTargets = alsoTargets;
    options.json = true;
    return options;
}

std::string Analyse(const std::string& path, const std::map<std::string, std::string>& fields,
                    const std::vector<std::string>& alsoTargets) {
    Options options = OptionsOf(fields, alsoTargets);
    options.files = {path};
    const py::gil_scoped_release free;
    return AnalyseWellJson(options);
}

// A null marker none of the values takes, so that no value of the arrays is read as absent.
double FreeNullMarker(const std::vector<Column>& columns) {
    for (const double marker : {-999.25, -9999.0, -99999.0, -1e30}) {
        bool taken = false;
        for (const Column& column : columns) {
            const double* v = column.data();
            taken = taken || std::find(v, v + column.size(), marker) != v + column.size();
        }
        if (!taken) {
            return marker;
        }
    }
    throw AnalysisError("Every null marker this program knows is a value of the arrays.");
}

// Arrays analysed as the curves of a LAS file of those names and units: depth first, then the
// curves the options name, NaN for an absent value. Depths must be finite and run one way;
// decreasing depths are turned round, as the reader turns round a log recorded upwards.
std::string AnalyseArrays(const std::map<std::string, std::string>& fields,
                          const std::vector<std::string>& alsoTargets,
                          const std::vector<Column>& columns,
                          const std::vector<std::string>& names,
                          const std::vector<std::string>& units) {
    if (columns.empty() || names.size() != columns.size() || units.size() != columns.size()) {
        throw UsageError("expected a name and a unit for each array");
    }
    const std::size_t n = static_cast<std::size_t>(columns[0].size());
    for (const Column& column : columns) {
        if (column.ndim() != 1 || static_cast<std::size_t>(column.size()) != n) {
            throw UsageError("the arrays must be one-dimensional and of one length (the depth's, " +
                             std::to_string(n) + ")");
        }
    }
    Options options = OptionsOf(fields, alsoTargets);
    options.files = {"(arrays)"};
    OpenedLogFile file;
    file.Path = "(arrays)";
    file.Format = LogFileFormat::Las;
    file.NullValue = FreeNullMarker(columns);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        file.CurveLines.push_back(" " + names[c] + "." + units[c] + " : ");
    }
    LogData data;
    const py::gil_scoped_release free;
    const double* depth = columns[0].data();
    bool up = true, down = true;
    for (std::size_t j = 0; j < n; ++j) {
        if (!std::isfinite(depth[j])) {
            const char* value = std::isnan(depth[j]) ? "NaN" : depth[j] > 0 ? "inf" : "-inf";
            throw AnalysisError("The depth array holds " + std::string(value) + " at index " +
                                std::to_string(j) + ": every depth must be a number.");
        }
        if (j > 0) {
            up = up && depth[j] > depth[j - 1];
            down = down && depth[j] < depth[j - 1];
        }
    }
    if (!up && !down) {
        throw AnalysisError("The depths must all increase or all decrease, without repeats.");
    }
    data.Reversed = !up && n > 1;
    for (const Column& column : columns) {
        SampleVector curve(n);
        const double* v = column.data();
        for (std::size_t j = 0; j < n; ++j) {
            const double value = v[data.Reversed ? n - 1 - j : j];
            curve[j] = std::isnan(value) ? file.NullValue : value;
        }
        data.Curves.push_back(std::move(curve));
    }
    if (n > 0) {
        file.Top = data.Curves[0].front();
        file.Bottom = data.Curves[0].back();
    }
    return AnalyseDataJson(options, file, std::move(data));
}

// The mean of the positive, finite values of a log; NaN when there is none.
double MeanOfValid(const double* v, std::size_t n) {
    long double sum = 0;
    std::size_t count = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (v[j] > 0 && std::isfinite(v[j])) {
            sum += v[j];
            ++count;
        }
    }
    return count == 0 ? kNaN : static_cast<double>(sum / count);
}

// EEI of every sample at each angle of `chis`, one row per angle, NaN where Vp, Vs or density is
// absent or not positive. The constants default to those an analysis of the arrays would take:
// each log's mean over its valid samples, and K the mean of (Vs/Vp)^2 where both are valid.
py::array_t<double> EEI(const Column& vp, const Column& vs, const Column& den, const Column& chis,
                        std::optional<std::vector<double>> norms, std::optional<double> k) {
    const auto n = static_cast<std::size_t>(vp.size());
    if (vp.ndim() != 1 || static_cast<std::size_t>(vs.size()) != n ||
        static_cast<std::size_t>(den.size()) != n || vs.ndim() != 1 || den.ndim() != 1) {
        throw UsageError("vp, vs and den must be one-dimensional arrays of one length");
    }
    if (norms && norms->size() != 3) {
        throw UsageError("norms: expected three numbers, (vp0, vs0, den0)");
    }
    const std::size_t angles = static_cast<std::size_t>(chis.size());
    py::array_t<double> out({angles, n});
    double* rows = out.mutable_data();
    const double* chi = chis.data();
    const py::gil_scoped_release free;
    const double* a = vp.data();
    const double* b = vs.data();
    const double* c = den.data();
    const double vp0 = norms ? (*norms)[0] : MeanOfValid(a, n);
    const double vs0 = norms ? (*norms)[1] : MeanOfValid(b, n);
    const double den0 = norms ? (*norms)[2] : MeanOfValid(c, n);
    const auto valid = [](double v) { return v > 0 && std::isfinite(v); };
    double kValue = 0;
    if (k) {
        kValue = *k;
    } else {
        long double sum = 0;
        std::size_t count = 0;
        for (std::size_t j = 0; j < n; ++j) {
            if (valid(a[j]) && valid(b[j])) {
                sum += (static_cast<long double>(b[j]) / a[j]) * (static_cast<long double>(b[j]) / a[j]);
                ++count;
            }
        }
        kValue = count == 0 ? kNaN : static_cast<double>(sum / count);
    }
    for (const double constant : {vp0, vs0, den0, kValue}) {
        if (!std::isfinite(constant)) {
            throw AnalysisError("No sample has Vp, Vs and density all valid: the constants of "
                                "EEI cannot be taken from the logs.");
        }
    }
    std::vector<double> lnVp, lnVs, lnDen, eei;
    std::vector<std::size_t> where;
    for (std::size_t j = 0; j < n; ++j) {
        if (valid(a[j]) && valid(b[j]) && valid(c[j])) {
            lnVp.push_back(std::log(a[j] / vp0));
            lnVs.push_back(std::log(b[j] / vs0));
            lnDen.push_back(std::log(c[j] / den0));
            where.push_back(j);
        }
    }
    eei.resize(where.size());
    for (std::size_t i = 0; i < angles; ++i) {
        const EEIExponents e = ExponentsAt(chi[i], kValue);
        EEIRowKernel(lnVp.data(), lnVs.data(), lnDen.data(), where.size(), e.p, e.q, e.r,
                     vp0 * den0, eei.data());
        double* row = rows + i * n;
        std::fill(row, row + n, kNaN);
        for (std::size_t w = 0; w < where.size(); ++w) {
            row[where[w]] = eei[w];
        }
    }
    return out;
}

} // namespace
} // namespace velkaro

PYBIND11_MODULE(_velkaro, m) {
    using namespace velkaro;
    m.doc() = "The reader and the EEI analysis of velkaro (see the velkaro package).";
    // Every refusal of the core in its own words: velkaro.Error, a ValueError; a file that
    // cannot be read, an OSError. Translators registered later are tried first.
    py::register_exception<VelkaroError>(m, "Error", PyExc_ValueError);
    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised) {
                std::rethrow_exception(raised);
            }
        } catch (const IoError& error) {
            PyErr_SetString(PyExc_OSError, error.what());
        }
    });
    m.def("read_log", &ReadLog, py::arg("path"), py::arg("format") = py::none());
    m.def("analyse", &Analyse, py::arg("path"), py::arg("fields"), py::arg("also_targets"));
    m.def("analyse_arrays", &AnalyseArrays, py::arg("fields"), py::arg("also_targets"),
          py::arg("columns"), py::arg("names"), py::arg("units"));
    m.def("eei", &EEI, py::arg("vp"), py::arg("vs"), py::arg("den"), py::arg("chis"),
          py::arg("norms") = py::none(), py::arg("k") = py::none());
}
