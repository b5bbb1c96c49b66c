#include "WindowTestSupport.h"

#include "app/ColorScaleDialog.h"
#include "app/ImageControl.h"
#include "display/Canvas.h"
#include "display/Plots.h"

#include <QGroupBox>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace velkaro {
namespace {

class PlotWindowTest : public WindowTest {
protected:
    QSlider* Slider() { return Control<QSlider>("TrackBar1"); }
    QImage Picture(const char* image) { return Control<ImageControl>(image)->Picture(); }
};

TEST_F(PlotWindowTest, AnalysisDrawsAllFourPlots) {
    AnalyseSampleWell();
    for (const char* image : {"Image1", "Image2", "Image3", "Image4"}) {
        EXPECT_EQ(Picture(image).size(), Control(image)->size()) << image;
    }
    EXPECT_EQ(Picture("Image3").pixel(0, 50), kRed) << "the marker of chi -90";
    EXPECT_EQ(Picture("Image2").pixel(20, 1), ToQRgb(form.Form2->Scale.PlotPalette[254]))
        << "the legend's second row: entry 255 - Round(255 / 260)";
}

TEST_F(PlotWindowTest, SliderMoveRedrawsAndRewritesTheAngleTexts) {
    AnalyseSampleWell();
    const QString title = PlotLabel(23)->text();
    Slider()->setValue(45);
    const QImage correlation = Picture("Image3");
    const int marker = Round(correlation.width() * (135 / 180.0));
    EXPECT_EQ(correlation.pixel(marker, 50), kRed);
    EXPECT_EQ(correlation.pixel(0, 120), kBlack) << "chi -90's marker is gone";
    EXPECT_EQ(Control<QGroupBox>("GroupBox4")->title(), QStringLiteral("Set EEI Chi Angle (45)"));
    EXPECT_EQ(PlotLabel(28)->text(), QStringLiteral("R=0.71P+0.71G"));
    // Reference figures of the sample well from a separate evaluation of the EEI formulas
    // (tools/eei-reference.py): the correlation at chi 45 is 0.52323.
    EXPECT_EQ(PlotLabel(16)->text(), QStringLiteral("Corr=0.5232"));
    EXPECT_EQ(PlotLabel(17)->text(), QStringLiteral("45"));
    const QRect image3 = Control("Image3")->geometry();
    EXPECT_EQ(PlotLabel(17)->x(), image3.left() + Round(135 / 180.0 * image3.width()) - 10);
    EXPECT_EQ(PlotLabel(23)->text(), QStringLiteral("EEI(45) vs. SW .V/V : Water saturation"))
        << "the title names the angle the crossplot shows, the curve line's padding closed up";
    EXPECT_NE(PlotLabel(23)->text(), title);
    Slider()->setValue(90);
    EXPECT_EQ(PlotLabel(28)->text(), QStringLiteral("R=6.1E-17P+1G"));
    EXPECT_EQ(PlotLabel(17)->x(), image3.left() + image3.width() - 10);
}

// The samples drawn last lie on top of the others: their markers show where the crossplot put
// them, which must be where EEI at the slider's angle puts them.
TEST_F(PlotWindowTest, CrossplotShowsEEIAtTheSlidersAngle) {
    AnalyseSampleWell();
    const WindowAnalysis& w = form.State.Last.Result;
    const std::size_t last = static_cast<std::size_t>(w.WindowLast);
    for (const int chi : {-60, 25}) {
        Slider()->setValue(chi);
        const QImage crossplot = Picture("Image1");
        // Copies: the analysis keeps one row at a time.
        const TVector eei = w.EEIRows.Row(chi);
        const TVector elsewhere = w.EEIRows.Row(chi + 40);
        const auto column = [&](double e) {
            return Round(crossplot.width() * ((e - w.EEIMin) / (w.EEIMax - w.EEIMin)));
        };
        const int row = crossplot.height() -
                        Round(crossplot.height() *
                              ((w.TargetWin[last] - w.TargetMin) / (w.TargetMax - w.TargetMin)));
        const int x = column(eei[last]);
        ASSERT_GT(std::abs(column(elsewhere[last]) - x), 8) << "the angles must part the markers";
        // The marker's left and right outline and its fill, coloured by the sample's VSH.
        EXPECT_EQ(crossplot.pixel(x - 4, row), kBlack) << chi;
        EXPECT_EQ(crossplot.pixel(x + 3, row), kBlack) << chi;
        const int entry = Round((w.ColorWin[last] - w.ColorMin) * 255 / (w.ColorMax - w.ColorMin));
        EXPECT_EQ(crossplot.pixel(x, row),
                  ToQRgb(form.Form2->Scale.PlotPalette[static_cast<std::size_t>(entry)]))
            << chi;
        EXPECT_NE(crossplot.pixel(column(elsewhere[last]), row), crossplot.pixel(x, row))
            << chi << ": no marker where another angle would put it";
    }
}

// The deepest interface of the window lies on top of the others in the rotation plot: at its
// intercept and gradient, worked out here in long double from the window's logs, and in the
// palette colour of the mean colour log of its two samples. The reach of the plane is the 98th
// percentile of the larger of |A| and |B|, nearest rank.
TEST_F(PlotWindowTest, RotationPlotShowsTheWindowsInterfacesInTheirColours) {
    AnalyseSampleWell();
    const WindowAnalysis& w = form.State.Last.Result;
    struct Interface {
        long double a, b;
        std::size_t above;
    };
    std::vector<Interface> interfaces;
    std::vector<long double> larger;
    const auto valid = [&](std::size_t j) {
        return w.VpWin[j] > 0 && w.VsWin[j] > 0 && w.DenWin[j] > 0 &&
               w.VpWin[j] != w.WindowNullValue;
    };
    for (std::size_t j = 0; j + 1 < w.VpWin.size(); ++j) {
        if (!valid(j) || !valid(j + 1)) {
            continue;
        }
        const auto contrast = [&](const TVector& log) {
            return (static_cast<long double>(log[j + 1]) - log[j]) /
                   ((static_cast<long double>(log[j + 1]) + log[j]) / 2);
        };
        const long double dVp = contrast(w.VpWin), dVs = contrast(w.VsWin),
                          dDen = contrast(w.DenWin);
        const long double a = (dVp + dDen) / 2;
        const long double b = dVp / 2 - 2 * static_cast<long double>(w.K) * (2 * dVs + dDen);
        interfaces.push_back({a, b, j});
        larger.push_back(std::max(std::fabs(a), std::fabs(b)));
    }
    ASSERT_GT(interfaces.size(), 1000u);
    std::sort(larger.begin(), larger.end());
    const long double reach =
        larger[static_cast<std::size_t>(std::ceil(0.98L * static_cast<long double>(larger.size()))) - 1];
    const Interface& deepest = interfaces.back();
    // The 120 x 159 plot: origin (60, 80), radius 58.
    const long double scale = 58 / reach;
    const int x = 60 + static_cast<int>(std::lround(deepest.a * scale));
    const int y = 80 - static_cast<int>(std::lround(deepest.b * scale));
    ASSERT_TRUE(x > 1 && x < 118 && y > 1 && y < 157) << x << ", " << y;
    const double color =
        (w.ColorWin[deepest.above] + w.ColorWin[deepest.above + 1]) / 2;
    const int entry = Round((color - w.ColorMin) * 255 / (w.ColorMax - w.ColorMin));
    const QRgb expected = ToQRgb(form.Form2->Scale.PlotPalette[static_cast<std::size_t>(entry)]);
    // At an angle whose line keeps clear of the point, so that only the point is seen there;
    // the half circle (radius 58) and the arc of the angle (29) are drawn over the points too.
    const long double fromOrigin = std::hypot(static_cast<long double>(x - 60), y - 80);
    ASSERT_TRUE(x < 58 || (std::fabs(fromOrigin - 58) > 3 && std::fabs(fromOrigin - 29) > 3))
        << "the deepest interface lies under the circles: " << x << ", " << y;
    int looked = 0;
    for (const int chi : {-60, 0, 60}) {
        const long double radians = chi * std::numbers::pi_v<long double> / 180;
        const long double off = std::fabs(std::sin(radians) * (x - 60) + std::cos(radians) * (y - 80));
        if (off < 4) {
            continue;
        }
        Slider()->setValue(chi);
        EXPECT_EQ(Picture("Image4").pixel(x, y), expected) << "chi " << chi;
        ++looked;
    }
    EXPECT_GT(looked, 0);
}

TEST_F(PlotWindowTest, AxisToggleChangesOnlyTheXAxisAndComesBack) {
    AnalyseSampleWell();
    Slider()->setValue(20);
    const QImage crossplot = Picture("Image1");
    const QImage correlation = Picture("Image3");
    const QString left = PlotLabel(8)->text();
    const QString right = PlotLabel(9)->text();
    // Reference figures: EEI spans 4601.0 to 12718.7 over all angles, 6726.1 to 8500.3 at 20.
    EXPECT_EQ(left, QStringLiteral("4.601E+3"));
    EXPECT_EQ(right, QStringLiteral("1.272E+4"));

    auto* toggle = Control<QToolButton>("SpeedButton7");
    toggle->click();
    EXPECT_TRUE(toggle->autoRaise()) << "flat: the range of the selected angle";
    EXPECT_EQ(PlotLabel(8)->text(), QStringLiteral("6.726E+3"));
    EXPECT_EQ(PlotLabel(9)->text(), QStringLiteral("8.500E+3"));
    EXPECT_NE(Picture("Image1"), crossplot);
    EXPECT_EQ(Picture("Image3"), correlation);

    toggle->click();
    EXPECT_FALSE(toggle->autoRaise());
    EXPECT_EQ(Picture("Image1"), crossplot);
    EXPECT_EQ(PlotLabel(8)->text(), left);
    EXPECT_EQ(PlotLabel(9)->text(), right);
}

TEST_F(PlotWindowTest, BeforeAnalysisResizeDrawsNothingAndToggleDrawsNoMarkers) {
    form.show();
    form.resize(1300, 700);
    EXPECT_TRUE(Picture("Image1").isNull());
    EXPECT_TRUE(PlotLabel(8)->isHidden());
    Control<QToolButton>("SpeedButton7")->click();
    const QImage crossplot = Picture("Image1");
    ASSERT_FALSE(crossplot.isNull());
    for (int y = 1; y < crossplot.height() - 1; y += 7) {
        for (int x = 1; x < crossplot.width() - 1; x += 7) {
            ASSERT_EQ(crossplot.pixel(x, y), kWhite) << "no markers before an analysis";
        }
    }
    EXPECT_TRUE(PlotLabel(8)->text().isEmpty()) << "no range to label yet";
    EXPECT_EQ(Picture("Image3").pixel(100, Round(159 / 2.0)), kSilver) << "flat zero correlation";
    EXPECT_TRUE(prompts.Errors.empty());
}

TEST_F(PlotWindowTest, ResizeAfterAnalysisRedrawsAtTheNewSize) {
    AnalyseSampleWell();
    form.show();
    Slider()->setValue(-30);
    form.resize(1359, 731);
    EXPECT_EQ(Picture("Image1").size(), QSize(785, 388));
    EXPECT_EQ(Picture("Image3").size(), QSize(785, 159));
    EXPECT_EQ(Picture("Image2").size(), QSize(40, 360));
    EXPECT_EQ(PlotLabel(28)->text(), QStringLiteral("R=0.87P-0.5G"));
    EXPECT_EQ(Control<QGroupBox>("GroupBox4")->title(), QStringLiteral("Set EEI Chi Angle (-30)"));
}

TEST_F(PlotWindowTest, RegressionOpeningAnotherFileKeepsThePreviousPlotsIntact) {
    // GR is null at one depth where every other log is valid: its marker takes the no-colour
    // entry only while the plots know this file's null marker.
    form.OpenLogFile(QStringLiteral(VELKARO_TEST_DATA_DIR "/null_colour_sample.las"));
    for (int n = 1; n <= 5; ++n) {
        Selector(n)->setCurrentIndex(n);
    }
    Control<QPushButton>("BitBtn1")->click();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    Slider()->setValue(30);
    const QImage crossplot = Picture("Image1");
    Slider()->setValue(29);
    // An export file marks absent samples with 1e30, not -999.25.
    form.OpenLogFile(QStringLiteral(VELKARO_TEST_DATA_DIR "/export_six_samples.dat"));
    Selector(5)->setCurrentIndex(4); // a colour curve chosen again, as in the analysis
    Slider()->setValue(30);
    EXPECT_EQ(Picture("Image1"), crossplot);
    EXPECT_TRUE(prompts.Errors.empty());
}

// The plots belong to the analysed well until the next analysis: a file opened since, whose
// colour box says "No Color Log", leaves the crossplot's colours as they were when the slider
// moves. The last sample's marker (drawn on top) keeps the palette's colour of its VSH.
TEST_F(PlotWindowTest, AnotherFileOpenedKeepsTheAnalysedWellsColourLog) {
    AnalyseSampleWell();
    Slider()->setValue(30);
    const QImage before = Picture("Image1");
    form.OpenLogFile(QStringLiteral(VELKARO_TEST_DATA_DIR "/export_six_samples.dat"));
    ASSERT_EQ(Selector(5)->currentText(), QString::fromLatin1(kNoColorLog));
    Slider()->setValue(29);
    Slider()->setValue(30);
    const QImage after = Picture("Image1");
    EXPECT_EQ(after, before);
    const WindowAnalysis& w = form.State.Last.Result;
    const std::size_t last = static_cast<std::size_t>(w.WindowLast);
    const TVector eei = w.EEIRows.Row(30);
    const int x = Round(after.width() * ((eei[last] - w.EEIMin) / (w.EEIMax - w.EEIMin)));
    const int row = after.height() - Round(after.height() * ((w.TargetWin[last] - w.TargetMin) /
                                                            (w.TargetMax - w.TargetMin)));
    const int entry = Round((w.ColorWin[last] - w.ColorMin) * 255 / (w.ColorMax - w.ColorMin));
    EXPECT_EQ(after.pixel(x, row),
              ToQRgb(form.Form2->Scale.PlotPalette[static_cast<std::size_t>(entry)]));
}

TEST_F(PlotWindowTest, StartUpPaletteIsTheTruncatedDefaultTable) {
    const Palette& palette = form.Form2->Scale.PlotPalette;
    EXPECT_EQ(palette[0], 0x0000FFu);
    EXPECT_EQ(palette[127], 0x00C181u);
    EXPECT_EQ(palette[255], 0xFF0000u);
    EXPECT_EQ(palette[256], 0xFF0000u);
}

} // namespace
} // namespace velkaro
