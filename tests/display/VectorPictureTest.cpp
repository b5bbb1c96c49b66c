#include "SyntheticWell.h"
#include "display/Canvas.h"
#include "display/InkRows.h"
#include "display/PlotArea.h"
#include "display/PlotLabels.h"
#include "support/FileSizeLimit.h"
#include "support/VectorFiles.h"
#include "welllog/Errors.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace velkaro {
namespace {

// The vector canvas on a painter over a white image, its 6 x 5 surface at (2, 2) of a larger
// picture, so that anything it draws outside its surface shows.
template <typename Draw> QImage OnPainter(Draw draw) {
    QImage image = NewPicture(QSize(10, 9));
    QPainter painter(&image);
    painter.translate(2, 2);
    {
        PainterCanvas canvas(painter, QSize(6, 5));
        draw(canvas);
    }
    painter.end();
    return image;
}

TEST(VectorCanvas, CoversThePixelsTheRasterPaintsAndNothingOutsideItsSurface) {
    struct Case {
        const char* what;
        void (*draw)(PainterCanvas&);
        QRgb ink;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"an outlined rectangle: its far edges are outside",
         [](PainterCanvas& c) {
             c.SetBrushClear();
             c.Rectangle(1, 1, 5, 4);
         },
         kBlack,
         {"..........", "..........", "..........", "...####...", "...#..#...", "...####...",
          "..........", "..........", ".........."}},
        {"a rectangle across the top-left corner keeps its part inside",
         [](PainterCanvas& c) {
             c.SetBrushClear();
             c.Rectangle(-2, -2, 3, 3);
         },
         kBlack,
         {"..........", "..........", "....#.....", "....#.....", "..###.....", "..........",
          "..........", "..........", ".........."}},
        {"a line run past the right edge stops at it",
         [](PainterCanvas& c) {
             c.SetPen(kBlack);
             c.MoveTo(1, 2);
             c.LineTo(12, 2);
         },
         kBlack,
         {"..........", "..........", "..........", "..........", "...#####..", "..........",
          "..........", "..........", ".........."}},
        {"a pen two wide paints the block up and left of each point",
         [](PainterCanvas& c) {
             c.SetPen(kRed, 2);
             c.MoveTo(3, 0);
             c.LineTo(3, 4);
         },
         kRed,
         {"..........", "..........", "....##....", "....##....", "....##....", "....##....",
          "..........", "..........", ".........."}},
        {"a fill after a line goes over it, as on the raster",
         [](PainterCanvas& c) {
             c.SetPen(kBlack);
             c.MoveTo(0, 2);
             c.LineTo(6, 2);
             c.FillRect(2, 1, 4, 3, kBlue);
         },
         kBlue,
         {"..........", "..........", "..........", "....##....", "..??##??..", "..........",
          "..........", "..........", ".........."}},
        {"a row fill is cut at the surface",
         [](PainterCanvas& c) { c.FillRow(4, -3, 20, kBlue); },
         kBlue,
         {"..........", "..........", "..........", "..........", "..........", "..........",
          "..######..", "..........", ".........."}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Picture(OnPainter(c.draw), c.ink), c.expected) << c.what;
    }
}

class VectorPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        scan = ScanChiAngles(ScanInputOf(well));
        page.Client = QSize(kDesignClientWidth, kDesignClientHeight);
        page.Layout = LayoutPlotArea(page.Client);
        page.Request = PlotRequestFor(page.Layout);
        page.Request.Result = &scan;
        page.Request.Chi = 30;
        page.Request.HasColorLog = true;
        page.Colors = DefaultColorScale().PlotPalette;
        page.Texts = PlotLabelTexts(
            TextsAfterScan(scan, 30, AxisMode::Global, kTarget, "GR", NumberFormat::Plain()));
        page.Visible.fill(true);
    }
    QString InFolder(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    // The well made of two rocks in turn, shale first, and its analysis.
    void TwoRocks(std::size_t samples) {
        for (auto* log : {&well.depth, &well.vp, &well.vs, &well.den, &well.target, &well.color}) {
            log->resize(samples);
        }
        for (std::size_t i = 0; i < samples; ++i) {
            const bool sand = i % 2 == 1;
            well.vp[i] = sand ? 3500.0 : 3000.0;
            well.vs[i] = sand ? 1800.0 : 1500.0;
            well.den[i] = sand ? 2.5 : 2.3;
            well.target[i] = sand ? 0.7 : 0.3;
            well.color[i] = sand ? 10 : 20;
        }
        SetUp();
    }

    // A target name with the characters a markup language must escape.
    static constexpr const char* kTarget = "SW & <frac> \"v/v\"";
    static constexpr const char* kTitle = "EEI(30) vs. SW & <frac> \"v/v\"";
    Well well = MakeWell(400, 7, 0.02);
    WindowAnalysis scan;
    PlotAreaPage page;
    QTemporaryDir folder;
};

