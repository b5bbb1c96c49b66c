#include "cli/Cli.h"

#include "TestFiles.h"
#include "cli/CliRun.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velkaro {
namespace {

// Reference figures of the sample well with its slownesses in m/s and SW as target, from a
// separate straightforward evaluation of the EEI formulas (tools/eei-reference.py), not from the
// program.
// The finer angle and Spearman's correlation are the reference's too; the interval, which no
// reference gives, is checked for its form and for holding the finer angle.
TEST(CliText, ReportsTheAnalysisOfTheSampleWell) {
    const CliRun run = RunWith(Args({kSampleWell}));
    ASSERT_EQ(run.status, 0) << run.err;
    const QRegularExpression intervalLine(
        QStringLiteral("90 % interval:\tchi ([0-9.]+) to ([0-9.]+)\tr 0\\.[0-9]{4} to "
                       "0\\.[0-9]{4}\t\\(1000 resamples of [0-9]+ blocks of [0-9]+ samples\\)\n"));
    QString out = QString::fromStdString(run.out);
    const QRegularExpressionMatch interval = intervalLine.match(out);
    ASSERT_TRUE(interval.hasMatch()) << run.out;
    EXPECT_LE(interval.captured(1).toDouble(), 18.15);
    EXPECT_GE(interval.captured(2).toDouble(), 18.15);
    EXPECT_EQ(out.remove(intervalLine).toStdString(),
              kSampleWell +
                  "\nEEI parameters:\navg Vp:\t3313\navg Vs:\t1769\navg Den:\t2.322\n"
                  "Units: Vp us/ft \u2192 m/s, Vs us/ft \u2192 m/s\n"
                  "SW: Pearson's r at chi 18 is 0.683, Spearman's rank correlation 0.356: 1786 of "
                  "the 4165 samples share the target value 1 and tie in rank, and a few extreme "
                  "samples may rule the correlation. Check the target and the elastic logs for "
                  "spikes.\n"
                  "K:\t0.2826\nwindow:\t1800 to 2449.986, 4266 samples\n"
                  "highest correlation:\tchi 18\t0.6827\n"
                  "lowest correlation:\tchi -90\t-0.4925\n"
                  "strongest correlation:\tchi 18\t0.6827\n"
                  "strongest angle, finer:\tchi 18.15\t0.6827\n"
                  "rank correlation:\tSpearman 0.3565 at chi 18\n"
                  "selected chi:\t18\t0.6827\n");
    EXPECT_EQ(run.err, kSampleWell + ": SW: Pearson's r at chi 18 is 0.683, Spearman's rank "
                                     "correlation 0.356: 1786 of the 4165 samples share the "
                                     "target value 1 and tie in rank, and a few extreme samples "
                                     "may rule the correlation. Check the target and the elastic "
                                     "logs for spikes.\n");
}

TEST(CliText, SelectedChiIsTheOneAskedFor) {
    const std::pair<const char*, const char*> cases[] = {
        {"30", "selected chi:\t30\t0.5921\n"},
        {"+30", "selected chi:\t30\t0.5921\n"},
        {"0", "selected chi:\t0\t-0.1570\n"},
        {"-90", "selected chi:\t-90\t-0.4925\n"},
    };
    for (const auto& [chi, line] : cases) {
        const CliRun run = RunWith(Args({kSampleWell}, {"--chi", chi}));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out.ends_with(line)) << chi << ": " << run.out;
    }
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
    // The window snaps to the samples at 1999.9488 and 2299.872. Reference figures as above.
    const std::pair<int, double> correlations[] = {{-30, -0.3927337496620614},
                                                   {0, -0.0665114872653708},
                                                   {45, 0.5635664474884879},
                                                   {15, 0.8470086686638268},
                                                   {-90, -0.5242834306585215}};
    for (const auto& [chi, expected] : correlations) {
        EXPECT_NEAR(corr[chi + 90].toDouble(), expected, 1e-12) << chi;
    }
    const auto number = [&](const char* key) { return first[QLatin1String(key)].toDouble(); };
    EXPECT_EQ(first[QStringLiteral("samples")].toInt(), 1969);
    EXPECT_EQ(number("top_depth"), 1999.9488);
    EXPECT_EQ(number("bottom_depth"), 2299.872);
    EXPECT_NEAR(number("avg_vp"), 3305.0205298804317, 1e-9);
    EXPECT_NEAR(number("avg_vs"), 1761.3233975371552, 1e-9);
    EXPECT_NEAR(number("avg_den"), 2.325269851052902, 1e-13);
    EXPECT_NEAR(number("k"), 0.28194168931787683, 1e-14);
    EXPECT_EQ(first[QStringLiteral("best_chi")].toInt(), 15);
    EXPECT_NEAR(number("best_corr"), 0.8470086686638268, 1e-12);
    EXPECT_EQ(first[QStringLiteral("min_chi")].toInt(), -90);
    EXPECT_NEAR(number("eei_min"), 4632.441569150633, 1e-8);
    EXPECT_NEAR(number("eei_max"), 12611.688645930415, 1e-8);
    EXPECT_EQ(first[QStringLiteral("set_aside")].toArray().size(), 0);
    // SW is 1 in every shale: the ranks tie there, and Spearman's correlation parts from r.
    const QJsonArray warnings = first[QStringLiteral("warnings")].toArray();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].toString().startsWith(QStringLiteral("SW: Pearson's r at chi 15")));
    EXPECT_EQ(files[1].toObject(), first);
}

