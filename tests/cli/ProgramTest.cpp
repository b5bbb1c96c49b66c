#include "TestFiles.h"
#include "cli/CliRun.h"
#include "support/VectorFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <string>
#include <vector>

// The built velkaro-cli as a user runs it: a program without Qt that loads its picture module
// from its own folder when a picture is asked for.

namespace velkaro {
namespace {

const QString kProgram = QStringLiteral(VELKARO_CLI_PROGRAM);
const QString kModuleName = QStringLiteral(VELKARO_CLI_PICTURES_MODULE);

// Where a run starts and what it finds in its environment besides the caller's.
struct Surroundings {
    const char* name;
    QString workingFolder; // empty: the test's own
    QString libraryPath;   // LD_LIBRARY_PATH; empty: as the test has it
};

CliRun RunProgram(const QString& program, const std::vector<std::string>& args,
                  const Surroundings& surroundings = {"plain", {}, {}}) {
    QProcess process;
    process.setProgram(program);
    QStringList arguments;
    for (const std::string& arg : args) {
        arguments << QString::fromStdString(arg);
    }
    process.setArguments(arguments);
    if (!surroundings.workingFolder.isEmpty()) {
        process.setWorkingDirectory(surroundings.workingFolder);
    }
    // As on the node of a batch system, which has no session: Qt's notice of that stays away.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    if (!surroundings.libraryPath.isEmpty()) {
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), surroundings.libraryPath);
    }
    process.setProcessEnvironment(environment);
    process.start();
    CliRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString()
                      << " did not end by itself: " << process.errorString().toStdString();
        return run;
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// The libraries a program needs are named in it (ELF DT_NEEDED): Qt's are not among them, so
// the system does not load them, nor their GUI and D-Bus libraries, at every start.
TEST(Program, NeedsNoQtLibrary) {
    EXPECT_EQ(ReadWholeFile(kProgram.toStdString()).find("libQt6"), std::string::npos);
}

TEST(Program, DrawsThePlotAreaThroughItsModule) {
    ASSERT_TRUE(QFileInfo::exists(QFileInfo(kProgram).dir().filePath(kModuleName)))
        << "the module is built beside the program";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string png = folder.filePath(QStringLiteral("plots.png")).toStdString();
    const CliRun run = RunProgram(kProgram, Args({kSampleWell}, {"--chi", "0", "--image", png}));
    ASSERT_EQ(run.status, 0) << run.err;
    // Nothing but what the analysis says of the well (its target's ties): no word of Qt's.
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find(kSampleWell + ": SW: "), 0u) << line;
    }
    const QImage picture(QString::fromStdString(png));
    ASSERT_EQ(picture.size(), QSize(839, 631)) << "the window's plot area at its design size";
    // The correlation plot sits at (389 - 320, 435) and is 585 wide: chi 0's marker is at 293.
    EXPECT_EQ(picture.pixel(69 + 292, 435 + 120), qRgb(255, 0, 0));
}

TEST(Program, WritesThePlotAreaAsPdfAndSvgAndTheFieldAsPdf) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("plots.PDF"));
    const QString svg = folder.filePath(QStringLiteral("plots.svg"));
    const QString field = folder.filePath(QStringLiteral("field.pdf"));
    for (const QString& picture : {pdf, svg}) {
        const CliRun run = RunProgram(
            kProgram, Args({kSampleWell}, {"--chi", "0", "--image", picture.toStdString()}));
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const std::string title = "sample-well.las: EEI(0) vs. SW .V/V : Water saturation";
    EXPECT_EQ(ReadPdf(pdf).PageSize, QSizeF(839, 631)) << "the window's plot area at its design size";
    EXPECT_TRUE(PdfText(pdf).contains(QString::fromStdString(title)));
    EXPECT_EQ(PdfImageCount(pdf), 0);
    const SvgFile drawing = ReadSvg(svg);
    ASSERT_TRUE(drawing.Valid) << drawing.Error.toStdString();
    EXPECT_EQ(drawing.ViewBox, QStringLiteral("0 0 839 631"));
    EXPECT_TRUE(drawing.Texts.contains(QString::fromStdString(title)));

    const CliRun run = RunProgram(
        kProgram, Args({kSampleWell, kSampleWell}, {"--summary-image", field.toStdString()}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadPdf(field).Pages, 1);
    EXPECT_EQ(PdfImageCount(field), 1) << "the field's picture, in pixels, on a page of its size";
}

// The module throws the program's own errors; they reach the program as such, in the same words
// as when the drawing is linked in. Errors that lost their type on the way would end the program
// (status 134) or come out as an internal fault.
TEST(Program, RefusalsOfTheModuleComeOutInTheProgramsWords) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string field = folder.filePath(QStringLiteral("field.xyz")).toStdString();
    const std::string plots = folder.filePath(QStringLiteral("plots.xyz")).toStdString();
    const auto notAPicture = [](const std::string& path) {
        return "Cannot write \"" + path +
               "\": \"xyz\" is not a picture format this program writes (try .png, .pdf or .svg).\n";
    };
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string err;
    };
    const Case cases[] = {
        // Checked before any well is read.
        {{"--summary-image", field}, 2, "velkaro-cli: " + notAPicture(field)},
        // Found when the well's picture is written: that well fails.
        {{"--image", plots}, 1, kSampleWell + ": " + notAPicture(plots)},
    };
    for (const Case& c : cases) {
        const CliRun run = RunProgram(kProgram, Args({kSampleWell}, c.options));
        EXPECT_EQ(run.status, c.status) << c.options[0] << ": " << run.err;
        // After anything the analysis said of the well.
        EXPECT_TRUE(run.err.size() >= c.err.size() &&
                    run.err.compare(run.err.size() - c.err.size(), c.err.size(), c.err) == 0)
            << c.options[0] << ": " << run.err;
    }
}

