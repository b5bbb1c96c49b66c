#pragma once

#include "welllog/DataReader.h"
#include "welllog/Errors.h"
#include "welllog/FileStretches.h"
#include "welllog/NumberText.h"
#include "welllog/TextLines.h"
#include "welllog/Workers.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

// Data with one record per line, read by several threads at once: the section is cut into parts
// at line starts, each part's lines are counted and then read into its own slice of the curves,
// and the slices are closed up in order.

namespace velkaro::reading {

// Where one part of the lines of a data section ended up.
struct PartOutcome {
    std::size_t records = 0;
    bool endsData = false; // the part met the marker of the next section
    // A fault in the part's values: the line within the part (from 1) and the message.
    int faultLine = 0;
    std::string fault;
    // Marks of missing values and run-on values, by line within the part (from 1).
    DataFindings found;
    std::exception_ptr otherFailure; // anything else, such as a stop the user asked for
};

// Below this many bytes of data a second thread costs more than it saves.
constexpr std::size_t kBytesPerThread = std::size_t{1} << 20;
// How often a part hands back the text it has read.
constexpr std::size_t kDoneWithStep = std::size_t{8} << 20;
// Where one part's records go in the curves: from index First on, Capacity of them, as many as
// the part's lines were counted.
struct PartSlice {
    std::size_t First = 0;
    std::size_t Capacity = 0;
};

// What every part of one read shares: the curves and how many the header defines, how a line
// is split into values, whether the data are LAS (ending at the next section marker) or an
// export file's (running to the end), and the read's progress and choices.
template <typename Split> struct PartsReading {
    int curveCount;
    std::vector<SampleVector>& curves;
    Split split;
    bool lasData;
    Progress* progress;
    const ReadChoices& choices;
};

// One record per line, for the lines of one part of the data section: curveCount values, no
// fewer and no more (see RecordCountFault). In LAS data, a line whose first visible character is
// "#" is a comment. Kept curves get the values in the part's slice. A part
// that finds more records than its slice holds (its text changed between the count and the
// reading) fails with an IoError and writes nothing past its slice. Faults are kept in the
// outcome, for the caller to raise in the order of the file.
template <typename Split> class PartReader {
public:
    PartReader(const PartsReading<Split>& reading, std::string_view part, bool firstPart,
               PartSlice slice, CopyBuffer& copy)
        : reading_(reading), part_(part), firstPart_(firstPart), slice_(slice), copy_(copy),
          count_(static_cast<std::size_t>(reading.curveCount)), into_(count_, nullptr) {
        for (std::size_t c = 0; c < count_; ++c) {
            into_[c] = reading.curves[c].empty() ? nullptr : reading.curves[c].data() + slice.First;
        }
    }

    PartOutcome Read() {
        try {
            std::size_t offset = 0; // where the stretch being read starts in the part
            int linesBefore = 0;    // lines of the part before that stretch
            while (offset < part_.size() && !outcome_.endsData) {
                const std::string_view stretch =
                    NextStretch(part_.substr(offset), reading_.choices, copy_);
                linesBefore += ReadStretch(stretch, offset, linesBefore);
                offset += stretch.size();
            }
        } catch (const FileFormatError& fault) {
            outcome_.faultLine = fault.LineNumber();
            outcome_.fault = fault.Detail();
        } catch (...) {
            outcome_.otherFailure = std::current_exception(); // raised by the caller, in order
        }
        if (reading_.choices.DoneWith && doneWith_ < part_.size()) {
            reading_.choices.DoneWith(part_.substr(doneWith_));
        }
        return std::move(outcome_);
    }

private:
    // The records of one stretch of whole lines, `offset` bytes into the part, after
    // `linesBefore` of its lines; returns how many lines it walked.
    int ReadStretch(std::string_view stretch, std::size_t offset, int linesBefore) {
        TextLines lines = TextLines::Inside(stretch);
        while (lines.Next()) {
            const int number = linesBefore + lines.Number();
            if ((number & 0xFFFF) == 0) {
                Checkpoint(offset + stretch.size() - lines.Rest().size());
            }
            if (!TakeLine(lines.Line(), number)) {
                outcome_.endsData = true;
                break;
            }
        }
        return lines.Number();
    }

    // Every 65,536 lines: a stop the user asked for, how far the read has come, and the text
    // read so far given back.
    void Checkpoint(std::size_t position) {
        Progress* progress = reading_.progress;
        if (progress != nullptr && progress->Cancelled()) {
            throw CancelledError();
        }
        // The first part stands for all: the parts are about as long.
        if (progress != nullptr && firstPart_) {
            progress->Report(Progress::Phase::Reading,
                             static_cast<double>(position) / static_cast<double>(part_.size()));
        }
        if (reading_.choices.DoneWith && position - doneWith_ >= kDoneWithStep) {
            reading_.choices.DoneWith(part_.substr(doneWith_, position - doneWith_));
            doneWith_ = position;
        }
    }

    // One line's record into the slice; false where the line starts the next LAS section.
    bool TakeLine(std::string_view line, int number) {
        const int firstVisible = FirstVisible(line);
        if (firstVisible < 0) {
            return true;
        }
        if (reading_.lasData && firstVisible == '~') {
            return false;
        }
        if (reading_.lasData && firstVisible == '#') {
            return true; // a comment among the data
        }
        const std::size_t record = outcome_.records;
        if (record == slice_.Capacity) {
            throw IoError("The data changed while they were read: a part of them holds more "
                          "lines than when it was counted. Open the file again once nothing "
                          "writes to it.");
        }
        std::size_t taken = 0;
        const std::string_view rest = reading_.split(
            line, number,
            [&](double sample) {
                if (into_[taken] != nullptr) {
                    into_[taken][record] = sample;
                }
                return ++taken < count_;
            },
            outcome_.found);
        // What follows a complete record is looked at only where something does: on most lines
        // the last value ends the line.
        if (taken < count_ || (!rest.empty() && reading_.split.ValueAhead(rest))) {
            const std::size_t values = taken < count_ ? taken : reading_.split.ValuesOn(line);
            throw FileFormatError(number, RecordCountFault(values, firstPart_ && record == 0));
        }
        ++outcome_.records;
        return true;
    }

    // Why a record line of `values` values is refused. A LAS file's first data line sets how
    // many values every line holds: the header's curves, or more, which opening the file named
    // (ReadChoices::DeclaredCurves), so that a later line is measured against the first. An export
    // file's lines, and a LAS file's first, hold one value per curve of the header.
    std::string RecordCountFault(std::size_t values, bool firstRecord) const {
        const int declared = reading_.choices.DeclaredCurves > 0 ? reading_.choices.DeclaredCurves
                                                                 : reading_.curveCount;
        const std::string said = CountText(static_cast<std::int64_t>(values), "value") +
                                 " where the header defines " + CountText(declared, "curve");
        if (values < count_ && declared == reading_.curveCount) {
            return said + ".";
        }
        if (reading_.lasData && !firstRecord) {
            return said + " and the first data line holds " + IntegerText(reading_.curveCount) +
                   ". Every data line must hold as many values as the first: mend the lines that "
                   "differ.";
        }
        return said + ". Every data line must hold one value per curve: mend the line.";
    }

    const PartsReading<Split>& reading_;
    std::string_view part_;
    bool firstPart_;
    PartSlice slice_;
    CopyBuffer& copy_;
    std::size_t count_;
    std::vector<double*> into_;
    std::size_t doneWith_ = 0; // how much of the part has been given back
    PartOutcome outcome_;
};

// One record per line. The lines are shared out among threads in parts of the section, each
// part filling its own stretch of the curves; the stretches are then closed up in order. A part
// after the one that met the next section marker is dropped with whatever it found, and the
// first fault in the order of the file is the one reported, as a single pass would report it.
template <typename Split>
void ReadRecordPerLine(TextLines& lines, int curveCount, const std::vector<bool>& keep,
                       std::vector<SampleVector>& curves, Split split, bool lasData,
                       Progress* progress, const ReadChoices& choices, DataFindings& found) {
    const std::string_view data = lines.Rest();
    const int linesBefore = lines.Number();
    const unsigned threads = choices.Threads > 0
                                 ? choices.Threads
                                 : static_cast<unsigned>(std::clamp<std::size_t>(
                                       data.size() / kBytesPerThread, 1, ThreadsForOneJob()));
    const std::vector<std::string_view> parts = SplitAtLines(data, threads);
    // Each part's stretch of the curves holds as many records as the part has lines, so that
    // the stretches follow one another and close up only over blank lines; the lines are counted
    // by the threads that then read them.
    std::vector<std::size_t> first(parts.size() + 1, 0);
    std::vector<CopyBuffer> copies(parts.size());
    RunWorkers(static_cast<unsigned>(parts.size()),
               [&](std::size_t k) { first[k + 1] = LineCount(parts[k], choices, copies[k]); });
    for (std::size_t k = 0; k < parts.size(); ++k) {
        first[k + 1] += first[k];
    }
    for (std::size_t c = 0; c < curves.size(); ++c) {
        if (keep[c]) {
            curves[c].resize(first.back());
        }
    }
    std::vector<PartOutcome> outcomes(parts.size());
    const PartsReading<Split> reading{curveCount, curves, split, lasData, progress, choices};
    RunWorkers(static_cast<unsigned>(parts.size()), [&](std::size_t k) {
        outcomes[k] = PartReader<Split>(reading, parts[k], k == 0,
                                        PartSlice{first[k], first[k + 1] - first[k]}, copies[k])
                          .Read();
    });
    std::size_t records = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const PartOutcome& outcome = outcomes[k];
        if (outcome.otherFailure) {
            std::rethrow_exception(outcome.otherFailure);
        }
        // Lines are counted only where a line must be named: a fault or a finding is rare,
        // counting every part's lines is not.
        const auto linesBeforePart = [&] {
            TextLines earlier = TextLines::Inside(
                data.substr(0, static_cast<std::size_t>(parts[k].data() - data.data())));
            while (earlier.Next()) {
            }
            return linesBefore + earlier.Number();
        };
        if (outcome.faultLine > 0) {
            throw FileFormatError(linesBeforePart() + outcome.faultLine, outcome.fault);
        }
        if (!outcome.found.Empty()) {
            found.Append(outcome.found, linesBeforePart());
        }
        if (records != first[k]) {
            for (SampleVector& curve : curves) {
                if (!curve.empty()) {
                    std::memmove(curve.data() + records, curve.data() + first[k],
                                 outcome.records * sizeof(double));
                }
            }
        }
        records += outcome.records;
        if (outcome.endsData) {
            break;
        }
    }
    for (SampleVector& curve : curves) {
        if (!curve.empty()) {
            curve.resize(records);
        }
    }
}

} // namespace velkaro::reading
