#include "TestFiles.h"
#include "cli/CliRun.h"
#include "display/Canvas.h"
#include "display/FieldPicture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <unistd.h>
#include <vector>

// The pictures velkaro-cli draws (--image, --image-dir, --summary-image), read back with Qt's
// image readers. They need the picture module, which needs Qt; the other tests of the command
// line run without either, on machines (clusters) that have no Qt at all.

#ifndef VELKARO_HAS_PICTURES
#error "The picture tests run the command line with its pictures: define VELKARO_HAS_PICTURES."
#endif

namespace velkaro {
namespace {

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

// A picture is never written over a file the run reads, under whatever name it comes to it: the
// well's own name with a picture's extension, a hard link, a symbolic link, the tops file.
TEST(CliImage, NoPictureReplacesAnInput) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto in = [&](const char* name) {
        return folder.filePath(QString::fromLatin1(name)).toStdString();
    };
    const std::string well = in("w.png"); // a LAS file, read with --format las
    ASSERT_TRUE(QFile::copy(QString::fromStdString(kSampleWell), QString::fromStdString(well)));
    ASSERT_EQ(link(well.c_str(), in("hard.png").c_str()), 0);
    ASSERT_EQ(symlink(well.c_str(), in("soft.png").c_str()), 0);
    const std::string tops = in("tops.svg"); // a CSV file all the same
    WriteWholeFile(tops, "well,zone,top\nSAMPLE-1,Sand A,1900\n");
    const std::string before = ReadWholeFile(well);
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int status;
        std::string replaced; // the input named in the refusal
    };
    const Case cases[] = {
        {"its own folder", {"--image-dir", folder.path().toStdString()}, 1, well},
        {"a hard link", {"--image", in("hard.png")}, 1, well},
        {"a symbolic link", {"--image", in("soft.png")}, 1, well},
        {"the summary", {"--summary-image", in("soft.png")}, 2, well},
        {"the tops file as summary", {"--tops", tops, "--summary-image", tops}, 2, tops},
    };
    for (const Case& c : cases) {
        std::vector<std::string> options = {"--format", "las"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        const CliRun run = RunWith(Args({well}, options));
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("\" that the result comes from. Choose another name."),
                  std::string::npos)
            << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(" \"" + c.replaced + "\""), std::string::npos)
            << c.name << ": " << run.err;
        EXPECT_EQ(ReadWholeFile(well), before) << c.name;
        EXPECT_EQ(ReadWholeFile(tops), "well,zone,top\nSAMPLE-1,Sand A,1900\n") << c.name;
    }
}

TEST_F(FieldTest, OutputFoldersGetOneFilePerWellNamedAfterIt) {
    const std::string las = Path("las");
    const std::string images = Path("pictures");
    // A path that wanders up and down again names the same well; its outputs still go into
    // the folders asked for.
    const std::string wandering = Path("sub/../b.las");
    WellB();
    QDir().mkpath(QString::fromStdString(Path("sub")));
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

// One thin curve per well in its colour, in one panel per target, and a failed well drawing
// nothing; the drawing itself is tested with the display module.
TEST_F(FieldTest, SummaryPictureHasAPanelPerTargetAndACurvePerWell) {
    const std::string picture = Path("field.png");
    const std::string missing = Path("missing.las");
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

// A well whose Vs was estimated from Vp has its peak marked by a ring, white inside, and the
// legend says what a ring means; a well with a measured Vs keeps the filled disc. Well A and a
// copy of it whose shear log goes by another name, so that --vs VS finds none there and the
// copy takes the estimate; without an estimate, wells A and B. Each marker sits where the run's own
// report puts the well's peak, by the mapping FieldPlotRect documents; the legend's ring sample is
// centred 12 pixels into the samples, which start 14 pixels right of the frame (5 outside the
// plot), on legend row 4 (after the title, the wells, the mean and the peak's disc), whose middle
// is 14 + 4 x 16 + 8.
TEST_F(FieldTest, SummaryMarksTheWellsWhoseVsWasEstimatedWithARing) {
    std::string text = ReadWholeFile(WellA());
    text.replace(text.find(" VS  .M/S"), 9, " VSX .M/S");
    const std::string estimated = Write("c.las", text);
    const std::string picture = Path("field.png");
    const QSize panel(960, 420);
    const QRect plot = FieldPlotRect(panel);
    const QPoint ringSample(plot.right() + 5 + 14 + 12, 14 + 4 * 16 + 8);
    for (const bool estimate : {true, false}) {
        std::vector<std::string> extra = {"--json", "--summary-image", picture};
        if (estimate) {
            extra.insert(extra.end(), {"--vs-from", "mudrock"});
        }
        const CliRun run = RunWith(Curves({WellA(), estimate ? estimated : WellB()}, extra));
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json wells = ParseJson(run.out);
        ASSERT_EQ(wells.size(), 2u);
        const QImage image(QString::fromStdString(picture));
        ASSERT_EQ(image.size(), panel);
        for (std::size_t well = 0; well < 2; ++well) {
            const bool ring = estimate && well == 1;
            EXPECT_EQ(wells[well].at("vs_estimated").get<bool>(), ring);
            const double chi = wells[well].at("peak_chi").get<double>();
            const double r = wells[well].at("peak_corr").get<double>();
            const QPoint peak(
                plot.left() + static_cast<int>(std::lround((chi + 90) / 180 * (plot.width() - 1))),
                plot.top() + static_cast<int>(std::lround((1 - r) / 2 * (plot.height() - 1))));
            const QRgb colour = kFieldWellColors[well];
            EXPECT_EQ(image.pixel(peak), ring ? kWhite : colour) << "well " << well;
            EXPECT_EQ(image.pixel(peak + QPoint(0, -3)), colour) << "well " << well;
        }
        EXPECT_EQ(image.pixel(ringSample), kWhite);
        EXPECT_EQ(image.pixel(ringSample + QPoint(0, -3)), estimate ? kGrey : kWhite)
            << "the legend's ring";
    }
}

// With zones, a panel per zone and target; --pool draws each zone's pooled curve in its panels.
// The tops name a zone (Chalk) no well of the run has: it gets no panel.
TEST_F(FieldTest, ZonedSummaryHasAPanelPerZoneAndTargetWithThePooledCurve) {
    const std::string tops = Write("tops.csv", "well,zone,top\n"
                                               "a,Upper,1000\n"
                                               "a,Lower,1000.5\n"
                                               "b,Upper,2000\n"
                                               "zz,Chalk,0\n");
    const std::string picture = Path("zones.png");
    for (const bool pool : {false, true}) {
        std::vector<std::string> extra = {"--also-target", "RHOB", "--tops", tops,
                                          "--summary-image", picture};
        if (pool) {
            extra.push_back("--pool");
        }
        const CliRun run = RunWith(Curves({WellA(), WellB()}, extra));
        EXPECT_EQ(run.status, 0) << run.err;
        const QImage image(QString::fromStdString(picture));
        ASSERT_EQ(image.size(), QSize(960, 4 * 420)) << "Upper and Lower, SW and RHOB";
        const QRect plot = FieldPlotRect(QSize(960, 420));
        int pooledPixels = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y) {
            for (int x = plot.left(); x <= plot.right(); ++x) {
                pooledPixels += image.pixel(x, y) == kFieldPooledColor ? 1 : 0;
            }
        }
        // Dashes of the pooled curve across the first panel's plot, or none without --pool.
        if (pool) {
            EXPECT_GE(pooledPixels, plot.width() / 2);
        } else {
            EXPECT_EQ(pooledPixels, 0);
        }
    }
}

} // namespace
} // namespace velkaro