TEST(CliJson, FailedFileCarriesOnlyItsErrorAndTheOthersAreStillReported) {
    const std::string missing = TestFilePath("no_such_well.las");
    const CliRun run = RunWith(Args({missing, kSampleWell}, {"--json"}));
    EXPECT_EQ(run.status, 1);
    const QJsonArray files = ParseJson(run.out);
    ASSERT_EQ(files.size(), 2);
    const QJsonObject failed = files[0].toObject();
    EXPECT_EQ(failed.keys(), (QStringList{QStringLiteral("error"), QStringLiteral("file"),
                                          QStringLiteral("warnings")}));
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
    // The same curves, and so the same analysis; only the target's name is as typed.
    QJsonObject named = ParseJson(byName.out)[0].toObject();
    QJsonObject indexed = ParseJson(byIndex.out)[0].toObject();
    EXPECT_EQ(indexed.take(QStringLiteral("target")).toString(), QStringLiteral("4"));
    EXPECT_EQ(named.take(QStringLiteral("target")).toString(), QStringLiteral("SW"));
    EXPECT_EQ(indexed[QStringLiteral("target_curve")].toString(), QStringLiteral("SW"));
    EXPECT_EQ(indexed, named);

    // Export files match their column names.
    const CliRun exported = RunWith({TestFilePath("export_six_samples.dat"), "--vp", "vp", "--vs",
                                     "VS", "--den", "Rho", "--target", "sw", "--json"});
    EXPECT_EQ(exported.status, 0) << exported.err << exported.out;
}

TEST(CliWarnings, WhatOpeningTheFileFoundGoesToStandardErrorOrIntoTheJson) {
    const std::string file = TestFilePath("no_well_items.las");
    const std::vector<std::string> curves = {"--vp",  "1", "--vs",     "1",
                                             "--den", "1", "--target", "1"};
    std::vector<std::string> args = {file};
    args.insert(args.end(), curves.begin(), curves.end());
    const std::string warning =
        "The well section (~W) of the file declares no STRT, STOP, STEP, NULL: Top and Bottom "
        "show the first and last depth of the data; the depth step is taken as 0; absent samples "
        "are taken to be marked -999.25.";
    const CliRun text = RunWith(args);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, file + ": " + warning + "\n");
    EXPECT_NE(text.out.find("window:\t2210 to 2211.5, 4 samples\n"), std::string::npos) << text.out;

    args.push_back("--json");
    const CliRun json = RunWith(args);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(json.err.empty()) << json.err;
    const QJsonArray warnings =
        ParseJson(json.out)[0].toObject()[QStringLiteral("warnings")].toArray();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0].toString().toStdString(), warning);
}

