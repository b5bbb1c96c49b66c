#include "WindowTestSupport.h"

#include "TestFiles.h"
#include "eei/Analysis.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

namespace velkaro {
namespace {

const std::string kSampleWell = std::string(VELKARO_SAMPLE_WELL);

class CalcEEITest : public WindowTest {
protected:
    void OpenSampleWell() {
        form.OpenLogFile(QString::fromStdString(kSampleWell));
        form.State.VpUnit = 0; // us/ft -> m/s
        form.State.VsUnit = 0;
    }
    // DT, DTS, RHOB, SW and VSH of the sample well.
    void SelectCurves(bool withColor = true) {
        Selector(1)->setCurrentIndex(1);
        Selector(2)->setCurrentIndex(2);
        Selector(3)->setCurrentIndex(3);
        Selector(4)->setCurrentIndex(4);
        Selector(5)->setCurrentIndex(withColor ? 5 : Selector(5)->count() - 1);
    }
    void Calc() { Control<QPushButton>("BitBtn1")->click(); }
    QSlider* Slider() { return Control<QSlider>("TrackBar1"); }
    QString Report() { return Control<QPlainTextEdit>("Memo1")->toPlainText(); }
};

TEST_F(CalcEEITest, MissingSelectionsAreNamedOneAtATime) {
    OpenSampleWell();
    const char* messages[] = {"Choose Log for P-wave!", "Choose Log for S-wave!",
                              "Choose Log for Density!", "Choose Log for Target!"};
    for (int selected = 0; selected < 4; ++selected) {
        prompts.Messages.clear();
        Calc();
        ASSERT_EQ(prompts.Messages.size(), 1u) << selected;
        EXPECT_EQ(prompts.Messages[0], QString::fromLatin1(messages[selected]));
        Selector(selected + 1)->setCurrentIndex(1);
    }
    EXPECT_FALSE(Slider()->isEnabled()) << "nothing was analysed";
    EXPECT_TRUE(PlotLabel(23)->isHidden());
}

TEST_F(CalcEEITest, AnalysisFillsStateReportAndLabels) {
    OpenSampleWell();
    SelectCurves();
    Calc();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();

    // The same analysis as the command line makes of the same file.
    AnalysisRequest request;
    request.CurveCount = 8;
    request.NullValue = -999.25;
    request.Vp = 1, request.Vs = 2, request.Den = 3, request.Target = 4, request.Color = 5;
    request.Top = 1800, request.Bottom = 2449.986;
    request.VpUnit = 0, request.VsUnit = 0;
    const AnalysisOutcome expected = AnalyseLogText(ReadWholeFile(kSampleWell), request);
    EXPECT_EQ(form.State.ChiCorr, expected.Result.ChiCorr);
    EXPECT_EQ(form.State.AvgVp, expected.Result.AvgVp);
    EXPECT_EQ(form.State.WindowLast, 4265);
    EXPECT_EQ(form.State.TopIndex, 0);
    EXPECT_EQ(form.State.BottomIndex, 4265);
    EXPECT_EQ(form.State.LogData.size(), 8u);

    EXPECT_TRUE(Slider()->isEnabled());
    EXPECT_EQ(Slider()->value(), -90) << "the scan does not move the slider";
    for (int n = 8; n <= 28; ++n) {
        EXPECT_TRUE(PlotLabel(n)->isVisible() || !form.isVisible()) << n;
        EXPECT_FALSE(PlotLabel(n)->isHidden()) << n;
    }
    const WindowAnalysis& w = expected.Result;
    EXPECT_EQ(PlotLabel(23)->text(), QStringLiteral("EEI(-90) vs. ") + Selector(4)->currentText());
    EXPECT_EQ(PlotLabel(16)->text(),
              QStringLiteral("Corr=") + QString::fromStdString(FixedText(w.ChiCorr[0], 3)));
    EXPECT_EQ(PlotLabel(8)->text(), QString::fromStdString(ExponentText(w.EEIMin, 4, 1)))
        << "the global axis at start";
    EXPECT_EQ(PlotLabel(11)->text(), QStringLiteral("1.000E+0")) << "Sw reaches 1";
    EXPECT_EQ(PlotLabel(20)->text(), Selector(5)->currentText());
    EXPECT_EQ(PlotLabel(28)->text(), QStringLiteral("6.123E-17P-1G"));
    EXPECT_EQ(Report().toStdString(), "EEI parameters:\navg Vp:\t" + GeneralText(w.AvgVp, 4) +
                                          "\navg Vs:\t" + GeneralText(w.AvgVs, 4) + "\navg Den:\t" +
                                          GeneralText(w.AvgDen, 4));
}

TEST_F(CalcEEITest, SliderKeepsItsPlaceThroughAnotherAnalysis) {
    OpenSampleWell();
    SelectCurves();
    Calc();
    Slider()->setValue(30);
    Calc();
    EXPECT_EQ(Slider()->value(), 30);
    EXPECT_TRUE(PlotLabel(23)->text().startsWith(QStringLiteral("EEI(30) vs. ")));
}

TEST_F(CalcEEITest, NoColourLogLeavesTheColourLabelsBlank) {
    OpenSampleWell();
    SelectCurves(true);
    Calc();
    EXPECT_FALSE(PlotLabel(22)->text().isEmpty());
    SelectCurves(false);
    Calc();
    EXPECT_EQ(PlotLabel(20)->text(), QStringLiteral("No Color Log"));
    EXPECT_TRUE(PlotLabel(21)->text().isEmpty());
    EXPECT_TRUE(PlotLabel(22)->text().isEmpty());
    EXPECT_TRUE(form.State.ColorWin.empty()) << "no colour values are carried over";
}

TEST_F(CalcEEITest, RegressionFailedAnalysisChangesNothing) {
    OpenSampleWell();
    SelectCurves();
    Calc();
    const TVector corr = form.State.ChiCorr;
    const QString title = PlotLabel(23)->text();
    const QString report = Report();

    const struct {
        const char* top;
        const char* bottom;
        QString message;
    } failures[] = {
        {"abc", "2400", QStringLiteral("\"abc\" is an invalid float")},
        {"2400", "2000",
         QStringLiteral("The window Top 2400 / Bottom 2000 is empty: Top must be above Bottom.")},
        {"1800", "1800.1",
         QStringLiteral("The window holds a single sample, at depth 1800: a correlation needs "
                        "more. Widen the window.")},
    };
    for (const auto& failure : failures) {
        Control<QLineEdit>("LabeledEdit1")->setText(QString::fromLatin1(failure.top));
        Control<QLineEdit>("LabeledEdit2")->setText(QString::fromLatin1(failure.bottom));
        Slider()->setValue(10);
        Calc();
        ASSERT_FALSE(prompts.Errors.empty());
        EXPECT_EQ(prompts.Errors.back(), failure.message);
        EXPECT_EQ(form.State.ChiCorr, corr);
        EXPECT_EQ(form.State.WindowLast, 4265);
        EXPECT_EQ(PlotLabel(23)->text(), title);
        EXPECT_EQ(Report(), report);
    }
}

TEST_F(CalcEEITest, LogRecordedUpwardsIsAnalysedInDepthOrder) {
    form.OpenLogFile(QString::fromStdString(TestFilePath("recorded_upwards.las")));
    // Depth and GR only: GR plays every part, which is enough to read and order the data.
    for (int n = 1; n <= 4; ++n) {
        Selector(n)->setCurrentIndex(1);
    }
    Calc();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_EQ(form.State.LogData[0], (TVector{1500.0, 1500.5, 1501.0}));
    EXPECT_EQ(form.State.LogData[1], (TVector{10, 20, 30}));
    EXPECT_EQ(form.State.DepthStep, 0.5) << "the file's STEP -0.5, turned round with the data";
    Calc();
    EXPECT_EQ(form.State.DepthStep, 0.5) << "and it stays so on the next analysis";
}

} // namespace
} // namespace velkaro
