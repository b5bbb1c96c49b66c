#include "cli/Cli.h"

#include "cli/CliOptions.h"
#include "cli/DescriptorOutput.h"
#include "cli/ReportText.h"
#include "field/Field.h"
#include "welllog/Errors.h"
#include "welllog/NumberText.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace velkaro {

namespace {

// Flushes the results written so far; an IoError naming the output when the system did not take
// them all. Nothing more is written after that: the run ends with the rows already out whole.
void Flush(std::ostream& out) {
    out.flush();
    if (!out) {
        const auto* descriptor = dynamic_cast<const DescriptorOutput*>(out.rdbuf());
        const std::string reason = descriptor != nullptr && !descriptor->Failure().empty()
                                       ? descriptor->Failure()
                                       : "the stream failed";
        throw IoError("Cannot write the results to standard output: " + reason + ".");
    }
}

// "12/240 wells" on a terminal, written over itself as wells are done.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, bool shown, std::size_t total, const char* what)
        : err_(err), shown_(shown), total_(total), what_(what) {}
    void Done(std::size_t done) {
        if (shown_) {
            err_ << "\r" << done << "/" << total_ << " " << what_ << std::flush;
        }
    }
    // Clears the line before a message goes to the same terminal.
    const char* Clear() const { return shown_ ? "\r\033[K" : ""; }
    void Finish() {
        if (shown_) {
            err_ << Clear() << std::flush;
        }
    }

private:
    std::ostream& err_;
    bool shown_;
    std::size_t total_;
    const char* what_;
};

// The wells' rows as they come, in the order given: on `out` in the form asked for (text, CSV or
// JSON); their warnings and errors on `err` with the text form (CSV and JSON carry them in their
// rows).
class RowWriter {
public:
    RowWriter(const Options& options, std::ostream& out, std::ostream& err,
              const ProgressLine& progress)
        : options_(options), out_(out), err_(err), progress_(progress),
          columns_{options.Zoned(), options.pool} {}
    // Before the first row: the opening of the JSON array, or the CSV header.
    void Begin() {
        if (options_.json) {
            out_ << "[";
        } else if (options_.csv && !options_.noHeader) {
            WriteCsvHeader(out_, columns_);
        }
    }
    // One row written out at once: a field of thousands of wells shows its results as they
    // come.
    void Add(const WellReport& row) {
        WriteProblems(row);
        WriteResults(row);
        Flush(out_);
    }
    // After the last row: the close of the JSON array.
    void End() {
        if (options_.json) {
            out_ << "\n]\n";
        }
        Flush(out_);
    }
    bool AnyFailed() const { return anyFailed_; }

private:
    bool Text() const { return !options_.json && !options_.csv; }
    void WriteProblems(const WellReport& well);
    void WriteResults(const WellReport& well);

    const Options& options_;
    std::ostream& out_;
    std::ostream& err_;
    const ProgressLine& progress_;
    CsvColumns columns_;
    std::size_t rowsWritten_ = 0;
    bool anyFailed_ = false;
    bool anyText_ = false;
};

void RowWriter::WriteProblems(const WellReport& well) {
    if (Text()) {
        const std::string where =
            well.File + (well.Zoned && !well.Zone.empty() ? " (zone " + well.Zone + ")" : "");
        for (const std::string& warning : well.Warnings) {
            err_ << progress_.Clear() << where << ": " << warning << "\n";
        }
        if (!well.Error.empty()) {
            err_ << progress_.Clear() << where << ": " << well.Error << "\n";
        }
    }
    // A further target the well lacks fails its own row only, but the run has then not given
    // every answer asked for.
    const bool targetFailed = std::any_of(well.Targets.begin(), well.Targets.end(),
                                          [](const TargetReport& t) { return !t.Error.empty(); });
    anyFailed_ = anyFailed_ || !well.Error.empty() || targetFailed;
}

void RowWriter::WriteResults(const WellReport& well) {
    if (options_.json) {
        out_ << (rowsWritten_ == 0 ? "\n" : ",\n") << JsonOf(well);
    } else if (options_.csv) {
        WriteCsvRows(well, out_, columns_);
    } else if (well.Error.empty() || well.Analysed) {
        out_ << (anyText_ ? "\n" : "");
        WriteText(well, out_);
        anyText_ = true;
    }
    ++rowsWritten_;
}

