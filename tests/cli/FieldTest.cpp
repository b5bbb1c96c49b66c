#include "TestFiles.h"
#include "cli/CliRun.h"
#include "display/FieldPicture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A field at once: many wells in one run, constants shared by the wells, further targets, the
// strongest angle, curve names that differ from well to well, CSV and the summary picture.

namespace velkaro {
namespace {

// A small LAS 2.0 well of four depths, its curves named as a field's wells name them.
std::string WellText(const std::string& vpName, const std::vector<std::string>& rows) {
    std::string text = "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n NULL. -999.25 :\n~C\n DEPT.M :\n " +
                       vpName + ".M/S :\n VS  .M/S :\n RHOB.G/C3 :\n SW  .V/V :\n FLAT.V/V :\n~A\n";
    for (const std::string& row : rows) {
        text += row + "\n";
    }
    return text;
}

// Well A: Vp, Vs and density chosen so that EEI is easy to work out by hand; means 3050, 1750,
// 2.175 over 4 samples each. FLAT does not vary.
const std::vector<std::string> kWellA = {
    "1000.0 3000 2000 2.0 0.9 1",
    "1000.5 3300 1800 2.2 0.5 1",
    "1001.0 2800 1500 2.4 0.3 1",
    "1001.5 3100 1700 2.1 0.7 1",
};
// Well B: one Vp absent, so its means are over 3, 4 and 4 samples: 2566.67, 1150, 2.45.
const std::vector<std::string> kWellB = {
    "2000.0 2400 1000 2.5 0.2 1",
    "2000.5 2600 1300 2.3 0.6 1",
    "2001.0 -999.25 1200 2.4 0.4 1",
    "2001.5 2700 1100 2.6 0.8 1",
};

class FieldTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    std::string Path(const QString& name) const { return folder_.filePath(name).toStdString(); }
    std::string Write(const QString& name, const std::string& text) const {
        const std::string path = Path(name);
        QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string WellA() const { return Write(QStringLiteral("a.las"), WellText("VP", kWellA)); }
    // Well B names its P-wave velocity otherwise, as wells of one field often do.
    std::string WellB() const { return Write(QStringLiteral("b.las"), WellText("VELP", kWellB)); }

    static std::vector<std::string> Curves(std::vector<std::string> files,
                                           std::vector<std::string> extra = {}) {
        std::vector<std::string> args = std::move(files);
        for (const char* arg :
             {"--vp", "VP,VELP", "--vs", "VS", "--den", "RHOB", "--target", "SW"}) {
            args.push_back(arg);
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    QTemporaryDir folder_;
};

// The value of the last column of a LAS data line starting with the given depth.
double LastValueAt(const std::string& las, const std::string& depth) {
    std::istringstream lines(las);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream values(line);
        std::string first, value, last;
        values >> first;
        if (first != depth) {
            continue;
        }
        while (values >> value) {
            last = value;
        }
        return std::stod(last);
    }
    ADD_FAILURE() << "no line at depth " << depth << " in\n" << las;
    return 0;
}

std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    fields.back() += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
            } else if (c == ',' && !quoted) {
                fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        rows.push_back(fields);
    }
    return rows;
}

TEST_F(FieldTest, WellsAreReportedInTheOrderGivenAndAFailingWellSparesTheOthers) {
    // The sample well takes far longer than the small ones, which finish first on the other
    // core; the report keeps the order of the arguments all the same.
    const std::string missing = Path(QStringLiteral("missing.las"));
    const std::string noSw = Write(QStringLiteral("no_sw.las"), ReadWholeFile(WellA()));
    std::string text = ReadWholeFile(noSw);
    text.replace(text.find(" SW  .V/V"), 9, " SWX .V/V");
    Write(QStringLiteral("no_sw.las"), text);
    const std::vector<std::string> files = {kSampleWell, WellA(), missing, noSw, WellB()};
    const CliRun run = RunWith(Curves(files, {"--json", "--vp-unit", "m/s:m/s"}));
    EXPECT_EQ(run.status, 1);
    const QJsonArray wells = ParseJson(run.out);
    ASSERT_EQ(wells.size(), 5);
    for (qsizetype i = 0; i < wells.size(); ++i) {
        EXPECT_EQ(wells[i].toObject()[QStringLiteral("file")].toString().toStdString(),
                  files[static_cast<std::size_t>(i)]);
    }
    EXPECT_TRUE(wells[2].toObject()[QStringLiteral("error")].toString().contains(
        QStringLiteral("No such file or directory")));
    EXPECT_TRUE(wells[3].toObject()[QStringLiteral("error")].toString().startsWith(
        QStringLiteral("The file has no curve named \"SW\" for the target log")));
    for (const qsizetype i : {1, 4}) {
        EXPECT_EQ(wells[i].toObject()[QStringLiteral("samples")].toInt(), 4) << i;
    }

    // As text the failures go to standard error, in the same order.
    const CliRun textRun = RunWith(Curves({WellA(), missing, noSw, WellB()}));
    EXPECT_EQ(textRun.status, 1);
    EXPECT_LT(textRun.err.find(missing), textRun.err.find(noSw)) << textRun.err;
    EXPECT_LT(textRun.out.find(WellA()), textRun.out.find(WellB())) << textRun.out;
}

// With constants given for the field, EEI at chi 90 and K = 1/4 has the exponents p = 1, q = -2,
// r = -1: EEI = Nvp Nden (Vp/Nvp) (Vs/Nvs)^-2 (Den/Nden)^-1. With Nvp, Nvs, Nden = 2000, 1000,
// 2: well A's first sample (3000, 2000, 2.0) gives 4000 x 1.5 x 1/4 x 1 = 1500 and well B's
// (2400, 1000, 2.5) gives 4000 x 1.2 x 1 x 0.8 = 3840.
TEST_F(FieldTest, GivenConstantsNormaliseEveryWellAlike) {
    const std::string out = Path(QStringLiteral("out"));
    const CliRun run =
        RunWith(Curves({WellA(), WellB()}, {"--norm", "2000,1000,2", "--k", "0.25", "--chi", "90",
                                            "--las-dir", out, "--json"}));
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_NEAR(LastValueAt(ReadWholeFile(out + "/a.eei.las"), "1000.0000"), 1500.0, 1e-3);
    EXPECT_NEAR(LastValueAt(ReadWholeFile(out + "/b.eei.las"), "2000.0000"), 3840.0, 1e-3);
    const QJsonObject constants =
        ParseJson(run.out)[1].toObject()[QStringLiteral("constants")].toObject();
    EXPECT_EQ(constants, (QJsonObject{{QStringLiteral("vp"), 2000},
                                      {QStringLiteral("vs"), 1000},
                                      {QStringLiteral("den"), 2},
                                      {QStringLiteral("from"), QStringLiteral("given")},
                                      {QStringLiteral("k"), 0.25},
                                      {QStringLiteral("k_from"), QStringLiteral("given")}}));
}

TEST(FieldConstants, NormalisationLeavesTheCorrelationsAsTheyWereKDoesNot) {
    const auto corr = [](std::vector<std::string> extra) {
        extra.push_back("--json");
        const CliRun run = RunWith(Args({kSampleWell}, extra));
        EXPECT_EQ(run.status, 0) << run.err;
        return ParseJson(run.out)[0].toObject()[QStringLiteral("corr")].toArray();
    };
    const QJsonArray own = corr({});
    const QJsonArray normalised = corr({"--norm", "2500,1200,2.1"});
    const QJsonArray withK = corr({"--k", "0.25"});
    ASSERT_EQ(normalised.size(), 181);
    double normChange = 0, kChange = 0;
    for (qsizetype c = 0; c < 181; ++c) {
        normChange = std::max(normChange, std::abs(normalised[c].toDouble() - own[c].toDouble()));
        kChange = std::max(kChange, std::abs(withK[c].toDouble() - own[c].toDouble()));
    }
    EXPECT_LT(normChange, 1e-12);
    EXPECT_GT(kChange, 1e-3);
}

// Means over the field, each well weighted by its valid samples: Vp (4 x 3050 + 3 x 2566.67) / 7
// = 19900 / 7, Vs (4 x 1750 + 4 x 1150) / 8 = 1450, density (8.7 + 9.8) / 8 = 2.3125. The mean of
// the two wells' means would give 2808.33 for Vp.
TEST_F(FieldTest, NormalisationFromTheWellsWeighsEachWellByItsValidSamples) {
    const CliRun json = RunWith(Curves({WellA(), WellB()}, {"--norm-from-wells", "--json"}));
    ASSERT_EQ(json.status, 0) << json.err;
    for (const QJsonValue& well : ParseJson(json.out)) {
        const QJsonObject constants = well.toObject()[QStringLiteral("constants")].toObject();
        EXPECT_NEAR(constants[QStringLiteral("vp")].toDouble(), 19900.0 / 7, 1e-9);
        EXPECT_NEAR(constants[QStringLiteral("vs")].toDouble(), 1450.0, 1e-9);
        EXPECT_NEAR(constants[QStringLiteral("den")].toDouble(), 2.3125, 1e-12);
        EXPECT_EQ(constants[QStringLiteral("from")].toString(), QStringLiteral("wells"));
    }
    const CliRun text = RunWith(Curves({WellA(), WellB()}, {"--norm-from-wells"}));
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_TRUE(text.out.starts_with("normalisation constants, means over the wells' windows:\t"
                                     "avg Vp 2843\tavg Vs 1450\tavg Den 2.31"))
        << text.out;
    EXPECT_NE(text.out.find("avg Vp:\t2843\n"), std::string::npos) << text.out;
}

// Each further target gets the correlations a run with it as the target gives.
TEST(FieldTargets, FurtherTargetsAgreeWithRunsOfTheirOwn) {
    const CliRun together =
        RunWith(Args({kSampleWell}, {"--also-target", "VSH", "--also-target", "PHIE", "--json"}));
    ASSERT_EQ(together.status, 0) << together.err;
    const QJsonObject well = ParseJson(together.out)[0].toObject();
    const QJsonArray also = well[QStringLiteral("also_targets")].toArray();
    ASSERT_EQ(also.size(), 2);
    const char* names[] = {"VSH", "PHIE"};
    for (qsizetype t = 0; t < 2; ++t) {
        std::vector<std::string> alone = {
            kSampleWell, "--vp",   "DT",        "--vs",      "DTS",       "--den",     "RHOB",
            "--target",  names[t], "--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s", "--json"};
        const CliRun single = RunWith(alone);
        ASSERT_EQ(single.status, 0) << single.err;
        const QJsonObject own = ParseJson(single.out)[0].toObject();
        const QJsonObject further = also[t].toObject();
        EXPECT_EQ(further[QStringLiteral("target")].toString().toStdString(), names[t]);
        const QJsonArray a = further[QStringLiteral("corr")].toArray();
        const QJsonArray b = own[QStringLiteral("corr")].toArray();
        ASSERT_EQ(a.size(), 181);
        for (qsizetype c = 0; c < 181; ++c) {
            EXPECT_NEAR(a[c].toDouble(), b[c].toDouble(), 1e-12) << names[t] << " " << c;
        }
        for (const char* key : {"peak_chi", "best_chi", "min_chi"}) {
            EXPECT_EQ(further[QLatin1String(key)], own[QLatin1String(key)]) << names[t] << key;
        }
    }
    // The target's own results are those of a run without further targets.
    const QJsonObject plain = ParseJson(RunWith(Args({kSampleWell}, {"--json"})).out)[0].toObject();
    EXPECT_EQ(well[QStringLiteral("corr")], plain[QStringLiteral("corr")]);
}

// Porosity falls as EEI rises at a fluid-sensitive angle: in the sample well PHIE correlates
// best at -90 (0.8356) but most strongly at chi 31 (-0.9063), as a separate evaluation of the
// formulas gives it (tools/eei-reference.py). The selected chi follows the strongest.
TEST(FieldTargets, StrongestAngleMayBeANegativeCorrelation) {
    const std::vector<std::string> args = {
        kSampleWell, "--vp", "DT",        "--vs",      "DTS",       "--den",    "RHOB",
        "--target",  "PHIE", "--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s"};
    const CliRun text = RunWith(args);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("highest correlation:\tchi -90\t0.8356\n"
                            "lowest correlation:\tchi 31\t-0.9063\n"
                            "strongest correlation:\tchi 31\t-0.9063\n"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("selected chi:\t31\t-0.9063\n"), std::string::npos) << text.out;
    std::vector<std::string> json = args;
    json.push_back("--json");
    const QJsonObject well = ParseJson(RunWith(json).out)[0].toObject();
    EXPECT_EQ(well[QStringLiteral("peak_chi")].toInt(), 31);
    EXPECT_NEAR(well[QStringLiteral("peak_corr")].toDouble(), -0.9063117207571989, 1e-12);
    EXPECT_EQ(well[QStringLiteral("chi")].toInt(), 31);
}

TEST_F(FieldTest, CurveNamesAreTriedInOrder) {
    const CliRun run = RunWith(Curves({WellA(), WellB()}, {"--json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonArray wells = ParseJson(run.out);
    EXPECT_NEAR(wells[0].toObject()[QStringLiteral("avg_vp")].toDouble(), 3050.0, 1e-9);
    EXPECT_NEAR(wells[1].toObject()[QStringLiteral("avg_vp")].toDouble(), 7700.0 / 3, 1e-9);

    // The first name that the well has wins, whatever follows it.
    const CliRun first = RunWith(
        {WellA(), "--vp", "VELP,VP,VS", "--vs", "VS", "--den", "RHOB", "--target", "SW", "--json"});
    EXPECT_NEAR(ParseJson(first.out)[0].toObject()[QStringLiteral("avg_vp")].toDouble(), 3050.0,
                1e-9);

    const CliRun none =
        RunWith({WellA(), "--vp", "DTC,DT,DTCO", "--vs", "VS", "--den", "RHOB", "--target", "SW"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, WellA() + ": The file has no curve named \"DTC\", \"DT\" or \"DTCO\" for "
                                  "the Vp log (its curves: DEPT, VP, VS, RHOB, SW, FLAT).\n");
}

TEST_F(FieldTest, CsvHasOneRowPerWellAndTarget) {
    const std::string missing = Path(QStringLiteral("missing, with a comma.las"));
    const CliRun run =
        RunWith(Curves({WellA(), missing}, {"--also-target", "FLAT", "--csv", "--k", "0.25"}));
    EXPECT_EQ(run.status, 1);
    const auto rows = CsvRows(run.out);
    ASSERT_EQ(rows.size(), 5u) << run.out;
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"file",          "target",         "samples",
                                        "top",           "bottom",         "avg_vp",
                                        "avg_vs",        "avg_den",        "k",
                                        "peak_chi",      "peak_corr",      "best_chi",
                                        "best_corr",     "min_chi",        "min_corr",
                                        "peak_chi_fine", "peak_corr_fine", "peak_chi_low",
                                        "peak_chi_high", "peak_corr_low",  "peak_corr_high",
                                        "peak_spearman", "set_aside",      "error"}));
    for (const auto& row : rows) {
        EXPECT_EQ(row.size(), 24u) << run.out;
    }
    // Well A with SW: figures worked out by hand above.
    EXPECT_EQ(std::vector<std::string>(rows[1].begin(), rows[1].begin() + 9),
              (std::vector<std::string>{WellA(), "SW", "4", "1000", "1001.5", "3050", "1750",
                                        "2.175", "0.25"}));
    EXPECT_EQ(rows[1][23], "");
    // Four samples are too few to resample: no intervals, but the finer angle and Spearman's.
    EXPECT_NE(rows[1][15], "");
    EXPECT_EQ(rows[1][17], "");
    EXPECT_EQ(rows[1][20], "");
    EXPECT_NE(rows[1][21], "");
    // FLAT cannot be correlated: its row says why, the well's figures stand.
    EXPECT_EQ(rows[2][1], "FLAT");
    EXPECT_EQ(rows[2][5], "3050");
    EXPECT_EQ(rows[2][9], "");
    EXPECT_EQ(rows[2][23], "The target log does not vary over the window (every valid sample is "
                           "1): there is nothing to correlate with.");
    // The missing well: its name quoted for the comma, one row per target, the error in each.
    for (const std::size_t r : {3u, 4u}) {
        EXPECT_EQ(rows[r][0], missing);
        EXPECT_NE(rows[r][23].find("No such file or directory"), std::string::npos);
        EXPECT_EQ(rows[r][2], "");
    }
    EXPECT_NE(run.out.find("\"" + missing + "\""), std::string::npos);
    EXPECT_TRUE(run.err.empty()) << run.err;

    // Without the header, runs of parts of a field join into one table.
    const CliRun part = RunWith(Curves({WellB()}, {"--csv", "--no-header"}));
    ASSERT_EQ(part.status, 0) << part.err;
    const auto partRows = CsvRows(part.out);
    ASSERT_EQ(partRows.size(), 1u);
    EXPECT_EQ(partRows[0][0], WellB());
}

TEST_F(FieldTest, OutputFoldersGetOneFilePerWellNamedAfterIt) {
    const std::string las = Path(QStringLiteral("las"));
    const std::string images = Path(QStringLiteral("pictures"));
    // A path that wanders up and down again names the same well; its outputs still go into
    // the folders asked for.
    const std::string wandering = Path(QStringLiteral("sub/../b.las"));
    WellB();
    QDir().mkpath(QString::fromStdString(Path(QStringLiteral("sub"))));
    const CliRun run = RunWith(
        Curves({WellA(), wandering}, {"--las-dir", las, "--image-dir", images, "--chi", "-30"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(QDir(QString::fromStdString(las)).entryList(QDir::Files),
              (QStringList{QStringLiteral("a.eei.las"), QStringLiteral("b.eei.las")}));
    EXPECT_EQ(QDir(QString::fromStdString(images)).entryList(QDir::Files),
              (QStringList{QStringLiteral("a.png"), QStringLiteral("b.png")}));
    EXPECT_NE(ReadWholeFile(las + "/b.eei.las").find("EEI(-30)"), std::string::npos);
    EXPECT_EQ(QImage(QString::fromStdString(images + "/a.png")).size(), QSize(839, 631));
}

TEST_F(FieldTest, InputsOfOneNameAreRefusedBeforeAnythingIsWritten) {
    const std::string first = Write(QStringLiteral("north/w.las"), WellText("VP", kWellA));
    const std::string second = Write(QStringLiteral("south/w.las"), WellText("VP", kWellB));
    const std::string las = Path(QStringLiteral("las"));
    for (const std::vector<std::string>& outputs : {std::vector<std::string>{"--las-dir", las},
                                                    {"--image-dir", las},
                                                    {"--las", las + "/eei.las"}}) {
        const CliRun run = RunWith(Curves({first, WellA(), second}, outputs));
        EXPECT_EQ(run.status, 2) << outputs[0];
        EXPECT_NE(run.err.find(first + " and " + second), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(las))) << outputs[0];
    }
    // Without outputs named after the wells, both are analysed.
    EXPECT_EQ(RunWith(Curves({first, second})).status, 0);
}

TEST(FieldOptions, UsageErrorsAreRefusedBeforeAnyWellIsRead) {
    const std::vector<std::vector<std::string>> refused = {
        {"--json", "--csv"},
        {"--no-header"},
        {"--norm", "3000,1500"},
        {"--norm", "3000,1500,-2"},
        {"--norm", "3000,1500,2", "--norm-from-wells"},
        {"--k", "-0.1"},
        {"--k", "a quarter"},
        {"--las", "x.las", "--las-dir", "out"},
        {"--image", "x.png", "--image-dir", "out"},
        {"--vp", "DT,"},
        {"--summary-image", "field.xyz"},
    };
    for (const auto& extra : refused) {
        const CliRun run = RunWith(Args({kSampleWell}, extra));
        EXPECT_EQ(run.status, 2) << extra[0];
        EXPECT_TRUE(run.out.empty()) << extra[0];
        EXPECT_FALSE(run.err.empty()) << extra[0];
    }
}

// One thin curve per well in its colour, in one panel per target, and a failed well drawing
// nothing; the drawing itself is tested with the display module.
TEST_F(FieldTest, SummaryPictureHasAPanelPerTargetAndACurvePerWell) {
    const std::string picture = Path(QStringLiteral("field.png"));
    const std::string missing = Path(QStringLiteral("missing.las"));
    const CliRun run = RunWith(
        Curves({WellA(), missing, WellB()}, {"--also-target", "RHOB", "--summary-image", picture}));
    EXPECT_EQ(run.status, 1);
    const QImage image(QString::fromStdString(picture));
    ASSERT_EQ(image.size(), QSize(960, 2 * 420));
    const QRect plot = FieldPlotRect(QSize(960, 420));
    for (int panel = 0; panel < 2; ++panel) {
        const auto pixelsOf = [&](QRgb colour) {
            int count = 0;
            for (int y = plot.top(); y <= plot.bottom(); ++y) {
                for (int x = plot.left(); x <= plot.right(); ++x) {
                    count += image.pixel(x, y + panel * 420) == colour ? 1 : 0;
                }
            }
            return count;
        };
        // A curve across the plot paints at least one pixel per column.
        EXPECT_GE(pixelsOf(kFieldWellColors[0]), plot.width() / 2) << "well A, panel " << panel;
        EXPECT_EQ(pixelsOf(kFieldWellColors[1]), 0) << "the missing well, panel " << panel;
        EXPECT_GE(pixelsOf(kFieldWellColors[2]), plot.width() / 2) << "well B, panel " << panel;
    }
}

// On a terminal, a line counts the wells done.
TEST_F(FieldTest, ProgressLineCountsTheWellsOnATerminal) {
    const CliRun shown = RunWith(Curves({WellA(), WellB(), WellA()}, {"--csv"}), true);
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.err.find("\r3/3 wells"), std::string::npos) << shown.err;
    const CliRun piped = RunWith(Curves({WellA(), WellB(), WellA()}, {"--csv"}), false);
    EXPECT_TRUE(piped.err.empty()) << piped.err;
}

} // namespace
} // namespace velkaro