// A copy of the program in a folder of its own has no module beside it: it does not pick one up
// from the working folder or the library search path, says so before any well is read, and
// still analyses wells when no picture is asked for.
TEST(Program, WithoutItsModuleBesideItRefusesPicturesAndStillAnalyses) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(QStringLiteral("velkaro-cli"));
    ASSERT_TRUE(QFile::copy(kProgram, copy));
    const std::string expectedModule = folder.filePath(kModuleName).toStdString();
    const std::string png = folder.filePath(QStringLiteral("plots.png")).toStdString();
    const QString moduleFolder = QFileInfo(kProgram).absolutePath();
    const Surroundings surroundings[] = {
        {"plain", {}, {}},
        {"the module in the working folder", moduleFolder, {}},
        {"the module on LD_LIBRARY_PATH", {}, moduleFolder},
    };
    for (const Surroundings& around : surroundings) {
        const CliRun refused = RunProgram(copy, Args({kSampleWell}, {"--image", png}), around);
        EXPECT_EQ(refused.status, 2) << around.name << ": " << refused.err;
        EXPECT_NE(refused.err.find("Cannot load the picture module \"" + expectedModule + "\""),
                  std::string::npos)
            << around.name << ": " << refused.err;
        EXPECT_TRUE(refused.out.empty()) << around.name << ": no well is analysed";
        EXPECT_FALSE(QFile::exists(QString::fromStdString(png))) << around.name;
    }
    const CliRun analysed = RunProgram(copy, Args({kSampleWell}, {"--json"}));
    EXPECT_EQ(analysed.status, 0) << analysed.err;
    EXPECT_EQ(ParseJson(analysed.out).size(), 1);
}

// Scripts that join the outputs of many runs trust the exit status: results that could not be
// written fail the run with a message, and a file that filled up ends with its last whole row.
TEST(Program, ResultsThatCannotBeWrittenFailTheRun) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string rows = folder.filePath(QStringLiteral("rows.csv")).toStdString();
    const std::vector<std::string> twentyWells(20, kSampleWell);
    struct Case {
        const char* name;
        std::string shell; // runs the program ("$0") with its arguments ("$@")
        std::vector<std::string> args;
        const char* reason;
    };
    const Case cases[] = {
        {"a full device", R"(exec "$0" "$@" >/dev/full)", Args({kSampleWell}, {"--csv"}),
         "No space left on device"},
        {"a closed output", R"(exec "$0" "$@" >&-)", Args({kSampleWell}, {"--json"}),
         "Bad file descriptor"},
        {"the usage text on a full device", R"(exec "$0" "$@" >/dev/full)", {"--help"},
         "No space left on device"},
        // 2 or 4 KB (blocks of 512 bytes or 1 KB, as the shell counts them): the header and a
        // few of the twenty rows fit, the next is cut off again.
        {"a file size limit", "ulimit -f 4; trap '' XFSZ; exec \"$0\" \"$@\" >" + rows,
         Args(twentyWells, {"--csv"}), "File too large"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-c", c.shell, kProgram.toStdString()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = RunProgram(QStringLiteral("/bin/sh"), args);
        EXPECT_NE(run.status, 0) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(std::string("Cannot write the results to standard output: ") +
                               c.reason + "."),
                  std::string::npos)
            << c.name << ": " << run.err;
    }
    const std::string written = ReadWholeFile(rows);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), '\n');
    // Fields, not commas: a row's warnings are one quoted field that may hold commas.
    const std::vector<std::vector<std::string>> table = CsvRows(written);
    EXPECT_GE(table.size(), 2) << written;
    EXPECT_LT(table.size(), 21) << written;
    for (std::size_t k = 1; k < table.size(); ++k) {
        EXPECT_EQ(table[k].size(), table[0].size()) << "row " << k << " is whole";
    }
}

} // namespace
} // namespace velkaro
