#include "eei/Analysis.h"

#include "eei/ChiCircle.h"
#include "eei/EEIKernel.h"
#include "eei/Vectors.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"
#include "welllog/HeaderScan.h"
#include "welllog/TextLines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <iterator>
#include <tuple>

namespace velkaro {

namespace {

std::span<const double> Cut(const SampleVector& curve, const DepthWindow& window) {
    return std::span<const double>(curve).subspan(
        static_cast<std::size_t>(window.TopIndex),
        static_cast<std::size_t>(window.BottomIndex - window.TopIndex + 1));
}

bool IsColumnNumber(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The column a name or column number stands for (a name only, with `namesOnly`); -1 when the
// file has no curve by that name.
int ColumnNamed(const OpenedLogFile& file, const std::string& text, const char* role,
                bool namesOnly = false) {
    const int count = static_cast<int>(file.CurveLines.size());
    if (!namesOnly && IsColumnNumber(text)) {
        int column = -1;
        std::from_chars(text.data(), text.data() + text.size(), column);
        if (column >= count) {
            throw AnalysisError("Column " + IntegerText(column) + ", chosen for the " + role +
                                ", is not in the file: its curves are numbered 0 to " +
                                IntegerText(count - 1) + ".");
        }
        return column;
    }
    for (int i = 0; i < count; ++i) {
        if (AsciiLower(file.CurveLines[static_cast<std::size_t>(i)].Mnemonic) == AsciiLower(text)) {
            return i;
        }
    }
    return -1;
}

// A column chosen for a log, unless it holds text or dates, which no log can be made of.
int OfNumbers(const OpenedLogFile& file, int column, const char* role) {
    const CurveItem& curve = file.CurveLines[static_cast<std::size_t>(column)];
    if (curve.Text) {
        throw AnalysisError("The curve " + curve.Mnemonic + ", chosen for the " + role +
                            ", holds text or dates, not numbers: choose a curve of numbers.");
    }
    return column;
}

// The column a choice names in the file; -1 for a choice of nothing.
int ResolveCurve(const OpenedLogFile& file, const CurveChoice& choice, const char* role) {
    if (!choice.IsChosen()) {
        return -1;
    }
    if (choice.Column >= 0) {
        return OfNumbers(file, ColumnNamed(file, IntegerText(choice.Column), role), role);
    }
    std::string tried = "\"" + choice.Text + "\"";
    int column = ColumnNamed(file, choice.Text, role, choice.NamesOnly);
    for (std::size_t i = 0; column < 0 && i < choice.Alternatives.size(); ++i) {
        column = ColumnNamed(file, choice.Alternatives[i], role, choice.NamesOnly);
        tried += (i + 1 == choice.Alternatives.size() ? " or \"" : ", \"") +
                 choice.Alternatives[i] + "\"";
    }
    if (column >= 0) {
        return OfNumbers(file, column, role);
    }
    std::string names;
    for (std::size_t i = 0; i < file.CurveLines.size(); ++i) {
        names += (i == 0 ? "" : ", ") + file.CurveLines[i].Mnemonic;
    }
    throw AnalysisError("The file has no curve named " + tried + " for the " + role +
                        " (its curves: " + names + ").");
}

// A window end the user left open: the depth that opening the file showed, as the window's edit
// shows it (15 significant digits), so that the command line and the window cut alike.
double DefaultWindowEnd(const std::optional<long double>& declared, const char* end) {
    if (!declared) {
        throw AnalysisError(std::string("The file holds no data record to take the window's ") +
                            end + " from: give the " + end + " depth.");
    }
    return static_cast<double>(ParseNumber(GeneralText(*declared, kEditableDigits)));
}

// A LAS curve whose unit reads as a slowness, analysed without conversion, gives EEI of
// transit times instead of velocities: a result that looks plausible and is wrong.
std::string SlownessNote(const OpenedLogFile& file, int curve, VelocityConversion conversion,
                         const char* log) {
    if (file.Format != LogFileFormat::Las || conversion != VelocityConversion::Unchanged) {
        return {};
    }
    const CurveItem& item = file.CurveLines[static_cast<std::size_t>(curve)];
    if (!LooksLikeSlowness(item.Unit)) {
        return {};
    }
    return std::string("The ") + log + " curve " + item.Mnemonic + " is in " + item.Unit +
           ", which reads as a slowness, and no unit conversion is set: the analysis takes its "
           "values as velocities.";
}

// The physical range of a curve by its header unit, unless the check is off.
std::optional<PhysicalRange> RangeOfCurve(const OpenedLogFile& file, int curve, Quantity quantity,
                                          bool check) {
    if (!check || curve < 0) {
        return std::nullopt;
    }
    return PhysicalRangeOf(quantity, file.CurveLines[static_cast<std::size_t>(curve)].Unit);
}

} // namespace

namespace {

// A request that reads the file as opening it found it, and analyses nothing yet.
AnalysisRequest ReadingOf(const OpenedLogFile& file) {
    AnalysisRequest request;
    request.Path = file.Path;
    request.Format = file.Format;
    request.Encoding = file.Encoding;
    request.CurveLines = file.CurveLines;
    request.WellItems = file.WellItems;
    request.Extras = file.Extras;
    request.CurveCount = static_cast<int>(file.CurveLines.size());
    request.WrapMode = file.WrapMode.value_or(false);
    request.Delimiter = file.Delimiter;
    request.LasVersion3 = file.LasVersion3;
    request.NullValue = file.NullValue;
    request.DeclaredDepthStep = file.DepthStep;
    request.DeclaredStop = file.DeclaredStop;
    return request;
}

} // namespace

CurveChoice CurveChoice::FirstOf(std::vector<std::string> names) {
    if (names.empty()) {
        return {};
    }
    CurveChoice choice = Named(std::move(names.front()));
    choice.Alternatives.assign(std::make_move_iterator(names.begin() + 1),
                               std::make_move_iterator(names.end()));
    return choice;
}

CurveChoice CurveChoice::NamesFirstOf(std::vector<std::string> names) {
    CurveChoice choice = FirstOf(std::move(names));
    choice.NamesOnly = true;
    return choice;
}

std::string CurveChoice::Label() const {
    return Text.empty() && Column >= 0 ? IntegerText(Column) : Text;
}

namespace {

// Refuses settings that leave Vp, Vs, density or the target unchosen.
void RequireChosenCurves(const AnalysisSettings& choices) {
    const std::pair<const CurveChoice*, const char*> required[] = {
        {&choices.Vp, "Vp"},
        {&choices.Vs, "Vs"},
        {&choices.Den, "density"},
        {&choices.Target, "target"},
    };
    for (const auto& [choice, log] : required) {
        // Vs estimated from Vp needs no curve of its own.
        if (choice == &choices.Vs && choices.VsFrom) {
            continue;
        }
        if (!choice->IsChosen()) {
            throw AnalysisError(std::string("No curve is chosen for the ") + log + " log.");
        }
    }
}

// Whether a curve is a fluid saturation (SW, SWT, SXO, or so described).
bool IsSaturation(const CurveItem& curve) {
    const std::string name = AsciiUpper(curve.Mnemonic);
    return name.starts_with("SW") || name.starts_with("SXO") ||
           AsciiUpper(curve.Description).find("SATURATION") != std::string::npos;
}

// Refuses velocities analysed in two units (Vp in ft/s beside Vs in m/s): K, the mean of
// (Vs/Vp)^2, and every EEI exponent that rests on it would be off by the square of the units'
// ratio, with nothing in the answer to show it.
void RequireOneVelocityUnit(const UnitInForce& vp, const UnitInForce& vs) {
    const std::optional<double> vpKm = KmPerSecondPerUnit(vp.Unit);
    const std::optional<double> vsKm = KmPerSecondPerUnit(vs.Unit);
    if (vpKm && vsKm && *vpKm != *vsKm) {
        throw AnalysisError("Vp is analysed in " + vp.Unit + " and Vs in " + vs.Unit +
                            ": K, the mean of (Vs/Vp)^2, needs both in one unit. Choose the "
                            "same conversion for Vp and Vs.");
    }
}

// Vs from Vp as the settings ask: the estimate takes the part of Vs, as a curve of its own
// after the file's, where the well has no measured Vs; beside a measured one it is made to be
// compared with it, and one that cannot be made is said in a note.
void TakeVsEstimate(const OpenedLogFile& file, const VsFromVp& from, bool measured,
                    AnalysisRequest& request) {
    EstimatedVsRequest estimate;
    estimate.Relation = from.Relation;
    const std::optional<double> kmPerSecond = KmPerSecondPerUnit(request.VpUnit.Unit);
    std::string refusal;
    if (!kmPerSecond) {
        refusal = "Vs cannot be estimated from Vp: the unit of Vp" +
                  (request.VpUnit.Unit.empty() ? std::string(" is not known")
                                               : " \"" + request.VpUnit.Unit + "\" is not m/s, ft/s or km/s") +
                  ". Choose the conversion of Vp to m/s or ft/s.";
    } else {
        estimate.KmPerSecond = *kmPerSecond;
    }
    if (refusal.empty() && from.Relation == VsRelation::GcMix) {
        try {
            estimate.Shale = ResolveCurve(file, from.Shale, "shale volume of the Vs estimate");
            if (estimate.Shale < 0) {
                throw AnalysisError("No curve is chosen for the shale volume of the Vs estimate.");
            }
            const CurveItem& shale = file.CurveLines[static_cast<std::size_t>(estimate.Shale)];
            estimate.ShaleName = shale.Mnemonic;
            switch (ShareUnitOf(shale.Unit)) {
            case ShareUnit::NotAShare:
                throw AnalysisError("The shale volume of the Vs estimate, " + shale.Mnemonic +
                                    ", is in " + shale.Unit +
                                    ": the mix weighs by a fraction of shale, 0 to 1. Make a "
                                    "shale volume from it first and mix by that.");
            case ShareUnit::Percent:
                estimate.ShalePerUnit = 0.01;
                request.Notes.push_back("The shale volume " + shale.Mnemonic + " is in " +
                                        shale.Unit +
                                        ": the mix takes it as a fraction, divided by 100.");
                break;
            case ShareUnit::Fraction:
                break;
            }
        } catch (const AnalysisError& missing) {
            refusal = missing.what();
        }
    }
    if (measured) {
        if (refusal.empty()) {
            request.VsEstimate = estimate;
        } else {
            request.Notes.push_back("The Vs estimate was not checked against the measured Vs. " +
                                    refusal);
        }
        return;
    }
    if (!refusal.empty()) {
        throw AnalysisError(refusal);
    }
    const std::string mnemonic = EstimatedVsMnemonic(estimate.Relation);
    request.Vs = request.CurveCount;
    request.CurveLines.push_back(CurveItemOf(
        mnemonic + "." + request.VpUnit.Unit + " : Vs estimated from Vp by " +
            VsRelationText(estimate.Relation, estimate.ShaleName),
        LogFileFormat::Las));
    // The estimate is in the unit of Vp after its conversion, and is taken as it is.
    request.VsUnit = {VelocityConversion::Unchanged, UnitSource::Chosen, request.VpUnit.Unit};
    request.VsEstimate = estimate;
}

// The columns of the target and of each further target, -1 for one the file lacks.
std::vector<int> TargetColumns(const AnalysisRequest& request) {
    std::vector<int> targets = {request.Target};
    targets.insert(targets.end(), request.AlsoTargets.begin(), request.AlsoTargets.end());
    return targets;
}

// An estimate is a brine-rock relation: in oil or gas it follows Vp down where the true Vs does
// not, which biases exactly the correlation with a saturation. Said for every saturation among
// the targets, further ones included.
void AddBrineNotes(const OpenedLogFile& file, AnalysisRequest& request) {
    if (!request.VsIsEstimated()) {
        return;
    }
    for (const int target : TargetColumns(request)) {
        if (target < 0 || !IsSaturation(file.CurveLines[static_cast<std::size_t>(target)])) {
            continue;
        }
        request.Notes.push_back(
            file.CurveLines[static_cast<std::size_t>(target)].Mnemonic +
            ": Vs is estimated from Vp by a relation for brine-saturated rock: where the rock "
            "holds oil or gas the estimate is biased, and so is its correlation with a "
            "saturation.");
    }
}

// A Vs mixed by the shale volume that is also a target puts the target into EEI itself: the
// correlation is then partly the target with itself, and reads stronger than the rock gives.
void AddCircularMixNote(AnalysisRequest& request) {
    if (!request.VsIsEstimated() || request.VsEstimate->Shale < 0) {
        return;
    }
    const std::vector<int> targets = TargetColumns(request);
    if (std::find(targets.begin(), targets.end(), request.VsEstimate->Shale) != targets.end()) {
        request.Notes.push_back(
            "Vs is estimated by a mix weighed by " + request.VsEstimate->ShaleName +
            ", which is also a target: EEI then carries the target itself, and its "
            "correlation with " + request.VsEstimate->ShaleName +
            " is partly circular. Use a measured Vs or another relation to judge it.");
    }
}

} // namespace

AnalysisRequest MakeAnalysisRequest(const OpenedLogFile& file, const AnalysisSettings& choices) {
    RequireChosenCurves(choices);
    AnalysisRequest request = ReadingOf(file);
    request.Vp = ResolveCurve(file, choices.Vp, "Vp log");
    // A Vs curve the well lacks is estimated from Vp where the settings ask for that.
    std::optional<int> measuredVs;
    try {
        if (const int vs = ResolveCurve(file, choices.Vs, "Vs log"); vs >= 0) {
            measuredVs = vs;
        }
    } catch (const AnalysisError&) {
        if (!choices.VsFrom) {
            throw;
        }
    }
    request.Den = ResolveCurve(file, choices.Den, "density log");
    request.Target = ResolveCurve(file, choices.Target, "target log");
    request.Color = ResolveCurve(file, choices.Color, "colour log");
    request.Top = choices.Top ? *choices.Top : DefaultWindowEnd(file.Top, "top");
    request.Bottom = choices.Bottom ? *choices.Bottom : DefaultWindowEnd(file.Bottom, "bottom");
    request.VpUnit = ResolveConversion(choices.VpUnit,
                                       file.CurveLines[static_cast<std::size_t>(request.Vp)].Unit);
    if (measuredVs) {
        request.Vs = *measuredVs;
        request.VsUnit = ResolveConversion(
            choices.VsUnit, file.CurveLines[static_cast<std::size_t>(request.Vs)].Unit);
    }
    if (measuredVs) {
        RequireOneVelocityUnit(request.VpUnit, request.VsUnit);
    }
    if (choices.VsFrom) {
        TakeVsEstimate(file, *choices.VsFrom, measuredVs.has_value(), request);
    }

    // A further target the well lacks fails alone: a field where some wells have no VSH still
    // gives their SW.
    for (const CurveChoice& target : choices.AlsoTargets) {
        try {
            request.AlsoTargets.push_back(ResolveCurve(file, target, "further target log"));
            request.AlsoTargetMissing.emplace_back();
        } catch (const AnalysisError& missing) {
            request.AlsoTargets.push_back(-1);
            request.AlsoTargetMissing.emplace_back(missing.what());
        }
    }
    AddBrineNotes(file, request);
    AddCircularMixNote(request);
    if (choices.RangeCheck) {
        request.VpRange = PhysicalRangeOf(Quantity::Vp, request.VpUnit.Unit);
        request.VsRange = PhysicalRangeOf(Quantity::Vs, request.VsUnit.Unit);
        request.DenRange = RangeOfCurve(file, request.Den, Quantity::Density, true);
        request.TargetRange = RangeOfCurve(file, request.Target, Quantity::Target, true);
        for (const int target : request.AlsoTargets) {
            request.AlsoTargetRanges.push_back(RangeOfCurve(file, target, Quantity::Target, true));
        }
    }
    request.Settings = choices;
    for (const auto& [curve, conversion, log] : {std::tuple{request.Vp, request.VpUnit.Code, "Vp"},
                                                 {request.Vs, request.VsUnit.Code, "Vs"}}) {
        if (curve >= request.CurveCount) {
            continue; // an estimated Vs, made in the unit of Vp after its conversion
        }
        if (std::string note = SlownessNote(file, curve, conversion, log); !note.empty()) {
            request.Notes.push_back(std::move(note));
        }
    }
    if (!choices.RangeCheck) {
        request.Notes.push_back("Physical ranges are not checked: spikes and junk values outside "
                                "them count as data.");
    }
    return request;
}

VsSource VsSourceOf(const AnalysisRequest& request) {
    VsSource source;
    source.Curve = request.CurveLines.at(static_cast<std::size_t>(request.Vs)).Mnemonic;
    if (request.VsEstimate) {
        (request.VsIsEstimated() ? source.Relation : source.CheckedRelation) =
            request.VsEstimate->Relation;
        source.Shale = request.VsEstimate->ShaleName;
    }
    return source;
}

namespace {

// The request's curves checked against the file's, and its data read and windowed: everything
// of an analysis before the scan.
struct WindowedData {
    AnalysisOutcome outcome;
    ScanInput input;
    // The windowed logs taken out of the outcome's curves, when nothing else needs them; the
    // scan takes them over from here (point input.Owned at it once it stays in place).
    ScanInput::OwnedLogs owned;
    // The Vs estimate against the measured Vs over the window, where both were asked for.
    std::optional<VsComparison> vsCheck;
    // The mean shale volume of the window, as a fraction, for a mix (0 for the others).
    double meanShale = 0;
    // Whether the estimate asked for beside a measured Vs can be checked against it: not with a
    // shale curve that is no fraction (TakeEstimatedVs).
    bool checkVsEstimate = true;
};

// Moves the window of a curve that nothing else needs out of the curves, to the front of its
// own buffer: no new memory for a copy.
TVector TakeWindow(SampleVector& curve, const DepthWindow& window) {
    TVector taken = std::move(curve);
    const auto top = static_cast<std::size_t>(window.TopIndex);
    const auto count = static_cast<std::size_t>(window.BottomIndex - window.TopIndex + 1);
    if (top > 0) {
        std::memmove(taken.data(), taken.data() + top, count * sizeof(double));
    }
    taken.resize(count);
    return taken;
}

// The columns of the further targets the file has.
std::vector<int> FoundAlsoTargets(const AnalysisRequest& request) {
    std::vector<int> found;
    std::copy_if(request.AlsoTargets.begin(), request.AlsoTargets.end(),
                 std::back_inserter(found), [](int curve) { return curve >= 0; });
    return found;
}

// The scan's correlations of the further targets found, spread back over every further target
// asked for: one the file lacks gets its reason instead.
void TakeInMissingAlsoTargets(const AnalysisRequest& request, WindowAnalysis& result) {
    std::vector<TargetCorrelation> found = std::move(result.AlsoTargetCorr);
    result.AlsoTargetCorr.clear();
    std::size_t next = 0;
    for (std::size_t t = 0; t < request.AlsoTargets.size(); ++t) {
        if (request.AlsoTargets[t] >= 0) {
            result.AlsoTargetCorr.push_back(std::move(found.at(next++)));
        } else {
            result.AlsoTargetCorr.push_back({{}, request.AlsoTargetMissing.at(t), {}});
        }
    }
}

// The column of the shale volume an estimate of Vs takes, -1 for none.
int ShaleColumn(const AnalysisRequest& request) {
    return request.VsEstimate ? request.VsEstimate->Shale : -1;
}

// The curves a request needs kept: all of them, or the depth and those analysed.
std::vector<bool> CurvesToKeep(const AnalysisRequest& request) {
    if (request.Settings.KeepAllCurves) {
        return {};
    }
    std::vector<bool> keep(static_cast<std::size_t>(request.CurveCount), false);
    for (const int curve : {0, request.Vp, request.Vs, request.Den, request.Target, request.Color,
                            ShaleColumn(request)}) {
        // An estimated Vs is no column of the file.
        if (curve >= 0 && curve < request.CurveCount) {
            keep[static_cast<std::size_t>(curve)] = true;
        }
    }
    for (const int curve : FoundAlsoTargets(request)) {
        keep[static_cast<std::size_t>(curve)] = true;
    }
    return keep;
}

// Refuses a request whose curves are not all in the file, before anything is read.
void RequireCurvesInFile(const AnalysisRequest& request) {
    const auto refuse = [&](const std::string& what, int curve) {
        if (curve < 0 || curve >= request.CurveCount) {
            throw AnalysisError(what + IntegerText(curve) +
                                " is not in the file: its curves are numbered 0 to " +
                                IntegerText(request.CurveCount - 1) + ".");
        }
    };
    for (const int curve : {request.Vp, request.Den, request.Target}) {
        refuse("Curve ", curve);
    }
    if (!request.VsIsEstimated()) {
        refuse("Curve ", request.Vs);
    }
    if (request.Color != -1) {
        refuse("The colour curve ", request.Color);
    }
    for (const int curve : FoundAlsoTargets(request)) {
        refuse("The further target curve ", curve);
    }
}

// A note when the data stop more than a depth step short of the STOP the header declares, in
// the direction they were logged: the file was most likely cut short (a transfer broken off, a
// disk that filled up), and the analysis sees only the part that is there.
std::optional<std::string> DataEndNote(const LogData& data, const AnalysisRequest& request) {
    if (!request.DeclaredStop || data.Curves.empty() || data.Curves[0].size() < 2) {
        return std::nullopt;
    }
    const SampleVector& depth = data.Curves[0];
    // In the order of the file: turned round, the last record is the shallowest.
    const long double first = data.Reversed ? depth.back() : depth.front();
    const long double last = data.Reversed ? depth.front() : depth.back();
    const long double stop = *request.DeclaredStop;
    const long double step =
        request.DeclaredDepthStep != 0.0
            ? std::fabs(static_cast<long double>(request.DeclaredDepthStep))
            : std::fabs(last - first) / static_cast<long double>(depth.size() - 1);
    const bool down = last >= first;
    const long double shortBy = down ? stop - last : last - stop;
    // A step's worth of rounding in the header's figures is no damage.
    if (!(shortBy > step * (1 + 1e-9L))) {
        return std::nullopt;
    }
    const NumberFormat& format = request.Settings.Scan.MessageFormat;
    const auto depthText = [&](long double value) {
        return GeneralText(static_cast<double>(value), 10, format);
    };
    return "The data end at depth " + depthText(last) + ", short of the STOP depth " +
           depthText(stop) + " the header declares: the file may have been cut short.";
}

// Vs from one sample's Vp (and shale volume) as read: converted as the analysis converts Vp, in
// its unit after that; the null marker where Vp or the shale volume is absent.
double EstimatedVsAt(const EstimatedVsRequest& estimate, const AnalysisRequest& request,
                     double vp, double shale) {
    if (vp == request.NullValue || (estimate.Shale >= 0 && shale == request.NullValue)) {
        return request.NullValue;
    }
    const double vpKmPerS = ConvertVelocity(request.VpUnit.Code, vp) * estimate.KmPerSecond;
    return EstimateVs(estimate.Relation, vpKmPerS, shale * estimate.ShalePerUnit) /
           estimate.KmPerSecond;
}

// Why the shale curve of a mix cannot be taken as a fraction of shale, or nothing where it can:
// a curve whose valid samples (as fractions, after any percent) lie mostly above 1 is no
// fraction, whatever its header says (a gamma ray in API chosen by mistake, a volume in % with
// no unit). A mix clamps every such sample to pure shale, and its answer would be gc-shale's
// under the mix's name.
std::optional<std::string> ShaleNotAFraction(const AnalysisRequest& request,
                                             const LogData& data) {
    if (!request.VsEstimate || request.VsEstimate->Shale < 0) {
        return std::nullopt;
    }
    const EstimatedVsRequest& estimate = *request.VsEstimate;
    const SampleVector& shale = data.Curves.at(static_cast<std::size_t>(estimate.Shale));
    std::int32_t valid = 0, aboveOne = 0;
    for (const double v : shale) {
        if (v != request.NullValue && std::isfinite(v)) {
            ++valid;
            aboveOne += v * estimate.ShalePerUnit > 1 ? 1 : 0;
        }
    }
    if (2 * aboveOne <= valid) {
        return std::nullopt;
    }
    return "The shale volume of the Vs estimate, " + estimate.ShaleName + ", is above 1 in " +
           IntegerText(aboveOne) + " of " + CountText(valid, "sample") +
           ": the mix weighs by a fraction of shale, 0 to 1. Choose a shale volume in V/V, or "
           "give the curve its unit (%) in the header.";
}

// The estimated Vs as a curve after the file's, sample by sample from the curves read.
void AppendEstimatedVs(LogData& data, const AnalysisRequest& request) {
    if (!request.VsIsEstimated()) {
        return;
    }
    const EstimatedVsRequest& estimate = *request.VsEstimate;
    const SampleVector& vp = data.Curves.at(static_cast<std::size_t>(request.Vp));
    const SampleVector* shale =
        estimate.Shale >= 0 ? &data.Curves.at(static_cast<std::size_t>(estimate.Shale)) : nullptr;
    SampleVector vs(vp.size());
    for (std::size_t j = 0; j < vp.size(); ++j) {
        vs[j] = EstimatedVsAt(estimate, request, vp[j], shale != nullptr ? (*shale)[j] : 0.0);
    }
    data.Curves.push_back(std::move(vs));
}

// The estimate of Vs as the data read allow it, once for every window of them, whether they came
// from a file or from arrays: refused where it would take the part of Vs with a shale curve that
// is no fraction, left unchecked (and said so) beside a measured Vs, and otherwise made.
void TakeEstimatedVs(WindowedData& windowed, const AnalysisRequest& request) {
    AnalysisOutcome& outcome = windowed.outcome;
    if (const std::optional<std::string> refusal = ShaleNotAFraction(request, outcome.Data)) {
        if (request.VsIsEstimated()) {
            throw AnalysisError(*refusal);
        }
        outcome.ReadNotes.push_back("The Vs estimate was not checked against the measured Vs. " +
                                    *refusal);
        windowed.checkVsEstimate = false;
    }
    AppendEstimatedVs(outcome.Data, request);
}

// The estimate asked for beside a measured Vs, against it over the window: every sample where
// both are there and above 0, by the correlation and means the scan's own logs are taken with.
std::optional<VsComparison> CheckVsEstimate(const AnalysisRequest& request,
                                            std::span<const double> vp, std::span<const double> vs,
                                            std::span<const double> shale) {
    if (!request.VsEstimate || request.VsIsEstimated()) {
        return std::nullopt;
    }
    const double null = request.NullValue;
    TVector estimated(vp.size(), null), measured(vp.size(), null);
    VsComparison check;
    for (std::size_t j = 0; j < vp.size(); ++j) {
        if (vs[j] == null) {
            continue;
        }
        const double e =
            EstimatedVsAt(*request.VsEstimate, request, vp[j], shale.empty() ? 0.0 : shale[j]);
        const double m = ConvertVelocity(request.VsUnit.Code, vs[j]);
        if (e != null && e > 0 && std::isfinite(e) && m > 0 && std::isfinite(m)) {
            estimated[j] = e;
            measured[j] = m;
            ++check.Samples;
        }
    }
    if (check.Samples < 2) {
        return check;
    }
    const int last = static_cast<int>(vp.size()) - 1;
    check.MeanDifference =
        MeanSkipNull(0, last, null, estimated) - MeanSkipNull(0, last, null, measured);
    try {
        check.R = CorrelSkipNull(0, last, null, estimated, measured);
    } catch (const FloatingPointError&) {
        // one of the two does not vary over the samples: r stays 0
    }
    return check;
}

// Reads the file's data as the request says, without a window yet; `file`, where given, is the
// file the bytes are, which the reader copies from and gives pages back to.
AnalysisOutcome ReadRequestedData(std::string_view bytes, const AnalysisRequest& request,
                                  Progress* progress, const FileText* file) {
    AnalysisOutcome outcome;
    outcome.Source = {request.Path, request.Format, request.CurveLines, request.DeclaredDepthStep,
                      request.WellItems, request.Extras};
    const DecodedText text(bytes, request.Encoding);
    ReadChoices choices;
    choices.Keep = CurvesToKeep(request);
    choices.Threads = request.Settings.Scan.Threads; // the analysis's budget covers its reading too
    choices.NullValue = request.NullValue;
    // The file's columns, without an estimated Vs after them.
    const auto columns =
        std::span(request.CurveLines).first(static_cast<std::size_t>(request.CurveCount));
    choices.TextColumns = TextColumnsOf(columns);
    choices.DeclaredCurves = DeclaredCurvesOf(columns);
    if (file != nullptr) {
        choices.DoneWith = [file](std::string_view part) { file->Release(part); };
        choices.CopyOut = [file](std::string_view part, char* into) {
            return file->CopyOut(part, into);
        };
    }
    outcome.Data =
        ReadLogData(text.View(), request.Format, request.CurveCount,
                    {request.WrapMode, request.Delimiter, request.LasVersion3}, progress, choices);
    outcome.DepthStep =
        outcome.Data.Reversed ? -request.DeclaredDepthStep : request.DeclaredDepthStep;
    std::vector<std::string> names;
    for (const CurveItem& curve : request.CurveLines) {
        names.push_back(curve.Mnemonic);
    }
    outcome.ReadNotes = FindingsReport(outcome.Data.Findings, names);
    if (std::optional<std::string> note = DataEndNote(outcome.Data, request)) {
        outcome.ReadNotes.push_back(std::move(*note));
    }
    return outcome;
}

// Hands the scan the window of each curve that plays one part alone, moved out of the curves
// instead of copied; a curve chosen twice (or as a further target) is copied as usual.
void TakeSinglyUsedCurves(const AnalysisRequest& request, WindowedData& windowed) {
    AnalysisOutcome& outcome = windowed.outcome;
    ScanInput& input = windowed.input;
    std::vector<int> uses(outcome.Data.Curves.size(), 0);
    for (const int index :
         {0, request.Vp, request.Vs, request.Den, request.Target, request.Color}) {
        if (index >= 0) {
            ++uses[static_cast<std::size_t>(index)];
        }
    }
    for (const int index : FoundAlsoTargets(request)) {
        ++uses[static_cast<std::size_t>(index)];
    }
    ScanInput::OwnedLogs& owned = windowed.owned;
    for (const auto& [index, log, view] : {std::tuple{0, &owned.Depth, &input.Depth},
                                           {request.Vp, &owned.Vp, &input.Vp},
                                           {request.Vs, &owned.Vs, &input.Vs},
                                           {request.Den, &owned.Den, &input.Den},
                                           {request.Target, &owned.Target, &input.Target},
                                           {request.Color, &owned.Color, &input.Color}}) {
        if (index >= 0 && uses[static_cast<std::size_t>(index)] == 1) {
            *log = TakeWindow(outcome.Data.Curves[static_cast<std::size_t>(index)], outcome.Window);
            *view = *log;
        }
    }
}

// What the scan is told besides the logs: units, ranges, names, bootstrap, constants, threads.
void SetScanChoices(const AnalysisRequest& request, Progress* progress, ScanInput& input) {
    input.NullValue = request.NullValue;
    input.VpUnit = request.VpUnit.Code;
    input.VsUnit = request.VsUnit.Code;
    input.VpRange = request.VpRange;
    input.VsRange = request.VsRange;
    input.DenRange = request.DenRange;
    input.TargetRange = request.TargetRange;
    input.VelocitiesKnown =
        KmPerSecondPerUnit(request.VpUnit.Unit) && KmPerSecondPerUnit(request.VsUnit.Unit);
    input.TargetName = request.CurveLines[static_cast<std::size_t>(request.Target)].Mnemonic;
    for (std::size_t t = 0; t < request.AlsoTargets.size(); ++t) {
        const int target = request.AlsoTargets[t];
        if (target >= 0) {
            input.AlsoTargetNames.push_back(
                request.CurveLines[static_cast<std::size_t>(target)].Mnemonic);
            if (!request.AlsoTargetRanges.empty()) {
                input.AlsoTargetRanges.push_back(request.AlsoTargetRanges[t]);
            }
        }
    }
    input.Settings = request.Settings.Scan;
    input.ProgressReport = progress;
}

// Points the scan input at the window of the outcome's data, from top to bottom. Curves may be
// taken out of the data only when no other window of it follows.
void CutWindow(WindowedData& windowed, const AnalysisRequest& request, double top, double bottom,
               Progress* progress, bool takeCurves) {
    AnalysisOutcome& outcome = windowed.outcome;
    outcome.Window =
        FindDepthWindow(outcome.Data.Curves[0], top, bottom, request.Settings.Scan.MessageFormat);
    ScanInput& input = windowed.input;
    input = ScanInput();
    const auto curve = [&](int index) {
        return Cut(outcome.Data.Curves[static_cast<std::size_t>(index)], outcome.Window);
    };
    input.Depth = curve(0);
    input.Vp = curve(request.Vp);
    input.Vs = curve(request.Vs);
    input.Den = curve(request.Den);
    input.Target = curve(request.Target);
    if (request.Color >= 0) {
        input.Color = curve(request.Color);
    }
    if (ShaleColumn(request) >= 0) {
        long double sum = 0;
        std::size_t valid = 0;
        for (const double v : curve(ShaleColumn(request))) {
            if (v != request.NullValue && std::isfinite(v)) {
                sum += v;
                ++valid;
            }
        }
        windowed.meanShale =
            valid > 0 ? static_cast<double>(sum / valid) * request.VsEstimate->ShalePerUnit : 0.0;
    }
    if (windowed.checkVsEstimate) {
        windowed.vsCheck = CheckVsEstimate(
            request, input.Vp, input.Vs,
            ShaleColumn(request) >= 0 ? curve(ShaleColumn(request)) : std::span<const double>());
    }
    if (takeCurves && !request.Settings.KeepAllCurves) {
        TakeSinglyUsedCurves(request, windowed);
    }
    for (const int target : FoundAlsoTargets(request)) {
        input.AlsoTargets.push_back(curve(target));
    }
    SetScanChoices(request, progress, input);
}

WindowedData ReadWindow(std::string_view bytes, const AnalysisRequest& request, Progress* progress,
                        const FileText* file = nullptr) {
    RequireCurvesInFile(request);
    WindowedData windowed;
    windowed.outcome = ReadRequestedData(bytes, request, progress, file);
    TakeEstimatedVs(windowed, request);
    CutWindow(windowed, request, request.Top, request.Bottom, progress, true);
    return windowed;
}

// Pearson's r far from Spearman's at the strongest angle: r rests on a few samples.
constexpr double kRankDisagreement = 0.2;

// The note for a target whose Pearson's r lies far from Spearman's at its strongest angle.
void AddRankWarning(const std::string& targetName, const PeakEstimate& peak,
                    const NumberFormat& format, std::vector<std::string>& notes) {
    if (!(std::fabs(peak.Corr - peak.Spearman) > kRankDisagreement)) {
        return;
    }
    const auto r = [&](double value) { return FixedText(value, 3, format); };
    // Where a fifth of the pairs share one target value (a saturation clipped at 1), their
    // ranks tie and the two measures part for that reason as well.
    const std::string ties =
        peak.TargetTies * 5 >= peak.Pairs
            ? IntegerText(peak.TargetTies) + " of the " + CountText(peak.Pairs, "sample") +
                  " share the target value " + GeneralText(peak.TiedTarget, 6, format) +
                  " and tie in rank, and "
            : "";
    notes.push_back(targetName + ": Pearson's r at chi " + IntegerText(peak.Chi) + " is " +
                    r(peak.Corr) + ", Spearman's rank correlation " + r(peak.Spearman) + ": " +
                    ties +
                    "a few extreme samples may rule the correlation. Check the target and the "
                    "elastic logs for spikes.");
}

// The note for a target whose resamples peak on two branches of r(chi): the interval of the
// angle then spans both, and the reader should know that it is the angle, not the sign of r,
// that is in doubt.
void AddBranchWarning(const std::string& targetName, const PeakEstimate& peak,
                      const NumberFormat& format, std::vector<std::string>& notes) {
    if (!peak.SplitsBranches()) {
        return;
    }
    notes.push_back(targetName + ": " +
                    IntegerText(static_cast<std::int32_t>(std::lround(peak.OtherBranchShare * 100))) +
                    " % of resamples peak near chi " + FixedText(peak.OtherBranchChi, 1, format) +
                    ", r " + FixedText(peak.OtherBranchCorr, 3, format) +
                    ", on another branch than chi " + FixedText(peak.FineChi, 1, format) +
                    ": the strongest angle is ambiguous between the two.");
}

// Two angles closer than this on the half circle are one answer as far as the density angle of
// an estimate is concerned: the bootstrap's intervals are commonly wider.
constexpr double kNearDensityAngle = 5.0;

// Where Vs is estimated from Vp, the angle at which EEI carries no Vp, said once; and for each
// target whose strongest angle lies near it, that its answer rests on density alone.
void AddDensityAngleNotes(const AnalysisRequest& request, const WindowedData& windowed,
                          const std::vector<std::string>& alsoNames, WindowAnalysis& result) {
    if (!request.VsIsEstimated()) {
        return;
    }
    const EstimatedVsRequest& estimate = *request.VsEstimate;
    const double elasticity = VsElasticity(
        estimate.Relation, result.WindowMeans.Vp * estimate.KmPerSecond, windowed.meanShale);
    if (!std::isfinite(elasticity)) {
        return;
    }
    const double angle = DensityAngle(result.K, elasticity);
    result.VsFrom.DensityAngle = angle;
    const NumberFormat& format = request.Settings.Scan.MessageFormat;
    result.Notes.push_back(
        "With Vs estimated from Vp (d ln Vs / d ln Vp " + FixedText(elasticity, 2, format) +
        " at the mean Vp), EEI at chi " + FixedText(angle, 1, format) +
        " carries no Vp: it is a density log there.");
    const auto warnNear = [&](const std::string& name, const PeakEstimate& peak) {
        const double chi = std::isfinite(peak.FineChi) ? peak.FineChi : peak.Chi;
        if (std::fabs(NearAngle(chi, angle).Chi - angle) <= kNearDensityAngle) {
            result.Notes.push_back(name + ": the strongest angle, chi " + FixedText(chi, 1, format) +
                                   ", lies within " + GeneralText(kNearDensityAngle, 3, format) +
                                   " degrees of chi " + FixedText(angle, 1, format) +
                                   ", where EEI under the Vs estimate carries no Vp: the answer "
                                   "rests on density alone.");
        }
    };
    warnNear(windowed.input.TargetName, result.Peak);
    for (std::size_t t = 0; t < result.AlsoTargetCorr.size(); ++t) {
        if (result.AlsoTargetCorr[t].Error.empty()) {
            warnNear(alsoNames.at(t), result.AlsoTargetCorr[t].Peak);
        }
    }
}

// The scan of a window read, into its outcome; the outcome's data stay in place whatever the
// scan throws.
void ScanInPlace(WindowedData& windowed, const AnalysisRequest& request) {
    windowed.input.Owned = &windowed.owned;
    WindowAnalysis& result = windowed.outcome.Result;
    result = ScanChiAngles(windowed.input);
    result.VpUnit = request.VpUnit;
    result.VsUnit = request.VsUnit;
    result.VsFrom = VsSourceOf(request);
    result.VsFrom.Check = windowed.vsCheck;
    result.RangeChecked = request.Settings.RangeCheck;
    result.Notes = request.Notes;
    result.Notes.insert(result.Notes.end(), windowed.outcome.ReadNotes.begin(),
                        windowed.outcome.ReadNotes.end());
    TakeInMissingAlsoTargets(request, result);
    const NumberFormat& format = request.Settings.Scan.MessageFormat;
    std::vector<std::string> alsoNames;
    for (std::size_t t = 0, found = 0; t < result.AlsoTargetCorr.size(); ++t) {
        alsoNames.push_back(request.AlsoTargets[t] >= 0
                                ? windowed.input.AlsoTargetNames.at(found++)
                                : std::string());
    }
    const std::vector<std::string> warnings =
        PeakWarnings(result, windowed.input.TargetName, alsoNames, format);
    result.Notes.insert(result.Notes.end(), warnings.begin(), warnings.end());
    AddDensityAngleNotes(request, windowed, alsoNames, result);
}

} // namespace

std::vector<std::string> PeakWarnings(const WindowAnalysis& result, const std::string& targetName,
                                      const std::vector<std::string>& alsoTargetNames,
                                      const NumberFormat& format) {
    std::vector<std::string> warnings;
    AddRankWarning(targetName, result.Peak, format, warnings);
    AddBranchWarning(targetName, result.Peak, format, warnings);
    for (std::size_t t = 0; t < result.AlsoTargetCorr.size() && t < alsoTargetNames.size(); ++t) {
        const TargetCorrelation& also = result.AlsoTargetCorr[t];
        if (also.Error.empty()) {
            AddRankWarning(alsoTargetNames[t], also.Peak, format, warnings);
            AddBranchWarning(alsoTargetNames[t], also.Peak, format, warnings);
        }
    }
    return warnings;
}

namespace {

AnalysisOutcome ScanWindow(WindowedData&& windowed, const AnalysisRequest& request) {
    ScanInPlace(windowed, request);
    return std::move(windowed.outcome);
}

} // namespace

AnalysisOutcome AnalyseLogText(std::string_view bytes, const AnalysisRequest& request,
                               Progress* progress) {
    return ScanWindow(ReadWindow(bytes, request, progress), request);
}

namespace {

// Reads the file the request names into its window. The file's text is read out of the file a
// stretch at a time, and any of it mapped is given back once read: a long log's text takes more
// memory than the curves an analysis keeps of it.
WindowedData ReadFileWindow(const AnalysisRequest& request, Progress* progress) {
    const FileText file(request.Path, FileText::Access::Whole);
    RequireMemoryFor(file.View(), request.CurveCount, FreeMemoryBytes());
    return file.WhileIntact(
        [&](std::string_view text) { return ReadWindow(text, request, progress, &file); });
}

} // namespace

AnalysisOutcome AnalyseLogFile(const AnalysisRequest& request, Progress* progress) {
    return ScanWindow(ReadFileWindow(request, progress), request);
}

LogRead ReadLogFile(const OpenedLogFile& opened, unsigned threads) {
    AnalysisRequest request = ReadingOf(opened);
    request.Settings.Scan.Threads = threads;
    request.Settings.KeepAllCurves = true;
    const FileText file(request.Path, FileText::Access::Whole);
    RequireMemoryFor(file.View(), request.CurveCount, FreeMemoryBytes());
    return file.WhileIntact([&](std::string_view text) {
        AnalysisOutcome outcome = ReadRequestedData(text, request, nullptr, &file);
        return LogRead{std::move(outcome.Data), std::move(outcome.ReadNotes)};
    });
}

AnalysisOutcome AnalyseLogData(LogData data, const AnalysisRequest& request) {
    RequireCurvesInFile(request);
    if (data.Curves.size() != static_cast<std::size_t>(request.CurveCount)) {
        throw AnalysisError("The data hold " + std::to_string(data.Curves.size()) +
                            " curves where the request names " + IntegerText(request.CurveCount) +
                            ".");
    }
    WindowedData windowed;
    windowed.outcome.Source = {request.Path, request.Format, request.CurveLines,
                               request.DeclaredDepthStep, request.WellItems, request.Extras};
    windowed.outcome.Data = std::move(data);
    TakeEstimatedVs(windowed, request);
    windowed.outcome.DepthStep = windowed.outcome.Data.Reversed ? -request.DeclaredDepthStep
                                                                : request.DeclaredDepthStep;
    CutWindow(windowed, request, request.Top, request.Bottom, nullptr, true);
    return ScanWindow(std::move(windowed), request);
}

void AnalyseLogFileWindows(const AnalysisRequest& request, std::span<const DepthRange> windows,
                           const WindowDone& done) {
    RequireCurvesInFile(request);
    const FileText file(request.Path, FileText::Access::Whole);
    RequireMemoryFor(file.View(), request.CurveCount, FreeMemoryBytes());
    WindowedData windowed;
    windowed.outcome = file.WhileIntact([&](std::string_view text) {
        return ReadRequestedData(text, request, nullptr, &file);
    });
    TakeEstimatedVs(windowed, request);
    const std::span<const double> depth = windowed.outcome.Data.Curves[0];
    for (std::size_t i = 0; i < windows.size(); ++i) {
        try {
            // Without a bottom the window runs to the deepest sample (the data run down the
            // hole); a top below the data then ends where it begins, so that it is refused as
            // lying below the log rather than as empty.
            const double top = windows[i].Top;
            const double bottom =
                windows[i].Bottom.value_or(depth.empty() ? top : std::max(top, depth.back()));
            CutWindow(windowed, request, top, bottom, nullptr, false);
            ScanInPlace(windowed, request);
        } catch (const VelkaroError& error) {
            done(i, nullptr, &error);
            continue;
        }
        done(i, &windowed.outcome, nullptr);
    }
}

WindowAnalysis MeasureLogFile(const AnalysisRequest& request) {
    WindowedData windowed = ReadFileWindow(request, nullptr);
    windowed.input.Owned = &windowed.owned;
    return MeasureWindow(windowed.input);
}

WellMeans MeansOf(const WindowAnalysis& measured) {
    return {measured.WindowMeans, measured.ValidVp, measured.ValidVs, measured.ValidDen};
}

NormConstants FieldMeans(std::span<const WellMeans> wells) {
    if (wells.empty()) {
        throw AnalysisError("No well gave window means to take the field's normalisation "
                            "constants from.");
    }
    long double sumVp = 0, sumVs = 0, sumDen = 0;
    long double countVp = 0, countVs = 0, countDen = 0;
    for (const WellMeans& well : wells) {
        sumVp += static_cast<long double>(well.Means.Vp) * well.ValidVp;
        sumVs += static_cast<long double>(well.Means.Vs) * well.ValidVs;
        sumDen += static_cast<long double>(well.Means.Den) * well.ValidDen;
        countVp += well.ValidVp;
        countVs += well.ValidVs;
        countDen += well.ValidDen;
    }
    return {static_cast<double>(sumVp / countVp), static_cast<double>(sumVs / countVs),
            static_cast<double>(sumDen / countDen)};
}

void RequireMemoryFor(std::string_view text, int curveCount, std::uint64_t freeBytes) {
    if (freeBytes == 0 || text.empty()) {
        return;
    }
    // Lines of the first 64 KB tell how long a record is; the whole file holds about as many
    // records as its size allows. Each sample of every curve takes 8 bytes when read, and the
    // analysis adds about a dozen arrays of one value per record. (More of the file would tell
    // little more, and each page of it looked at here costs a fault of the mapping.)
    const std::string_view start = text.substr(0, std::size_t{64} << 10);
    double lines = 1;
    for (const char *p = start.data(), *end = p + start.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) !=
         nullptr;
         ++p) {
        ++lines;
    }
    const double records =
        static_cast<double>(text.size()) / (static_cast<double>(start.size()) / lines);
    const double need = records * 8.0 * (curveCount + 12);
    if (need <= static_cast<double>(freeBytes)) {
        return;
    }
    const auto gigabytes = [](double bytes) { return GeneralText(bytes / 1e9, 2) + " GB"; };
    throw AnalysisError("The file holds about " + GeneralText(records, 2) + " samples of " +
                        CountText(curveCount, "curve") + ", which need about " + gigabytes(need) +
                        " of memory to analyse; " + gigabytes(static_cast<double>(freeBytes)) +
                        " are free. Analyse a part of the file, or free memory first.");
}

std::string SetAsideText(const SetAsideSamples& samples, const NumberFormat& format) {
    const std::string first =
        " set aside (first at " + GeneralText(samples.FirstDepth, kEditableDigits, format) + ")";
    if (samples.VelocityRatio) {
        return samples.Log + ": " + CountText(samples.Count, "sample") +
               " at or above " + FixedText(kMaxVelocityRatio, 3, format) +
               " (no rock has a bulk modulus of 0 or below), Vp and Vs" + first;
    }
    if (samples.Outside) {
        const PhysicalRange& range = *samples.Outside;
        return samples.Log + ": " + CountText(samples.Count, "sample") + " outside " +
               GeneralText(range.Low, 6, format) + " to " + GeneralText(range.High, 6, format) +
               " (" + range.Unit + ")" + first;
    }
    const char* why = samples.NotFinite == 0               ? "<= 0"
                      : samples.NotFinite == samples.Count ? "not finite"
                                                           : "<= 0 or not finite";
    return samples.Log + ": " + CountText(samples.Count, "sample") + " " + why +
           " set aside (first at " + GeneralText(samples.FirstDepth, kEditableDigits, format) + ")";
}

std::vector<std::string> ConstantsReport(const WindowAnalysis& result,
                                         const NumberFormat& format) {
    std::vector<std::string> lines = {
        "EEI parameters:", "avg Vp:\t" + GeneralText(result.AvgVp, 4, format),
        "avg Vs:\t" + GeneralText(result.AvgVs, 4, format),
        "avg Den:\t" + GeneralText(result.AvgDen, 4, format)};
    for (const SetAsideSamples& samples : result.SetAside) {
        lines.push_back(SetAsideText(samples, format));
    }
    lines.push_back("Units: Vp " + UnitInForceText(result.VpUnit) + ", Vs " +
                    UnitInForceText(result.VsUnit));
    const VsSource& vs = result.VsFrom;
    if (vs.Estimated()) {
        lines.push_back("Vs: " + VsSourceText(vs) + ", as " + vs.Curve);
    }
    if (vs.CheckedRelation && vs.Check) {
        const VsComparison& check = *vs.Check;
        lines.push_back(
            "Vs estimate by " + VsRelationCode(*vs.CheckedRelation, vs.Shale) + " against " +
            vs.Curve + ": " +
            (check.Samples < 2
                 ? "too few samples to compare"
                 : "r " + FixedText(check.R, 3, format) + ", mean difference " +
                       GeneralText(check.MeanDifference, 4, format) + " " + result.VsUnit.Unit +
                       ", " + CountText(check.Samples, "sample")));
    }
    return lines;
}

std::vector<std::string> ParametersReport(const WindowAnalysis& result,
                                          const NumberFormat& format) {
    std::vector<std::string> lines = ConstantsReport(result, format);
    lines.insert(lines.end(), result.Notes.begin(), result.Notes.end());
    return lines;
}

std::string ChiIntervalText(const PeakEstimate& peak, const NumberFormat& format) {
    return FixedText(peak.ChiLow, 1, format) + " to " + FixedText(peak.ChiHigh, 1, format) +
           (peak.ChiIntervalWraps() ? " across ±90" : "");
}

std::string CorrelationCsv(const WindowAnalysis& result, const std::string& targetName,
                           const std::vector<std::string>& alsoTargetNames) {
    std::string text = "chi";
    text.append(",").append(CsvField(targetName));
    for (const std::string& name : alsoTargetNames) {
        text.append(",").append(CsvField(name));
    }
    text.append("\n");
    for (std::size_t i = 0; i < result.ChiCorr.size(); ++i) {
        text.append(IntegerText(ChiAtIndex(i))).append(",").append(ExactText(result.ChiCorr[i]));
        for (const TargetCorrelation& also : result.AlsoTargetCorr) {
            text.append(",");
            if (!also.ChiCorr.empty()) {
                text.append(ExactText(also.ChiCorr[i]));
            }
        }
        text.append("\n");
    }
    return text;
}

namespace {

// A log of an array: each value that is not a positive number as `null`, as the scan sets such
// samples aside.
TVector ValidOnly(std::span<const double> log, double null) {
    TVector valid(log.size());
    for (std::size_t j = 0; j < log.size(); ++j) {
        valid[j] = log[j] > 0 && std::isfinite(log[j]) ? log[j] : null;
    }
    return valid;
}

} // namespace

void EEIOfLogs(std::span<const double> vp, std::span<const double> vs,
               std::span<const double> den, std::span<const double> chis,
               const std::optional<NormConstants>& norms, const std::optional<double>& k,
               double* rows) {
    // Constants given are checked before any is taken from the logs: a wrong one is the
    // user's to fix, whatever the logs hold.
    if (norms) {
        RequireNormConstants(*norms);
    }
    if (k) {
        RequireK(*k);
    }
    const std::size_t n = vp.size();
    constexpr double null = -1; // no valid sample is negative
    const TVector a = ValidOnly(vp, null);
    const TVector b = ValidOnly(vs, null);
    const TVector c = ValidOnly(den, null);
    const auto none = [](const TVector& log) {
        return std::none_of(log.begin(), log.end(), [](double v) { return v != null; });
    };
    if ((!norms || !k) && (none(a) || none(b) || none(c))) {
        throw AnalysisError("A log has no valid sample (a positive number): the constants of EEI "
                            "cannot be taken from the logs.");
    }
    const int last = static_cast<int>(n) - 1;
    const NormConstants norm =
        norms ? *norms
              : NormConstants{MeanSkipNull(0, last, null, a), MeanSkipNull(0, last, null, b),
                              MeanSkipNull(0, last, null, c)};
    RequireNormConstants(norm);
    const std::optional<double> kValue = k ? k : MeanSquaredVelocityRatio(a, b, null);
    if (!kValue) {
        throw AnalysisError("No sample has both a valid Vp and a valid Vs: K cannot be taken "
                            "from the logs.");
    }
    RequireK(*kValue);
    TVector lnVp, lnVs, lnDen;
    std::vector<std::size_t> where;
    for (std::size_t j = 0; j < n; ++j) {
        if (a[j] != null && b[j] != null && c[j] != null) {
            lnVp.push_back(std::log(a[j] / norm.Vp));
            lnVs.push_back(std::log(b[j] / norm.Vs));
            lnDen.push_back(std::log(c[j] / norm.Den));
            where.push_back(j);
        }
    }
    TVector eei(where.size());
    for (std::size_t i = 0; i < chis.size(); ++i) {
        const EEIExponents e = ExponentsAt(chis[i], *kValue);
        EEIRowKernel(lnVp.data(), lnVs.data(), lnDen.data(), where.size(), e.p, e.q, e.r,
                     norm.Vp * norm.Den, eei.data());
        double* row = rows + i * n;
        std::fill(row, row + n, std::numeric_limits<double>::quiet_NaN());
        for (std::size_t w = 0; w < where.size(); ++w) {
            row[where[w]] = eei[w];
        }
    }
}

int BestChi(std::span<const double> chiCorr) {
    const auto best = std::max_element(chiCorr.begin(), chiCorr.end());
    return ChiAtIndex(static_cast<std::size_t>(best - chiCorr.begin()));
}

int LowestChi(std::span<const double> chiCorr) {
    const auto lowest = std::min_element(chiCorr.begin(), chiCorr.end());
    return ChiAtIndex(static_cast<std::size_t>(lowest - chiCorr.begin()));
}

} // namespace velkaro
