#include "lasexport/LasWriter.h"

#include "welllog/HeaderScan.h"
#include "welllog/NumberText.h"

#include <cmath>

namespace velkaro {

namespace {

constexpr const char* kLineEnd = "\r\n";
// LAS's customary null marker: absent samples are written with it whatever marker the input had.
constexpr const char* kNullText = "-999.25";
// Every number in the file is written with a point.
const NumberFormat kFileFormat = NumberFormat::Plain();

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// A line that holds "." and ":" is a LAS curve definition of its own.
bool IsCurveDefinition(const std::string& line) {
    return Contains(line, ".") && Contains(line, ":");
}

// The depth curve's definition: made up for a column name that gives its unit in brackets or
// none at all (an export file's "MD (m)" or "MD"), else the file's own line.
std::string DepthCurveLine(const std::string& line) {
    const std::string metres = PadRight(' ', "DEPTH", 30) +
                               ".M                   : 1     Name = Domain Curve - Type = DEPTH";
    if (Contains(line, "(m)")) {
        return metres;
    }
    if (Contains(line, "(ft)")) {
        return PadRight(' ', "DEPTH", 30) +
               ".FT                   : 1    Name = Domain Curve - Type = DEPTH";
    }
    // A line without "." and ":" is no LAS curve definition; as a depth it is taken in metres.
    return IsCurveDefinition(line) ? line : metres;
}

// A complete LAS definition (it holds "." and ":") as written; anything else, such as an export
// column name, gets a definition made up around it.
std::string CurveLine(const std::string& text, int number) {
    if (IsCurveDefinition(text)) {
        return text;
    }
    return PadRight(' ', text, 30) +
           ".UNKNOWN             : " + PadRight(' ', IntegerText(number), 6) + "Name =" + text +
           " - Type = Unknown";
}

// The depth increment of the written file, whose depths always increase. A LAS file declares
// it (its sign follows the direction of logging); an export file does not, and the window's
// spacing gives it when the samples are evenly spaced, else 0, LAS's mark for uneven sampling.
std::string StepText(const AnalysisOutcome& analysis) {
    const WindowAnalysis& state = analysis.Result;
    if (analysis.Source.Format == LogFileFormat::Las) {
        return GeneralText(std::fabs(analysis.Source.DeclaredDepthStep), kEditableDigits,
                           kFileFormat);
    }
    const TVector& depth = state.DepthWin;
    if (state.WindowLast < 1) {
        return "0";
    }
    const double step = (state.LastDepth - state.FirstDepth) / state.WindowLast;
    for (std::size_t i = 1; i < depth.size(); ++i) {
        if (std::fabs((depth[i] - depth[i - 1]) - step) > 1e-6 * std::fabs(step)) {
            return "0";
        }
    }
    return GeneralText(step, 8, kFileFormat);
}

} // namespace

std::string DepthUnit(const AnalysedFile& file) {
    const CurveItem depth = file.CurveLines.empty() ? CurveItem() : file.CurveLines[0];
    if (file.Format == LogFileFormat::Las) {
        return depth.Unit.empty() ? "M" : depth.Unit;
    }
    return Contains(depth.Line, "(ft)") ? "FT" : "M";
}

namespace {

// A well item as LAS 2.0 writes it, "MNEM.UNIT VALUE :", so that every LAS reader takes the
// depth range, the step and the null marker (the null marker has no unit). Values end in one
// column, that of the depth items, whose unit is depthUnit. A value as long as the column or
// longer (sixteen characters of a depth such as 1500.05555555556) still stands apart from the
// unit, or a reader would take it for part of the unit.
std::string WellItem(const char* mnemonic, const std::string& itemUnit, const std::string& value,
                     const std::string& depthUnit) {
    std::string item = " ";
    const std::size_t width = 15 + depthUnit.size() - itemUnit.size();
    std::string padded = PadLeft(' ', value, width);
    if (padded.front() != ' ') {
        padded.insert(padded.begin(), ' ');
    }
    item.append(mnemonic).append(" .").append(itemUnit).append(padded);
    return item.append(" :");
}

void AppendLine(std::string& text, const std::string& content) {
    text += content;
    text += kLineEnd;
}

// The ~Version and ~Well sections: the window's depth range, step and null marker, then the
// well's name, company, field and the rest as the source wrote them, which was valid LAS there.
void AppendWellSections(std::string& text, const AnalysisOutcome& analysis) {
    const std::string unit = DepthUnit(analysis.Source);
    const WindowAnalysis& result = analysis.Result;
    for (const char* content :
         {"~Version Information Section",
          " VERS.          2.0: CWLS log ASCII Standard -VERSION 2.0",
          " WRAP.          NO : One line per depth step"}) {
        AppendLine(text, content);
    }
    for (const std::string& item : analysis.Source.Extras.VersionItems) {
        AppendLine(text, item);
    }
    for (const char* content : {"#", "~Well Information Section", "#"}) {
        AppendLine(text, content);
    }
    AppendLine(text, WellItem("STRT", unit,
                              GeneralText(result.FirstDepth, kEditableDigits, kFileFormat), unit));
    AppendLine(text, WellItem("STOP", unit,
                              GeneralText(result.LastDepth, kEditableDigits, kFileFormat), unit));
    AppendLine(text, WellItem("STEP", unit, StepText(analysis), unit));
    AppendLine(text, WellItem("NULL", "", kNullText, unit));
    for (const std::string& item : analysis.Source.WellItems) {
        AppendLine(text, item);
    }
    AppendLine(text, "#");
}

// The ~Curve section: the analysed file's curves as it defined them, then EEI at chi.
void AppendCurveSection(std::string& text, const AnalysedFile& file, int chi) {
    const int n = static_cast<int>(file.CurveLines.size());
    AppendLine(text, "~Curve Information Section");
    AppendLine(text, "#");
    AppendLine(text, DepthCurveLine(n > 0 ? file.CurveLines[0].Line : std::string()));
    for (int k = 1; k < n; ++k) {
        AppendLine(text, CurveLine(file.CurveLines[static_cast<std::size_t>(k)].Line, k + 1));
    }
    AppendLine(text, PadRight(' ', "EEI(" + IntegerText(chi) + ")", 30) +
                         ".UNKNOWN             : " + PadRight(' ', IntegerText(n + 1), 6) +
                         "Name = EEI" + IntegerText(chi) + " - Type = Extended Elastic Impedance");
    AppendLine(text, "#");
}

// A depth of the ~A section, to four decimals; one whose fixed text would be longer than a
// reader takes a number (a depth beyond about 1E250, which a file or an array may hold) in the
// form with an exponent, as STRT and STOP are written, so that the file still reads back.
std::string DataDepthText(double depth) {
    std::string fixed = FixedText(depth, 4, kFileFormat);
    return fixed.size() <= kLongestNumberText ? fixed
                                              : GeneralText(depth, kEditableDigits, kFileFormat);
}

// The ~A section: a row per depth of the window, every curve of the file, then EEI at chi.
void AppendDataSection(std::string& text, const AnalysisOutcome& analysis, int chi) {
    const WindowAnalysis& result = analysis.Result;
    const int n = static_cast<int>(analysis.Source.CurveLines.size());
    AppendLine(text, "~A");
    const auto value = [&](double x) {
        return PadLeft(' ',
                       x == result.WindowNullValue ? std::string(kNullText)
                                                   : GeneralText(x, 8, kFileFormat),
                       16);
    };
    const TVector& eei = result.EEIRows.Row(chi);
    for (std::size_t i = 0; i < result.DepthWin.size(); ++i) {
        const std::size_t sample = static_cast<std::size_t>(analysis.Window.TopIndex) + i;
        std::string row(1, ' ');
        row += PadLeft(' ', DataDepthText(result.DepthWin[i]), 8);
        for (int k = 1; k < n; ++k) {
            row += value(analysis.Data.Curves[static_cast<std::size_t>(k)][sample]);
        }
        row += value(eei[i]);
        AppendLine(text, row);
    }
}

} // namespace

std::string LasFileText(const AnalysisOutcome& analysis, int chi) {
    std::string text;
    AppendWellSections(text, analysis);
    AppendCurveSection(text, analysis.Source, chi);
    // The well's ~Parameter and ~Other sections as its file wrote them, where LAS 2.0 has them:
    // between the curves and the data.
    for (const std::vector<std::string>& section : analysis.Source.Extras.KeptSections) {
        for (const std::string& line : section) {
            AppendLine(text, line);
        }
    }
    AppendDataSection(text, analysis, chi);
    return text;
}

} // namespace velkaro