TEST_F(VectorPictureTest, SvgIsValidVectorWorkOfTheRasterSizeWithItsTexts) {
    SavePlotArea(page, InFolder("plots.SVG"));
    const SvgFile svg = ReadSvg(InFolder("plots.SVG"));
    ASSERT_TRUE(svg.Valid) << svg.Error.toStdString();
    EXPECT_NEAR(svg.SizeInPixels.width(), 839, 0.01);
    EXPECT_NEAR(svg.SizeInPixels.height(), 631, 0.01);
    EXPECT_EQ(svg.ViewBox, QStringLiteral("0 0 839 631"));
    EXPECT_EQ(svg.Title, QStringLiteral("plots"));
    EXPECT_TRUE(svg.Texts.contains(QString::fromLatin1(kTitle)))
        << svg.Texts.join(QLatin1Char('|')).toStdString();
    for (const char* caption : {"EEI Crossplot", "Legend", "Cross Correlation", "Rotation Plot"}) {
        EXPECT_TRUE(svg.Texts.contains(QString::fromLatin1(caption))) << caption;
    }
    EXPECT_EQ(svg.Images, 0) << "lines, fills and text only";
    EXPECT_GT(svg.Shapes, 260) << "the legend alone is a fill per row";
}

// A picture leaves the window that named its well: the page's subject stands before the title,
// and is the document's title.
TEST_F(VectorPictureTest, SubjectNamesTheWellAndZoneBeforeTheTitle) {
    page.Subject = QStringLiteral("15_9-F-4.las, zone Hugin");
    SavePlotArea(page, InFolder("zone.svg"));
    const SvgFile svg = ReadSvg(InFolder("zone.svg"));
    ASSERT_TRUE(svg.Valid) << svg.Error.toStdString();
    EXPECT_EQ(svg.Title, QStringLiteral("15_9-F-4.las, zone Hugin"));
    EXPECT_TRUE(svg.Texts.contains(QStringLiteral("15_9-F-4.las, zone Hugin: ") +
                                   QString::fromLatin1(kTitle)))
        << svg.Texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(VectorPictureTest, PdfIsOnePageOfTheRasterSizeWithItsTextsAndThePlotsOfThePicture) {
    SavePlotArea(page, InFolder("plots.pdf"));
    const PdfFile pdf = ReadPdf(InFolder("plots.pdf"));
    EXPECT_EQ(pdf.Pages, 1);
    EXPECT_EQ(pdf.PageSize, QSizeF(839, 631)) << "a point per pixel of the raster picture";
    const QString text = PdfText(InFolder("plots.pdf"));
    EXPECT_TRUE(text.contains(QString::fromLatin1(kTitle))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Rotation Plot")));
    EXPECT_EQ(PdfImageCount(InFolder("plots.pdf")), 0) << "lines, fills and text only";

    // Drawn again by another renderer, the markers and the legend are the raster picture's
    // pixel for pixel: where they stand, their outlines, which ones cover which.
    const QImage page72 = RenderPdf(InFolder("plots.pdf"));
    ASSERT_EQ(page72.size(), QSize(839, 631));
    SavePlotArea(page, InFolder("plots.png"));
    const QImage raster = QImage(InFolder("plots.png")).convertToFormat(QImage::Format_RGB32);
    for (const QRect& place : {QRect(69, 40, 585, 288), QRect(768, 64, 40, 260)}) {
        EXPECT_EQ(page72.copy(place), raster.copy(place)) << place.x();
    }
    // The red chi marker of the correlation plot at 30: Round(585 x 120 / 180) = 390 columns
    // right of the plot's left edge, two pixels wide.
    for (const int column : {69 + 389, 69 + 390}) {
        EXPECT_EQ(page72.pixel(column, 435 + 100), kRed) << column;
    }
    EXPECT_EQ(page72.pixel(69 + 388, 435 + 100), kWhite);
    EXPECT_EQ(page72.pixel(69 + 391, 435 + 100), kWhite);
}

// The rotation plot's interfaces: in a PDF drawn again by another renderer, the plot is the
// raster picture's pixel for pixel; points that later ones cover are left out of the file.
TEST_F(VectorPictureTest, InterfacePointsAreTheRastersAndCoveredOnesLeftOut) {
    InterfaceCloud cloud = InterfaceCloudOf(scan);
    ASSERT_GT(cloud.Points.size(), 300u) << "400 samples, a few of them without a log";
    page.Request.Interfaces = &cloud;
    SavePlotArea(page, InFolder("points.pdf"));
    SavePlotArea(page, InFolder("points.png"));
    const QImage page72 = RenderPdf(InFolder("points.pdf"));
    const QImage raster = QImage(InFolder("points.png")).convertToFormat(QImage::Format_RGB32);
    const QRect rotation = page.Layout.Image4;
    EXPECT_EQ(page72.copy(rotation), raster.copy(rotation));

    // Two rocks in turn: every interface is one of two, sand over shale or shale over sand, so
    // 399 of them show as many points as 2 do.
    const auto alternating = [this, &cloud](std::size_t samples, const char* name) {
        TwoRocks(samples);
        cloud = InterfaceCloudOf(scan);
        page.Request.Interfaces = &cloud;
        SavePlotArea(page, InFolder(name));
        return ReadSvg(InFolder(name));
    };
    const SvgFile crowded = alternating(400, "crowded.svg");
    const SvgFile three = alternating(3, "three.svg");
    ASSERT_TRUE(crowded.Valid && three.Valid);
    EXPECT_EQ(crowded.Shapes, three.Shapes);
}

TEST_F(VectorPictureTest, MarkersThatLaterOnesCoverAreLeftOut) {
    // Two rocks in turn, 200 samples each: the crossplot shows one marker on each spot, the last
    // of each rock, and the means, K and the correlations are those of the two samples alone.
    TwoRocks(400);
    SavePlotArea(page, InFolder("crowded.svg"));
    TwoRocks(2);
    SavePlotArea(page, InFolder("two.svg"));
    const SvgFile crowded = ReadSvg(InFolder("crowded.svg"));
    const SvgFile two = ReadSvg(InFolder("two.svg"));
    ASSERT_TRUE(crowded.Valid && two.Valid);
    EXPECT_EQ(crowded.Shapes, two.Shapes);
}

TEST_F(VectorPictureTest, PictureInPixelsGoesOntoAPageAsOneImage) {
    QImage picture = NewPicture(QSize(300, 120));
    picture.setPixel(5, 5, kRed);
    SavePicture(picture, InFolder("field.pdf"));
    EXPECT_EQ(ReadPdf(InFolder("field.pdf")).PageSize, QSizeF(300, 120));
    EXPECT_EQ(PdfImageCount(InFolder("field.pdf")), 1);
    SavePicture(picture, InFolder("field.svg"));
    const SvgFile svg = ReadSvg(InFolder("field.svg"));
    ASSERT_TRUE(svg.Valid) << svg.Error.toStdString();
    EXPECT_EQ(svg.Images, 1);
    EXPECT_NEAR(svg.SizeInPixels.width(), 300, 0.01);
}

TEST_F(VectorPictureTest, FailedWriteLeavesTheEarlierFileIntactAndSaysWhy) {
    for (const char* name : {"plots.pdf", "plots.svg"}) {
        const QString path = InFolder(name);
        SavePlotArea(page, path);
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        const QByteArray before = earlier.readAll();
        earlier.close();
        {
            const FileSizeLimit limit(4096);
            try {
                SavePlotArea(page, path);
                ADD_FAILURE() << name << ": a write past the limit went unnoticed";
            } catch (const IoError& error) {
                EXPECT_EQ(
                    std::string(error.what()).rfind("Cannot write \"" + path.toStdString(), 0), 0u)
                    << error.what();
            }
        }
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), before) << name;
    }
    EXPECT_THROW(SavePlotArea(page, InFolder("no-such-folder/plots.pdf")), IoError);
}

} // namespace
} // namespace velkaro
