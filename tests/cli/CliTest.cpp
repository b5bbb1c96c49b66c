#include "cli/Cli.h"
#include "eei/Analysis.h"

#include "TestFiles.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace velkaro {
namespace {

const std::string kSampleWell = VELKARO_SAMPLE_WELL;

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

CliRun RunWith(std::vector<std::string> args) {
    args.insert(args.begin(), "velkaro-cli");
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out, err;
    CliRun run;
    run.status = RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

const std::vector<std::string> kSampleCurves = {"--vp",      "DT",        "--vs",      "dts",
                                                "--den",     "RHOB",      "--target",  "SW",
                                                "--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s"};

std::vector<std::string> Args(std::vector<std::string> files, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = std::move(files);
    args.insert(args.end(), kSampleCurves.begin(), kSampleCurves.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

QJsonArray ParseJson(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.array();
}

WindowAnalysis SampleAnalysis(int color = -1) {
    AnalysisRequest request;
    request.CurveCount = 8;
    request.NullValue = -999.25;
    request.Vp = 1, request.Vs = 2, request.Den = 3, request.Target = 4, request.Color = color;
    request.Top = 1800, request.Bottom = 2449.986;
    request.VpUnit = 0, request.VsUnit = 0;
    return AnalyseLogText(ReadWholeFile(kSampleWell), request).Result;
}

TEST(CliText, ReportsTheSameNumbersAsTheAnalysis) {
    const CliRun run = RunWith(Args({kSampleWell}));
    ASSERT_EQ(run.status, 0) << run.err;
    const WindowAnalysis w = SampleAnalysis();
    const int best = BestChi(w);
    const std::string expected =
        kSampleWell + "\nEEI parameters:\navg Vp:\t" + GeneralText(w.AvgVp, 4) + "\navg Vs:\t" +
        GeneralText(w.AvgVs, 4) + "\navg Den:\t" + GeneralText(w.AvgDen, 4) + "\nK:\t" +
        GeneralText(w.K, 4) +
        "\nwindow:\t1800 to 2449.986, 4266 samples\nhighest correlation:\tchi " +
        IntegerText(best) + "\t" + FixedText(w.ChiCorr[static_cast<std::size_t>(best + 90)], 4) +
        "\nlowest correlation:\tchi " + IntegerText(LowestChi(w)) + "\t" +
        FixedText(w.ChiCorr[static_cast<std::size_t>(LowestChi(w) + 90)], 4) + "\nselected chi:\t" +
        IntegerText(best) + "\t" + FixedText(w.ChiCorr[static_cast<std::size_t>(best + 90)], 4) +
        "\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST(CliJson, OneObjectPerFileWithTheFullCorrelationCurve) {
    const CliRun run = RunWith(Args({kSampleWell, kSampleWell}, {"--json", "--chi", "-30", "--top",
                                                                 "2000", "--bottom", "2300"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonArray files = ParseJson(run.out);
    ASSERT_EQ(files.size(), 2);
    const QJsonObject first = files[0].toObject();
    EXPECT_EQ(first[QStringLiteral("file")].toString().toStdString(), kSampleWell);
    EXPECT_EQ(first[QStringLiteral("chi")].toInt(), -30);
    const QJsonArray corr = first[QStringLiteral("corr")].toArray();
    ASSERT_EQ(corr.size(), 181);

    AnalysisRequest request;
    request.CurveCount = 8;
    request.NullValue = -999.25;
    request.Vp = 1, request.Vs = 2, request.Den = 3, request.Target = 4;
    request.Top = 2000, request.Bottom = 2300;
    request.VpUnit = 0, request.VsUnit = 0;
    const WindowAnalysis w = AnalyseLogText(ReadWholeFile(kSampleWell), request).Result;
    // 17 significant digits carry every double exactly.
    for (int c = 0; c < 181; ++c) {
        EXPECT_EQ(corr[c].toDouble(), w.ChiCorr[static_cast<std::size_t>(c)]) << c;
    }
    EXPECT_EQ(first[QStringLiteral("samples")].toInt(), w.WindowLast + 1);
    EXPECT_EQ(first[QStringLiteral("top_depth")].toDouble(), w.FirstDepth);
    EXPECT_EQ(first[QStringLiteral("bottom_depth")].toDouble(), w.LastDepth);
    EXPECT_EQ(first[QStringLiteral("avg_vp")].toDouble(), w.AvgVp);
    EXPECT_EQ(first[QStringLiteral("k")].toDouble(), w.K);
    EXPECT_EQ(first[QStringLiteral("best_chi")].toInt(), BestChi(w));
    EXPECT_EQ(first[QStringLiteral("min_chi")].toInt(), LowestChi(w));
    EXPECT_EQ(first[QStringLiteral("eei_max")].toDouble(), w.EEIMax);
    EXPECT_EQ(files[1].toObject(), first);
}

TEST(CliJson, FailedFileCarriesOnlyItsErrorAndTheOthersAreStillReported) {
    const std::string missing = TestFilePath("no_such_well.las");
    const CliRun run = RunWith(Args({missing, kSampleWell}, {"--json"}));
    EXPECT_EQ(run.status, 1);
    const QJsonArray files = ParseJson(run.out);
    ASSERT_EQ(files.size(), 2);
    const QJsonObject failed = files[0].toObject();
    EXPECT_EQ(failed.keys(), (QStringList{QStringLiteral("error"), QStringLiteral("file")}));
    EXPECT_EQ(failed[QStringLiteral("error")].toString().toStdString(),
              "Cannot read \"" + missing + "\": No such file or directory.");
    EXPECT_EQ(files[1].toObject()[QStringLiteral("corr")].toArray().size(), 181);
}

TEST(CliCurves, ByIndexOrByNameInAnyCase) {
    const CliRun byName = RunWith(Args({kSampleWell}, {"--json", "--color", "vsh"}));
    const CliRun byIndex =
        RunWith({kSampleWell, "--vp", "1", "--vs", "2", "--den", "3", "--target", "4", "--color",
                 "5", "--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s", "--json"});
    ASSERT_EQ(byName.status, 0) << byName.err;
    EXPECT_EQ(byIndex.out, byName.out);

    // Export files match their column names.
    const CliRun exported = RunWith({TestFilePath("export_six_samples.dat"), "--vp", "vp", "--vs",
                                     "VS", "--den", "Rho", "--target", "sw", "--json"});
    EXPECT_EQ(exported.status, 0) << exported.err << exported.out;
}

TEST(CliErrors, PerFileProblemsExitOneUsageErrorsExitTwo) {
    const CliRun unknownCurve = RunWith(Args({kSampleWell}, {"--color", "RES"}));
    EXPECT_EQ(unknownCurve.status, 1);
    EXPECT_NE(unknownCurve.err.find("--color RES: no such curve in the file (its curves: DEPT, DT, "
                                    "DTS, RHOB, SW, VSH, PHIE, GR)."),
              std::string::npos)
        << unknownCurve.err;

    const std::vector<std::vector<std::string>> usageErrors = {
        {kSampleWell, "--vs", "DTS", "--den", "RHOB", "--target", "SW"}, // no --vp
        Args({kSampleWell}, {"--chi", "91"}),
        Args({kSampleWell}, {"--chi", "ten"}),
        Args({kSampleWell}, {"--vp-unit", "us/ft"}),
        Args({kSampleWell}, {"--vs-unit", "furlong/s:m/s"}),
        Args({kSampleWell}, {"--format", "csv"}),
        Args({kSampleWell}, {"--top", "1.2.3"}),
        Args({}, {}),
    };
    for (const auto& args : usageErrors) {
        const CliRun run = RunWith(args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_NE(run.err.find("Run with --help for usage."), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST(CliErrors, AnalysisProblemsAreReportedInWords) {
    const CliRun run = RunWith(Args({kSampleWell}, {"--top", "2400", "--bottom", "2000"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              kSampleWell +
                  ": The window Top 2400 / Bottom 2000 is empty: Top must be above Bottom.\n");
}

TEST(CliRealWells, AnalyseWithTheirSlownessesConverted) {
    SKIP_WITHOUT_SHARED_WELLS();
    const std::vector<std::string> units = {"--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s",
                                            "--vp",      "DT",        "--vs",      "DTS",
                                            "--den",     "RHOB",      "--json"};
    struct Case {
        const char* file;
        const char* target;
        const char* top;
        const char* bottom;
    };
    for (const Case& c : {Case{"P-135_out.LAS", "NPHI_SAN", "259.2", "918.8"},
                          Case{"15_9-F-4_INPUT.las", "NPHI", "9065", "11392"}}) {
        std::vector<std::string> args = {SharedWellPath(c.file), "--target", c.target, "--top",
                                         c.top, "--bottom", c.bottom};
        args.insert(args.end(), units.begin(), units.end());
        const CliRun run = RunWith(args);
        ASSERT_EQ(run.status, 0) << c.file << ": " << run.out << run.err;
        const QJsonObject result = ParseJson(run.out)[0].toObject();
        EXPECT_GT(result[QStringLiteral("samples")].toInt(), 4000) << c.file;
        // Sandstone and shale velocities in m/s, density in g/cm3.
        EXPECT_GT(result[QStringLiteral("avg_vp")].toDouble(), 3000) << c.file;
        EXPECT_LT(result[QStringLiteral("avg_vp")].toDouble(), 6000) << c.file;
        EXPECT_GT(result[QStringLiteral("avg_den")].toDouble(), 2.0) << c.file;
    }
}

TEST(CliImage, PlotAreaAtTheSelectedChiInTheFormatOfTheName) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string png = folder.filePath(QStringLiteral("plots.png")).toStdString();
    const CliRun run = RunWith(Args({kSampleWell}, {"--chi", "0", "--image", png}));
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage picture(QString::fromStdString(png));
    ASSERT_EQ(picture.size(), QSize(839, 631)) << "the window's plot area at its design size";
    // The correlation plot sits at (389 - 320, 435) and is 585 wide: chi 0's marker is at 293.
    EXPECT_EQ(picture.pixel(69 + 292, 435 + 120), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(69 + 294, 435 + 120), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(69, 40 + 100), qRgb(0, 0, 0)) << "the crossplot's frame";

    // No extension: BMP.
    const std::string bare = folder.filePath(QStringLiteral("plots")).toStdString();
    ASSERT_EQ(RunWith(Args({kSampleWell}, {"--image", bare})).status, 0);
    QImageReader reader(QString::fromStdString(bare));
    EXPECT_EQ(reader.format(), QByteArray("bmp"));

    // An upper-case extension selects the same format; an unknown one is refused.
    const std::string upper = folder.filePath(QStringLiteral("plots.PNG")).toStdString();
    ASSERT_EQ(RunWith(Args({kSampleWell}, {"--image", upper})).status, 0);
    EXPECT_EQ(QImageReader(QString::fromStdString(upper)).format(), QByteArray("png"));
    const std::string odd = folder.filePath(QStringLiteral("plots.xyz")).toStdString();
    const CliRun refused = RunWith(Args({kSampleWell}, {"--image", odd}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("\"xyz\" is not a picture format this program writes"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(odd)));
}

TEST(CliImage, SeveralWellsGetOnePictureEach) {
    QTemporaryDir folder;
    const std::string name = folder.filePath(QStringLiteral("eei.png")).toStdString();
    const std::string copy = folder.filePath(QStringLiteral("second.las")).toStdString();
    ASSERT_TRUE(QFile::copy(QString::fromStdString(kSampleWell), QString::fromStdString(copy)));
    const CliRun run = RunWith(Args({kSampleWell, copy}, {"--image", name}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("eei-sample-well.png"))));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("eei-second.png"))));
}

} // namespace
} // namespace velkaro
