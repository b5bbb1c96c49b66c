#include "WindowTestSupport.h"

#include "TestFiles.h"

#include <QSlider>
#include <QToolButton>

#include <cmath>
#include <functional>

namespace velkaro {
namespace {

// The sample well's curves as its selectors list them, DEPT to GR.
constexpr int kSampleCurves = 8;

class EstimatedVsTest : public WindowTest {
protected:
    // The sample well with DT converted from us/ft to m/s, RHOB, SW and VSH chosen, and Vs by the
    // Vs selector's entry `vsEntry`.
    void AnalyseSampleWellWithVs(int vsEntry) {
        form.OpenLogFile(QString::fromLatin1(VELKARO_SAMPLE_WELL));
        form.State.VpUnit = VelocityConversion::UsPerFtToMPerS;
        Selector(1)->setCurrentIndex(1);
        Selector(2)->setCurrentIndex(vsEntry);
        for (int n = 3; n <= 5; ++n) {
            Selector(n)->setCurrentIndex(n);
        }
        Control<QPushButton>("BitBtn1")->click();
    }
    QStringList MemoLines() {
        return Control<QPlainTextEdit>("Memo1")->toPlainText().split(QLatin1Char('\n'));
    }
};

TEST_F(EstimatedVsTest, OnlyTheVsSelectorOffersEstimatesAfterTheFilesCurves) {
    form.OpenLogFile(QString::fromLatin1(VELKARO_SAMPLE_WELL));
    const QStringList curves = Entries(1).mid(0, kSampleCurves);
    ASSERT_EQ(curves.size(), kSampleCurves);
    EXPECT_TRUE(curves[5].startsWith(QStringLiteral(" VSH .V/V"))) << curves[5].toStdString();
    const QStringList estimates = {
        QStringLiteral("Estimate from Vp: mudrock line"),
        QStringLiteral("Estimate from Vp: Greenberg-Castagna sandstone"),
        QStringLiteral("Estimate from Vp: Greenberg-Castagna limestone"),
        QStringLiteral("Estimate from Vp: Greenberg-Castagna dolomite"),
        QStringLiteral("Estimate from Vp: Greenberg-Castagna shale"),
        QStringLiteral("Estimate from Vp: Greenberg-Castagna sand-shale mix by VSH")};
    EXPECT_EQ(Entries(2), curves + estimates);
    EXPECT_EQ(Entries(1), curves);
    EXPECT_EQ(Entries(3), curves);
    EXPECT_EQ(Entries(4), curves);
    EXPECT_EQ(Entries(5), curves + QStringList{QStringLiteral("No Color Log")});
    EXPECT_EQ(Selector(2)->currentIndex(), -1) << "no estimate is chosen for the user";
}

// Vs estimated from the sample well's DT, converted from us/ft to m/s, at three depths, against
// the relations worked here from the file's DT and VSH at those depths (km/s):
//   mudrock line  Vs = 0.8621 Vp - 1.1724
//   mix           the average of the arithmetic and harmonic means, weighted by VSH, of
//                 sandstone Vs = 0.80416 Vp - 0.85588 and shale Vs = 0.76969 Vp - 0.86735.
// At 1800 m, DT 103.3171 us/ft: Vp = 0.3048 / 103.3171e-3 = 2.950141 km/s, mudrock Vs 1370.916
// m/s; VSH 0.784, sandstone 1.516505, shale 1.403344, mix 1427.06 m/s.
TEST_F(EstimatedVsTest, EstimateFromConvertedVpTakesThePartOfVs) {
    const auto mudrock = [](double vp, double) { return 0.8621 * vp - 1.1724; };
    const auto mix = [](double vp, double vsh) {
        const double sand = 0.80416 * vp - 0.85588;
        const double shale = 0.76969 * vp - 0.86735;
        const double arithmetic = (1 - vsh) * sand + vsh * shale;
        const double harmonic = 1 / ((1 - vsh) / sand + vsh / shale);
        return (arithmetic + harmonic) / 2;
    };
    struct Case {
        int entry;
        std::function<double(double, double)> vsKmPerS;
        QString memoLine;
    };
    const Case cases[] = {
        {kSampleCurves, mudrock,
         QStringLiteral("Vs: estimated from Vp by Castagna's mudrock line (Castagna, Batzle & "
                        "Eastwood, 1985)")},
        {kSampleCurves + 5, mix,
         QStringLiteral("Vs: estimated from Vp by the Greenberg-Castagna mix of sandstone and "
                        "shale (1992), by the shale volume VSH")},
    };
    // Depth, DT (us/ft) and VSH as the sample well's data lines give them.
    const double samples[][3] = {
        {1800.0, 103.3171, 0.7840}, {1947.6756, 85.9958, 0.1174}, {2404.8756, 101.1988, 0.8751}};
    for (const Case& c : cases) {
        AnalyseSampleWellWithVs(c.entry);
        ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
        const WindowAnalysis& result = form.State.Last.Result;
        for (const auto& [depth, dt, vsh] : samples) {
            const auto at = std::find_if(result.DepthWin.begin(), result.DepthWin.end(),
                                         [&](double d) { return std::fabs(d - depth) < 1e-6; });
            ASSERT_NE(at, result.DepthWin.end()) << depth;
            const double vsMetresPerSecond = 1000 * c.vsKmPerS(0.3048 / (dt * 1e-3), vsh);
            EXPECT_NEAR(result.VsWin[static_cast<std::size_t>(at - result.DepthWin.begin())],
                        vsMetresPerSecond, 1e-6)
                << c.entry << " at " << depth;
        }
        // Whose answer and how its Vs was made, before the answer itself.
        const QStringList memo = WithoutWarnings(MemoLines());
        ASSERT_GE(memo.size(), 3);
        EXPECT_EQ(memo[0], QStringLiteral("Well: sample-well.las"));
        EXPECT_EQ(memo[1], c.memoLine);
        EXPECT_TRUE(memo[2].startsWith(QStringLiteral("Strongest: chi "))) << memo[2].toStdString();
    }
}

// The estimate is in the unit of Vp after its conversion: the Vs converter has nothing to
// convert while an estimate is chosen, and takes the curve's unit again once a curve is.
TEST_F(EstimatedVsTest, VsUnitButtonWaitsWhileAnEstimateIsChosen) {
    AnalyseSampleWellWithVs(kSampleCurves);
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    auto* button = Control<QToolButton>("SpeedButton5");
    auto* label = Control<QLabel>("LabelVsUnit");
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("as Vp, estimated"));
    EXPECT_EQ(Selector(2)->toolTip(), QStringLiteral("Estimate from Vp: mudrock line"))
        << "the selector is too narrow to show it";
    EXPECT_TRUE(Control<QToolButton>("SpeedButton4")->isEnabled()) << "Vp's converter is Vp's";

