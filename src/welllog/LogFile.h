#pragma once

#include "welllog/DataReader.h"
#include "welllog/HeaderScan.h"
#include "welllog/TextEncoding.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

// The absent-value marker LAS files customarily use, taken when a file declares none.
constexpr double kCustomaryLasNullValue = -999.25;

// What opening a well-log file tells, before any data value is read: everything a front end
// shows and every setting a later analysis of the file needs.
struct OpenedLogFile {
    std::string Path;
    LogFileFormat Format = LogFileFormat::Las;
    // How the file's characters are stored; its text is decoded the same way for the analysis.
    TextEncoding Encoding = TextEncoding::EightBit;
    // One item per data column, in column order, column 0 the depth, split as the header was
    // scanned; where a LAS file's data lines hold more values than the header has curves, an
    // item made up for each column past them (CurveItem::Undeclared).
    std::vector<CurveItem> CurveLines;
    // A LAS file's other ~Well items, and what else its header says of the well, as written
    // (see LogFileHeader); none for an export file.
    std::vector<std::string> WellItems;
    LasExtras Extras;
    // The depth range for the window's Top and Bottom, the smaller depth first; empty when the
    // file holds no data record to take it from.
    std::optional<long double> Top, Bottom;
    double DepthStep = 0.0; // as declared; 0 when the file declares none
    // The STOP depth a LAS header declares, as written; the data are checked against it once
    // read, since a file cut short still has the header of the whole.
    std::optional<long double> DeclaredStop;
    double NullValue = kCustomaryLasNullValue;
    // LAS files say whether their records wrap over several lines; export files say nothing,
    // and their reading does not depend on it.
    std::optional<bool> WrapMode;
    // How a LAS file's data values are separated, and whether its sections are named as LAS 3.0
    // names them (see LasLayout).
    LasDelimiter Delimiter = LasDelimiter::Blanks;
    bool LasVersion3 = false;
    // What the user should know before relying on the file, in the order found.
    std::vector<std::string> Warnings;
};

// The warnings opening a file can give.
inline constexpr const char* kNotVersion2Warning =
    "The file is not in LOG ASCII standard 2.0! It may not work correctly";

// Scans the header of a well-log file's text, given as the file's bytes: UTF-16 text is
// converted to UTF-8 first (see DetectTextEncoding), other text is read as it stands. A LAS
// file that does not declare STRT, STOP, STEP or NULL takes nothing from any other file: the
// window then spans the first and last depth of the data, the step is 0 and the null marker
// -999.25, and a warning names the missing items. Where the first data line of a LAS file with
// one record per line holds more values than the header has curves, the columns past them are
// curves named as lasio names them (see CurveItem::Undeclared), and a warning says so; the reader
// then holds every data line to that count. Throws FileFormatError for a header that cannot be
// read.
OpenedLogFile ScanLogText(std::string_view bytes, LogFileFormat format);

// How the analysis reads the data of an opened LAS file: as opening it found them laid out.
LasLayout LayoutOf(const OpenedLogFile& file);
// The columns of text or dates among a file's curves, for ReadChoices::TextColumns: empty when
// there are none.
std::vector<bool> TextColumnsOf(std::span<const CurveItem> curves);
// The curves the header declares, for ReadChoices::DeclaredCurves: 0 where every one of
// `curves` is declared.
int DeclaredCurvesOf(std::span<const CurveItem> curves);

// Opens a file and scans its header; the format is taken from the extension unless given.
// Throws IoError when the file cannot be read, FileFormatError for a header that cannot be read.
OpenedLogFile OpenWellLogFile(const std::string& path,
                              std::optional<LogFileFormat> format = std::nullopt);

} // namespace velkaro
