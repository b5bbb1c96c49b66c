#pragma once

#include "eei/Analysis.h"
#include "field/Pictures.h"
#include "field/Tops.h"
#include "field/WellReport.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"
#include "welllog/LogArrays.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The analysis of a field: every well given, or every zone of every well from formation tops,
// each zone also pooled over the wells that have it, normalised well by well or by constants of
// the whole field. Its result is a typed report, row by row in the order the wells were given;
// the command line writes it as text, CSV or JSON, Python turns it into objects and frames, and
// the window takes its zones from the same tops matching.

namespace velkaro {

// The files each well writes besides its report: a name (of the one well, or with the well's
// name put before the extension when there are several) or a folder, where each well's file is
// "<well>.eei.las" or "<well>.png" (with zones "<well>.<zone>.eei.las").
struct WellOutputs {
    std::string Las, LasDir;     // LAS 2.0 with EEI at the selected angle
    std::string CorrCsv;         // the correlation of every angle with every target
    std::string Image, ImageDir; // the plot area at the selected angle
    bool Pictures() const { return !Image.empty() || !ImageDir.empty(); }
    bool AnyLas() const { return !Las.empty() || !LasDir.empty(); }
};

// The name a well's outputs are named after: its file's own name without its extension. One
// function for naming the outputs and for refusing two wells that would write the same ones.
std::string WellBaseName(const std::string& wellFile);

// Zones from formation tops: the tops read, the name they were read from (for messages), and
// the zones chosen, as the tops name them (empty: every zone).
struct ZoneChoices {
    FormationTops Tops;
    std::string TopsName;
    std::vector<std::string> Chosen;
};

// A zone asked for that the tops do not list. The message names the tops file, the zone and
// the zones it does list; each front end puts the setting as its user wrote it in front.
class UnknownZoneError : public SettingsError {
public:
    UnknownZoneError(std::string zone, const std::string& topsName, std::string listed)
        : SettingsError("the tops file " + topsName + " lists no zone " + zone +
                        " (its zones: " + listed + ")"),
          zone_(std::move(zone)), listed_(std::move(listed)) {}
    const std::string& Zone() const { return zone_; }
    // The zones the tops list, separated by commas.
    const std::string& Listed() const { return listed_; }

private:
    std::string zone_, listed_;
};

// The zones chosen from tops read under `topsName`: each zone asked for (any case, blanks
// around it aside) as the tops write it, once, in the order asked. Throws UnknownZoneError for
// the first the tops do not list.
ZoneChoices ChooseZones(FormationTops tops, std::string topsName,
                        const std::vector<std::string>& asked);

struct FieldRequest {
    std::vector<std::string> Files;
    std::optional<LogFileFormat> Format; // empty: each file's by its extension
    AnalysisSettings Settings;
    // Normalise every well by the means over all the wells' windows (measured first).
    bool NormFromWells = false;
    std::optional<ZoneChoices> Zones;
    // With zones: each zone's samples of all the wells also analysed as one well.
    bool Pool = false;
    WellOutputs Outputs;
    // Where the wells' pictures are drawn; needed when Outputs asks for pictures. Not owned.
    Pictures* PictureMaker = nullptr;
};

// One well's rows, in the order of the run's wells: one row (a well), or one per zone with
// tops, each with its figures or the reason it has none.
struct FieldWell {
    std::size_t Index = 0; // the well's place among the request's files
    std::vector<WellReport> Rows;
};

// The files a run reads, which none of its outputs may replace: the wells and the tops.
InputFiles InputsOf(const FieldRequest& request);

// A field's analysis, pulled a well at a time. The wells are analysed in parallel on the run's
// workers, a well per core and the cores shared among them, and handed out in the order given
// however long each takes; a field of thousands of wells keeps no well's data once its rows are
// out. A well that fails fails its own rows: nothing a well meets is raised from here.
class FieldRun {
public:
    // Makes the output folders; throws IoError for one that cannot be made, and
    // AnalysisError for pictures asked for without a picture maker. No well is read yet.
    explicit FieldRun(FieldRequest request);
    ~FieldRun();
    FieldRun(const FieldRun&) = delete;
    FieldRun& operator=(const FieldRun&) = delete;

    const FieldRequest& Request() const { return request_; }
    // The zones the run reports, in the order its pooled rows and summary list them: those
    // chosen, or every zone the tops list, in the order they first list them.
    const std::vector<std::string>& ZoneOrder() const { return zoneOrder_; }

    // With NormFromWells, the first pass: measures the next well's window means and returns
    // its index, or nothing once every well is measured. The field's constants are then taken
    // (see FieldConstants); a well that could not be measured fails its rows with its reason.
    std::optional<std::size_t> MeasureNext();
    // The constants every well is normalised by when taken from the wells; empty before every
    // well is measured, and when none could be.
    const std::optional<NormConstants>& FieldConstants() const { return fieldConstants_; }

    // The next well's rows, or nothing after the last well (measuring first, if not done).
    std::optional<FieldWell> NextWell();
    // After the last well, with pooled zones: the next zone's pooled row, each analysed when
    // asked for on every core (a pool holds every well's samples of its zone, and two at once
    // would need the memory of both); nothing after the last. Zones that no well of the run
    // lists have none.
    std::optional<WellReport> NextPooled();

    // The field summary's panels once every row is out: a panel per target, or with zones a
    // panel per zone and target (only the zones some well lists), each well's correlations in
    // the order given and each pooled zone's.
    std::vector<SummaryPanel> SummaryPanels() const;

    // What the run holds while its wells are analysed (its own, behind this declaration).
    struct Work;

private:
    FieldRequest request_;
    std::vector<std::string> zoneOrder_;
    std::optional<NormConstants> fieldConstants_;
    std::unique_ptr<Work> work_;
};

// One well analysed by itself, with the analysis's data kept (for writing its LAS file): what a
// notebook asks of one file. Unlike a field's rows, a failure is raised: IoError for a file that
// cannot be read, FileFormatError and AnalysisError for its contents.
struct WellAnalysis {
    WellReport Report;
    AnalysisOutcome Outcome;
};
WellAnalysis AnalyseWell(const std::string& path, std::optional<LogFileFormat> format,
                         const AnalysisSettings& settings);
// The same for data read elsewhere: `file` describes the curves (names, units, null marker,
// depth range), `data` holds them, depth first and increasing.
WellAnalysis AnalyseWellData(const OpenedLogFile& file, LogData data,
                             const AnalysisSettings& settings);

// Which array of a well given as arrays is which log: its index among the arrays (0 is the
// depth), -1 for none (allowed only for the colour log, and for Vs where it is estimated from
// Vp).
struct ArrayRoles {
    int Vp = -1, Vs = -1, Den = -1, Target = -1, Color = -1;
    std::vector<int> AlsoTargets;
};
// The same for a well given as arrays, the depth first (see LogOfArrays): analysed as the LAS
// file of those curves would be, each log chosen by its array and reported by the array's name,
// even where two arrays share one. The curve choices of `settings` are those of the roles; the
// shale volume of a Vs estimated from Vp is the array of its name, as a file's curve would be.
// Throws SettingsError for arrays that are no log or a role that names no array, AnalysisError
// for their values.
WellAnalysis AnalyseArrays(std::span<const LogArray> arrays, const ArrayRoles& roles,
                           AnalysisSettings settings);

} // namespace velkaro