    Selector(2)->setCurrentIndex(2); // DTS
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(label->text(), QStringLiteral("us/ft \u2192 m/s, from the header"));
    EXPECT_TRUE(Selector(2)->toolTip().isEmpty());
    Selector(2)->setCurrentIndex(kSampleCurves + 1);
    EXPECT_FALSE(button->isEnabled()) << "another estimate";
}

// The LAS file of an analysis with an estimated Vs carries the estimate as a curve of its own,
// named for its relation, after the file's curves and before the EEI.
TEST_F(EstimatedVsTest, SavedLasCarriesTheEstimateAsItsOwnCurve) {
    AnalyseSampleWellWithVs(kSampleCurves);
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    Control<QSlider>("TrackBar1")->setValue(18);
    const QString name = scratch.filePath(QStringLiteral("estimated.las"));
    prompts.SaveAnswers.push_back(ScriptedPrompts::FileAnswer{name, kLasFilterIndex});
    Control<QToolButton>("BitBtn2")->click();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    const std::string text = ReadWholeFile(name.toStdString());
    EXPECT_NE(text.find("\r\n GR  .GAPI                             : Gamma ray\r\n"
                        "VS_MUDROCK.m/s : Vs estimated from Vp by Castagna's mudrock line "
                        "(Castagna, Batzle & Eastwood, 1985)\r\nEEI(18) "),
              std::string::npos)
        << text.substr(0, text.find("~A"));
    // At 1800 m, DT 103.3171 us/ft: Vp 2.95014088 km/s, 0.8621 Vp = 2.54331645, less 1.1724 is
    // 1.37091645 km/s, written 1370.9165 m/s after the file's GR.
    EXPECT_NE(text.find("\r\n 1800.0000        103.3171 "), std::string::npos);
    EXPECT_NE(text.find(" 114.5808       1370.9165 "), std::string::npos)
        << text.substr(text.find("~A"), 300);
}

} // namespace
} // namespace velkaro
