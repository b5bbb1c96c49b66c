#include "welllog/LogArrays.h"

#include "welllog/NumberText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace velkaro {

namespace {

// A word a LAS curve line can carry as its mnemonic (everything before the first ".", no
// blanks, no ":"), or as its unit (everything from the "." to the first blank). The header scan
// takes control characters for blanks.
bool IsWordWithout(std::string_view text, std::string_view forbidden) {
    return std::none_of(text.begin(), text.end(), [&](char c) {
        return static_cast<unsigned char>(c) <= 32 || forbidden.find(c) != std::string_view::npos;
    });
}

bool IsCurveName(std::string_view name) {
    return !name.empty() && IsWordWithout(name, ".:");
}

bool IsCurveUnit(std::string_view unit) {
    return IsWordWithout(unit, ":");
}

// A curve line of the LAS file written from the arrays starts with the name: a "~" there would
// open a section, a "#" make it a comment.
bool StartsCurveLine(std::string_view name) {
    return name.front() != '~' && name.front() != '#';
}

// The text of a value that is not a number, for a message.
const char* NonNumberText(double value) {
    return std::isnan(value) ? "NaN" : value > 0 ? "inf" : "-inf";
}

// The depths checked: numbers, running one way. Returns whether they run upwards (decrease).
bool CheckDepths(std::span<const double> depth) {
    bool up = true, down = true;
    for (std::size_t j = 0; j < depth.size(); ++j) {
        if (!std::isfinite(depth[j])) {
            throw AnalysisError("The depth array holds " + std::string(NonNumberText(depth[j])) +
                                " at index " + std::to_string(j) +
                                ": every depth must be a number.");
        }
        if (j > 0) {
            up = up && depth[j] > depth[j - 1];
            down = down && depth[j] < depth[j - 1];
        }
    }
    if (!up && !down) {
        throw AnalysisError("The depths must all increase or all decrease, without repeats.");
    }
    return !up && depth.size() > 1;
}

// A file refuses a value beyond a double's range ("1e400") rather than take it as infinite: an
// array may hold no infinite sample either, and NaN is its mark of an absent one.
void RequireNoInfinity(const LogArray& array) {
    const auto infinite = std::find_if(array.Values.begin(), array.Values.end(),
                                       [](double v) { return std::isinf(v); });
    if (infinite != array.Values.end()) {
        throw AnalysisError("The " + array.Name + " array holds " + NonNumberText(*infinite) +
                            " at index " + std::to_string(infinite - array.Values.begin()) +
                            ": a log sample must be a finite number, or NaN where it is absent.");
    }
}

// A null marker none of the values takes, so that no value of the arrays is read as absent.
double FreeNullMarker(std::span<const LogArray> arrays) {
    for (const double marker : {kCustomaryLasNullValue, -9999.0, -99999.0, -1e30}) {
        const bool taken = std::any_of(arrays.begin(), arrays.end(), [&](const LogArray& array) {
            return std::find(array.Values.begin(), array.Values.end(), marker) !=
                   array.Values.end();
        });
        if (!taken) {
            return marker;
        }
    }
    throw AnalysisError("Every null marker this program knows is a value of the arrays.");
}

} // namespace

SettingsError ArrayShapeError(std::size_t depthSamples) {
    return SettingsError("the arrays must be one-dimensional and of one length (the depth's, " +
                         std::to_string(depthSamples) + ")");
}

ArrayLog LogOfArrays(std::span<const LogArray> arrays) {
    if (arrays.empty()) {
        throw SettingsError("expected a name and a unit for each array");
    }
    for (const LogArray& array : arrays) {
        if (!IsCurveName(array.Name) || !IsCurveUnit(array.Unit)) {
            throw SettingsError("\"" + array.Name + "." + array.Unit +
                                "\": a curve name must be a word without \".\" or \":\", and a "
                                "unit a word without \":\".");
        }
        if (!StartsCurveLine(array.Name)) {
            throw SettingsError("\"" + array.Name +
                                "\": a curve name cannot begin with \"~\" or \"#\", which open a "
                                "section or a comment in a LAS file.");
        }
    }
    const std::size_t n = arrays.front().Values.size();
    if (std::any_of(arrays.begin(), arrays.end(),
                    [n](const LogArray& array) { return array.Values.size() != n; })) {
        throw ArrayShapeError(n);
    }
    ArrayLog log;
    const bool reversed = CheckDepths(arrays.front().Values);
    std::for_each(arrays.begin() + 1, arrays.end(), RequireNoInfinity);
    OpenedLogFile& file = log.File;
    file.Path = "(arrays)";
    file.Format = LogFileFormat::Las;
    file.NullValue = FreeNullMarker(arrays);
    for (const LogArray& array : arrays) {
        // A curve of the name and unit given, as a header item would define it.
        file.CurveLines.push_back({array.Name, array.Unit, {}, {}, array.Name});
    }
    log.Data.Reversed = reversed;
    for (const LogArray& array : arrays) {
        SampleVector curve(n);
        for (std::size_t j = 0; j < n; ++j) {
            const double value = array.Values[reversed ? n - 1 - j : j];
            curve[j] = std::isnan(value) ? file.NullValue : value;
        }
        log.Data.Curves.push_back(std::move(curve));
    }
    if (n > 0) {
        file.Top = log.Data.Curves[0].front();
        file.Bottom = log.Data.Curves[0].back();
    }
    return log;
}

} // namespace velkaro