// The sample well's sonic logs say US/F: by default they are converted to m/s, and "none" keeps
// them as they are. The means are a separate evaluation's (tools/eei-reference.py, with and
// without --slowness).
TEST(CliUnits, SlownessConvertedFromTheHeaderUnlessNoneIsAsked) {
    const std::vector<std::string> curves = {kSampleWell, "--vp",   "DT",          "--vs",
                                             "DTS",       "--den",  "RHOB",        "--target",
                                             "SW",        "--json", "--resamples", "0"};
    struct Case {
        std::vector<std::string> units;
        double avgVp, avgVs;
        const char* conversion;
        const char* from;
        const char* unit;
    };
    for (const Case& c :
         {Case{{}, 3312.9700553564626, 1769.3406780297805, "us/ft \u2192 m/s", "header", "m/s"},
          Case{{"--vp-unit", "auto", "--vs-unit", "AUTO"},
               3312.9700553564626,
               1769.3406780297805,
               "us/ft \u2192 m/s",
               "header",
               "m/s"},
          Case{{"--vp-unit", "none", "--vs-unit", "none"},
               92.79769800750118,
               177.27905672528516,
               "no conversion",
               "chosen",
               "US/F"}}) {
        std::vector<std::string> args = curves;
        args.insert(args.end(), c.units.begin(), c.units.end());
        const CliRun run = RunWith(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const QJsonObject well = ParseJson(run.out)[0].toObject();
        EXPECT_NEAR(well[QStringLiteral("avg_vp")].toDouble(), c.avgVp, 1e-9 * c.avgVp);
        EXPECT_NEAR(well[QStringLiteral("avg_vs")].toDouble(), c.avgVs, 1e-9 * c.avgVs);
        for (const char* key : {"vp_unit", "vs_unit"}) {
            const QJsonObject unit = well[QString::fromLatin1(key)].toObject();
            EXPECT_EQ(unit[QStringLiteral("conversion")].toString().toStdString(), c.conversion);
            EXPECT_EQ(unit[QStringLiteral("from")].toString().toStdString(), c.from);
            EXPECT_EQ(unit[QStringLiteral("unit")].toString().toStdString(), c.unit);
        }
        // Taken as velocities, slownesses are flagged.
        const QJsonArray warnings = well[QStringLiteral("warnings")].toArray();
        const bool flagged =
            !warnings.isEmpty() &&
            warnings.first().toString().startsWith(QStringLiteral("The Vp curve DT is in US/F"));
        EXPECT_EQ(flagged, std::string(c.from) == "chosen");
    }
}

TEST(CliWarnings, SlownessTakenAsVelocityIsFlagged) {
    const CliRun run = RunWith({kSampleWell, "--vp", "DT", "--vs", "DTS", "--den", "RHOB",
                                "--target", "SW", "--vp-unit", "us/ft:m/s", "--vs-unit", "none"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string note = "The Vs curve DTS is in US/F, which reads as a slowness, and no unit "
                             "conversion is set: the analysis takes its values as velocities.";
    EXPECT_EQ(run.err.find(kSampleWell + ": " + note + "\n"), 0u) << run.err;
    EXPECT_NE(run.out.find("Units: Vp us/ft \u2192 m/s, Vs no conversion (US/F)\n" + note + "\n"),
              std::string::npos)
        << run.out;
    // The other way round the exponents overflow; the warning then tells why.
    const CliRun failed =
        RunWith({kSampleWell, "--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "SW",
                 "--vp-unit", "none", "--vs-unit", "us/ft:m/s"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err.find(kSampleWell + ": The Vp curve DT is in US/F"), 0u) << failed.err;
}

TEST(CliErrors, PerFileProblemsExitOneUsageErrorsExitTwo) {
    const CliRun unknownCurve = RunWith(Args({kSampleWell}, {"--color", "RES"}));
    EXPECT_EQ(unknownCurve.status, 1);
    EXPECT_EQ(unknownCurve.err, kSampleWell +
                                    ": The file has no curve named \"RES\" for the colour "
                                    "log (its curves: DEPT, DT, DTS, RHOB, SW, VSH, "
                                    "PHIE, GR).\n");

    const std::vector<std::vector<std::string>> usageErrors = {
        {kSampleWell, "--vs", "DTS", "--den", "RHOB", "--target", "SW"}, // no --vp
        Args({kSampleWell}, {"--chi", "91"}),
        Args({kSampleWell}, {"--resamples", "-1"}),
        Args({kSampleWell}, {"--seed", "x"}),
        {kSampleWell, "--vp", "DT", "--vs", "DTS", "--den", "RHOB", "--target", "SW", "--vp-unit",
         "sideways"},
        Args({kSampleWell}, {"--chi", "ten"}),
        Args({kSampleWell}, {"--chi", "++5"}),
        Args({kSampleWell}, {"--chi", "+"}),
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

// A message quoting a Latin-1 byte of the file is still valid UTF-8 JSON.
TEST(CliJson, Latin1InAMessageStaysValidJson) {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("latin1.las")).toStdString();
    std::string text = ReadTestFile("latin1_curve_descriptions.las");
    text.replace(text.find("3200 1700"), 4, "3\xB2"); // "3²" in Latin-1
    std::ofstream(path, std::ios::binary) << text;
    const CliRun run =
        RunWith({path, "--vp", "1", "--vs", "2", "--den", "3", "--target", "4", "--json"});
    EXPECT_EQ(run.status, 1);
    const QJsonArray files = ParseJson(run.out);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].toObject()[QStringLiteral("error")].toString(),
              QStringLiteral("Line 17: \"3\u00B2\" is an invalid float"));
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
        std::vector<std::string> args = {
            SharedWellPath(c.file), "--target", c.target, "--top", c.top, "--bottom", c.bottom};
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

// The whole Volve well holds one shear slowness of about -5000 us/ft (a Vs of -60.6 m/s) and
// one density of 0: both are set aside, and the analysis agrees with a separate evaluation of
// the formulas that leaves them out (tools/eei-reference.py). Its porosity spikes are kept here,
// as the ranges are not checked.
TEST(CliRealWells, RegressionDropoutsAreSetAsideNotFatal) {
    SKIP_WITHOUT_SHARED_WELLS();
    const CliRun run = RunWith({SharedWellPath("15_9-F-4_INPUT.las"), "--vp", "DT", "--vs", "DTS",
                                "--den", "RHOB", "--target", "NPHI", "--vp-unit", "us/ft:m/s",
                                "--vs-unit", "us/ft:m/s", "--json", "--no-range-check"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject result = ParseJson(run.out)[0].toObject();
    const QJsonArray setAside = result[QStringLiteral("set_aside")].toArray();
    ASSERT_EQ(setAside.size(), 2);
    EXPECT_EQ(setAside[0].toObject(),
              (QJsonObject{{QStringLiteral("log"), QStringLiteral("Vs")},
                           {QStringLiteral("count"), 1},
                           {QStringLiteral("not_finite"), 0},
                           {QStringLiteral("first_depth"), 9064.5},
                           {QStringLiteral("reason"), QStringLiteral("impossible")}}));
    EXPECT_EQ(setAside[1].toObject()[QStringLiteral("log")].toString(), QStringLiteral("Den"));
    EXPECT_EQ(setAside[1].toObject()[QStringLiteral("first_depth")].toDouble(), 8993.5);
    EXPECT_NEAR(result[QStringLiteral("avg_vs")].toDouble(), 2160.122121598644, 1e-9);
    EXPECT_NEAR(result[QStringLiteral("k")].toDouble(), 0.28400903894057256, 1e-14);
    const QJsonArray corr = result[QStringLiteral("corr")].toArray();
    EXPECT_NEAR(corr[180].toDouble(), 0.46617324989754494, 1e-12);
    EXPECT_NEAR(corr[54].toDouble(), -0.4981248363470766, 1e-12);

    const CliRun text = RunWith({SharedWellPath("15_9-F-4_INPUT.las"), "--vp", "DT", "--vs", "DTS",
                                 "--den", "RHOB", "--target", "NPHI", "--vp-unit", "us/ft:m/s",
                                 "--vs-unit", "us/ft:m/s", "--no-range-check"});
    EXPECT_NE(text.out.find("avg Den:\t2.442\nVs: 1 sample <= 0 set aside (first at 9064.5)\n"
                            "Den: 1 sample <= 0 set aside (first at 8993.5)\n"),
              std::string::npos)
        << text.out;
}

// The whole Volve well by default: the sonic logs' US/F headers have them converted, and nine
// impossible porosities (down to -4,631) are set aside. Pearson's r, the finer angle and
// Spearman's correlation as a separate evaluation gives them with the same samples left out
// (tools/eei-reference.py --auto-units --ranges --fine --spearman), and without the ranges.
TEST(CliRealWells, ImpossiblePorositiesAreSetAsideByTheirRange) {
    SKIP_WITHOUT_SHARED_WELLS();
    const std::vector<std::string> args = {SharedWellPath("15_9-F-4_INPUT.las"),
                                           "--vp",
                                           "DT",
                                           "--vs",
                                           "DTS",
                                           "--den",
                                           "RHOB",
                                           "--target",
                                           "NPHI",
                                           "--json"};
    struct Case {
        bool rangeCheck;
        int chi;
        double corr, fineChi, fineCorr, spearman;
    };
    for (const Case& c :
         {Case{true, -35, -0.8168210924877737, -35.1, -0.8168212384315817, -0.8789911960752841},
          Case{false, -36, -0.4981248363470766, -36.45, -0.49812705948605546,
               -0.8792423931219202}}) {
        SCOPED_TRACE(c.rangeCheck ? "ranges checked" : "no range check");
        std::vector<std::string> options = args;
        if (!c.rangeCheck) {
            options.push_back("--no-range-check");
        }
        const CliRun run = RunWith(options);
        ASSERT_EQ(run.status, 0) << run.err;
        const QJsonObject well = ParseJson(run.out)[0].toObject();
        const auto number = [&](const char* key) {
            return well[QString::fromLatin1(key)].toDouble();
        };
        EXPECT_EQ(well[QStringLiteral("peak_chi")].toInt(), c.chi);
        EXPECT_NEAR(number("peak_corr"), c.corr, 1e-12);
        EXPECT_NEAR(number("peak_chi_fine"), c.fineChi, 1e-9);
        EXPECT_NEAR(number("peak_corr_fine"), c.fineCorr, 1e-12);
        EXPECT_NEAR(number("peak_spearman"), c.spearman, 1e-12);
        const QJsonArray chiInterval = well[QStringLiteral("peak_chi_interval")].toArray();
        const QJsonArray corrInterval = well[QStringLiteral("peak_corr_interval")].toArray();
        ASSERT_EQ(chiInterval.size(), 2);
        EXPECT_LE(chiInterval[0].toDouble(), c.fineChi);
        EXPECT_GE(chiInterval[1].toDouble(), c.fineChi);
        EXPECT_LE(corrInterval[0].toDouble(), c.corr);
        EXPECT_GE(corrInterval[1].toDouble(), c.corr);
        EXPECT_EQ(well[QStringLiteral("range_check")].toBool(), c.rangeCheck);
        const QJsonObject vpUnit = well[QStringLiteral("vp_unit")].toObject();
        EXPECT_EQ(vpUnit[QStringLiteral("from")].toString(), QStringLiteral("header"));
        EXPECT_EQ(vpUnit[QStringLiteral("unit")].toString(), QStringLiteral("m/s"));
        const QJsonArray setAside = well[QStringLiteral("set_aside")].toArray();
        const QJsonArray warnings = well[QStringLiteral("warnings")].toArray();
        const bool warned = !warnings.isEmpty() && warnings.last().toString().startsWith(
                                                       QStringLiteral("NPHI: Pearson's r at chi"));
        if (c.rangeCheck) {
            ASSERT_EQ(setAside.size(), 3);
            EXPECT_EQ(setAside[2].toObject(),
                      (QJsonObject{
                          {QStringLiteral("log"), QStringLiteral("NPHI")},
                          {QStringLiteral("count"), 9},
                          {QStringLiteral("not_finite"), 0},
                          {QStringLiteral("first_depth"), 8993.5},
                          {QStringLiteral("reason"), QStringLiteral("outside range")},
                          {QStringLiteral("range"),
                           QJsonObject{{QStringLiteral("low"), -0.15},
                                       {QStringLiteral("high"), 1.5},
                                       {QStringLiteral("unit"), QStringLiteral("V/V_DECIMAL")}}}}));
            EXPECT_FALSE(warned) << "r and Spearman's correlation agree within 0.2";
        } else {
            EXPECT_EQ(setAside.size(), 2);
            EXPECT_TRUE(warned);
            EXPECT_EQ(warnings.last().toString().toStdString(),
                      "NPHI: Pearson's r at chi -36 is -0.498, Spearman's rank correlation -0.879: "
                      "a few extreme samples may rule the correlation. Check the target and the "
                      "elastic logs for spikes.");
        }
    }
}

// The correlation table holds the JSON's correlations, digit for digit, a column per target.
TEST(CliCorrelationTable, ReadsBackAsTheJsonCorrelations) {
    QTemporaryDir folder;
    const std::string table = folder.filePath(QStringLiteral("corr.csv")).toStdString();
    const CliRun run = RunWith(Args(
        {kSampleWell}, {"--also-target", "GR", "--json", "--corr-csv", table, "--resamples", "0"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject well = ParseJson(run.out)[0].toObject();
    const QJsonArray corr = well[QStringLiteral("corr")].toArray();
    const QJsonArray grCorr = well[QStringLiteral("also_targets")]
                                  .toArray()[0]
                                  .toObject()[QStringLiteral("corr")]
                                  .toArray();
    QFile file(QString::fromStdString(table));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 183) << "a header, 181 rows and the empty rest after the last LF";
    EXPECT_EQ(lines[0], QStringLiteral("chi,SW,GR"));
    for (int i = 0; i < 181; ++i) {
        const QStringList fields = lines[i + 1].split(QLatin1Char(','));
        ASSERT_EQ(fields.size(), 3) << lines[i + 1].toStdString();
        EXPECT_EQ(fields[0].toInt(), i - 90);
        EXPECT_EQ(fields[1].toDouble(), corr[i].toDouble()) << i;
        EXPECT_EQ(fields[2].toDouble(), grCorr[i].toDouble()) << i;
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

TEST(CliLas, LasFileAtTheSelectedChi) {
    QTemporaryDir folder;
    const std::string las = folder.filePath(QStringLiteral("result.las")).toStdString();
    const CliRun run = RunWith(Args({kSampleWell}, {"--las", las}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = ReadWholeFile(las);
    // The best angle, 18, by default; EEI there as a separate evaluation gives it.
    EXPECT_NE(text.find("\r\nEEI(18)   "), std::string::npos);
    EXPECT_NE(text.find("         33.2201       7096.7356\r\n"), std::string::npos);
    ASSERT_EQ(RunWith(Args({kSampleWell}, {"--las", las, "--chi", "-45"})).status, 0);
    EXPECT_NE(ReadWholeFile(las).find("\r\nEEI(-45)  "), std::string::npos);
}

TEST(CliLas, SeveralWellsGetOneFileEachAndNoWellIsReplaced) {
    QTemporaryDir folder;
    const std::string copy = folder.filePath(QStringLiteral("second.las")).toStdString();
    ASSERT_TRUE(QFile::copy(QString::fromStdString(kSampleWell), QString::fromStdString(copy)));
    const std::string name = folder.filePath(QStringLiteral("eei.las")).toStdString();
    ASSERT_EQ(RunWith(Args({kSampleWell, copy}, {"--las", name})).status, 0);
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("eei-sample-well.las"))));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("eei-second.las"))));

    const std::string before = ReadWholeFile(copy);
    const CliRun refused = RunWith(Args({copy}, {"--las", copy}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(copy + ": Cannot write \"" + copy +
                               "\": it is the well-log file \"" + copy +
                               "\" that the result comes from. Choose another name.\n"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadWholeFile(copy), before);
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