// --norm-from-wells: the constants every well is normalised by, measured over the field before
// any well is analysed. The text report opens with them.
void MeasureField(FieldRun& run, const Options& options, std::ostream& out, std::ostream& err,
                  bool showProgress) {
    ProgressLine progress(err, showProgress, options.files.size(), "wells measured");
    while (const std::optional<std::size_t> measured = run.MeasureNext()) {
        progress.Done(*measured + 1);
    }
    progress.Finish();
    if (run.FieldConstants() && !options.json && !options.csv) {
        const NormConstants& n = *run.FieldConstants();
        out << "normalisation constants, means over the wells' windows:\tavg Vp "
            << GeneralText(n.Vp, 4) << "\tavg Vs " << GeneralText(n.Vs, 4) << "\tavg Den "
            << GeneralText(n.Den, 4) << "\n\n";
    }
}

// Every well analysed and reported in the order given, then the pooled zones and the field's
// summary picture. Returns the exit status: 1 when any row or the summary failed (the others are
// still reported), 0 otherwise.
int AnalyseWells(FieldRun& run, const Options& options, Pictures* pictures, std::ostream& out,
                 std::ostream& err, bool errIsTerminal) {
    const std::size_t wells = options.files.size();
    const bool showProgress = errIsTerminal && wells > 1;
    if (options.normFromWells) {
        MeasureField(run, options, out, err, showProgress);
    }
    ProgressLine progress(err, showProgress, wells, "wells");
    RowWriter writer(options, out, err, progress);
    try {
        writer.Begin();
        while (const std::optional<FieldWell> well = run.NextWell()) {
            for (const WellReport& row : well->Rows) {
                writer.Add(row);
            }
            progress.Done(well->Index + 1);
        }
        progress.Finish();
        while (const std::optional<WellReport> pooled = run.NextPooled()) {
            writer.Add(*pooled);
        }
        writer.End();
    } catch (const IoError& error) {
        progress.Finish();
        err << "velkaro-cli: " << error.what() << "\n";
        return 1;
    }
    bool anyFailed = writer.AnyFailed();
    if (!options.summaryImage.empty()) {
        try {
            pictures->SaveFieldSummary(run.SummaryPanels(), options.summaryImage);
        } catch (const std::exception& error) {
            err << "velkaro-cli: " << UserMessage(error) << "\n";
            anyFailed = true;
        }
    }
    return anyFailed ? 1 : 0;
}

// The run made ready before any well is read: the options checked, the picture module loaded
// when a picture is asked for, the tops read and the output folders made. Throws UsageError,
// IoError and FileFormatError.
std::unique_ptr<FieldRun> PrepareRun(const Options& options, const PicturesSource& pictures,
                                     Pictures*& picturesTaken) {
    FieldRequest request = RequestOf(options);
    if (options.Pictures()) {
        picturesTaken = &pictures();
        request.PictureMaker = picturesTaken;
    }
    // The module knows the formats it writes, so the summary's name is checked once it is
    // loaded; a plot-area picture's name is checked when its well is written.
    if (options.Zoned()) {
        request.Zones = ReadZoneChoices(options);
    }
    if (!options.summaryImage.empty()) {
        picturesTaken->CheckPictureName(options.summaryImage);
        InputsOf(request).RefuseToReplace(options.summaryImage);
    }
    return std::make_unique<FieldRun>(std::move(request));
}

} // namespace

int RunCli(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           const PicturesSource& pictures, bool errIsTerminal) {
    CommandLine commandLine;
    const Options& options = commandLine.Given();
    std::unique_ptr<FieldRun> run;
    Pictures* picturesTaken = nullptr;
    // Everything that can end the run before any well is read, and how it ends: the usage text
    // and status 0, or a refusal and status 2. A usage error points to the usage text; a folder or
    // the picture module that cannot be had is no fault of the command's form, so it does not.
    try {
        if (!commandLine.Parse(argc, argv)) {
            out << commandLine.Help();
            Flush(out);
            return 0;
        }
        // Checked before any file is read, so that a typing error costs no analysis.
        run = PrepareRun(options, pictures, picturesTaken);
    } catch (const UsageError& error) {
        err << "velkaro-cli: " << error.what() << "\nRun with --help for usage.\n";
        return 2;
    } catch (const IoError& error) {
        err << "velkaro-cli: " << error.what() << "\n";
        return 2;
    } catch (const FileFormatError& error) {
        // A tops file that cannot be read: refused before any well is read.
        err << "velkaro-cli: " << error.what() << "\n";
        return 2;
    }
    return AnalyseWells(*run, options, picturesTaken, out, err, errIsTerminal);
}

} // namespace velkaro
