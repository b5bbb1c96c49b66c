/*
 * Drives the main window through its analysis and compares the stored result, the memo and the
 * plot labels with fixed figures. The usual path is to open a log, choose curves in the numbered
 * selectors, then press BitBtn1. After that, form.State.Last holds the numbers and prompts holds
 * whatever the window would have told the user. Order matters: the curve positions given to the
 * selectors belong to the file just opened, and the checks on an analysis need Calc() to have run
 * first. The later tests cover refused input, repeated analyses and data stored in reverse depth
 * order.
 */
#include "WindowTestSupport.h"

#include "TestFiles.h"
#include "app/ImageControl.h"

#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <functional>

namespace velkaro {
namespace {

const std::string kSampleWell = std::string(VELKARO_SAMPLE_WELL);

class CalcEEITest : public WindowTest {
protected:
    void OpenSampleWell(const std::string& path = kSampleWell) {
        form.OpenLogFile(QString::fromStdString(path));
        form.State.VpUnit = VelocityConversion::UsPerFtToMPerS;
        form.State.VsUnit = VelocityConversion::UsPerFtToMPerS;
    }
    // DT, DTS, RHOB, SW and VSH of the sample well.
    void SelectCurves(bool withColor = true) {
        // A selector's index is the curve's position in the file, with depth at 0, so selector n
        // takes curve n here. The last entry of selector 5 stands for no colour log, hence count()
        // - 1.
        Selector(1)->setCurrentIndex(1);
        Selector(2)->setCurrentIndex(2);
        Selector(3)->setCurrentIndex(3);
        Selector(4)->setCurrentIndex(4);
        Selector(5)->setCurrentIndex(withColor ? 5 : Selector(5)->count() - 1);
    }
    void Calc() { Control<QPushButton>("BitBtn1")->click(); }
    QSlider* Slider() { return Control<QSlider>("TrackBar1"); }
    // The parameters report: the memo after the answer it opens with.
    QString Report() {
        const QString memo = Control<QPlainTextEdit>("Memo1")->toPlainText();
        // If the heading is absent, indexOf gives -1 and mid(-1) returns the whole memo, so a
        // failed comparison prints everything the memo held.
        return memo.mid(memo.indexOf(QStringLiteral("EEI parameters:")));
    }
};

TEST_F(CalcEEITest, MissingSelectionsAreNamedOneAtATime) {
    OpenSampleWell();
    const char* messages[] = {"Choose Log for P-wave!", "Choose Log for S-wave!",
                              "Choose Log for Density!", "Choose Log for Target!"};
    // Pass k runs with the first k selectors set, and sets the next one only after its check. At
    // selected = 2 the P-wave and S-wave logs are chosen, so the density message is due.
    for (int selected = 0; selected < 4; ++selected) {
        prompts.Messages.clear();
        Calc();
        ASSERT_EQ(prompts.Messages.size(), 1u) << selected;
        EXPECT_EQ(prompts.Messages[0], QString::fromLatin1(messages[selected]));
        Selector(selected + 1)->setCurrentIndex(1);
    }
    EXPECT_FALSE(Slider()->isEnabled()) << "nothing was analysed";
    // The form is not shown in this test, so isVisible() would be false for any label; isHidden()
    // reads the label's own state.
    EXPECT_TRUE(PlotLabel(23)->isHidden());
}

// Reference figures of the sample well (slownesses in m/s, SW as target, VSH as colour) from a
// separate straightforward evaluation of the EEI formulas, tools/eei-reference.py.
TEST_F(CalcEEITest, AnalysisFillsStateReportAndLabels) {
    // isVisible() further down is true only when the parents are shown too, so the window has to
    // be up before the labels are checked.
    form.show();
    OpenSampleWell();
    SelectCurves();
    Calc();
    // The text after << is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();

    const WindowAnalysis& state = form.State.Last.Result;
    EXPECT_EQ(state.WindowLast, 4265);
    EXPECT_EQ(form.State.Last.Window.TopIndex, 0);
    EXPECT_EQ(form.State.Last.Window.BottomIndex, 4265);
    EXPECT_EQ(form.State.Last.Data.Curves.size(), 8u);
    EXPECT_NEAR(state.AvgVp, 3312.9700553564626, 1e-9);
    EXPECT_NEAR(state.AvgVs, 1769.3406780297805, 1e-9);
    EXPECT_NEAR(state.AvgDen, 2.321595421288648, 1e-13);
    EXPECT_NEAR(state.K, 0.2826117578769463, 1e-14);
    const std::pair<int, double> correlations[] = {{-90, -0.4924563569048312},
                                                   {0, -0.15703687773508856},
                                                   {18, 0.6826754103133237},
                                                   {30, 0.5921201895121898},
                                                   {45, 0.5232304890745338}};
    for (const auto& [chi, expected] : correlations) {
        EXPECT_NEAR(state.ChiCorr[ChiIndex(chi)], expected, 1e-12) << chi;
    }
    // SW is null at 15 depths: the target range is that of the other samples.
    EXPECT_EQ(state.TargetMin, 0.1879);
    EXPECT_EQ(state.TargetMax, 1.0);
    // Range ends are compared exactly, without the tolerance given to the means: a minimum or
    // maximum is one of the samples and carries no summing error.
    EXPECT_EQ(state.ColorMin, 0.0);
    EXPECT_EQ(state.ColorMax, 0.98);

    EXPECT_TRUE(Slider()->isEnabled());
    EXPECT_EQ(Slider()->value(), -90) << "the scan does not move the slider";
    for (int n = 8; n <= 28; ++n) {
        EXPECT_TRUE(PlotLabel(n)->isVisible()) << n;
    }
    // The texts follow from the figures above at chi -90: 0.1879 reads 1.879E-1, and -0.49246
    // reads Corr=-0.492. Label 28 shows cosine and sine of -90 degrees; in double precision the
    // cosine is 6.123E-17 rather than 0, and it is printed as it comes.
    const std::pair<int, QString> labels[] = {
        {8, QStringLiteral("4.601E+3")},
        {9, QStringLiteral("1.272E+4")},
        {10, QStringLiteral("1.879E-1")},
        {11, QStringLiteral("1.000E+0")},
        {16, QStringLiteral("Corr=-0.492")},
        {20, QStringLiteral("VSH .V/V : Shale volume")},
        {21, QStringLiteral("0")},
        {22, QStringLiteral("0.98")},
        {23, QStringLiteral("EEI(-90) vs. SW .V/V : Water saturation")},
        {28, QStringLiteral("6.123E-17P-1G")},
    };
    for (const auto& [n, text] : labels) {
        EXPECT_EQ(PlotLabel(n)->text(), text) << n;
    }
    // The curves' US/F headers chose the conversions; the warnings stand above the answer, not
    // below the constants.
    EXPECT_EQ(Report(), QStringLiteral(
        "EEI parameters:\navg Vp:\t3313\navg Vs:\t1769\navg Den:\t2.322\n"
        "Units: Vp us/ft \u2192 m/s (from the header), Vs us/ft \u2192 m/s (from the "
        "header)"));
}

TEST_F(CalcEEITest, ImpossibleSamplesAreSetAsideAndReported) {
    form.OpenLogFile(QString::fromStdString(TestFilePath("impossible_elastic_samples.las")));
    for (int n = 1; n <= 4; ++n) {
        Selector(n)->setCurrentIndex(n);
    }
    Calc();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    // The Vp of -22.6 at 1500.5 and the density of 0 at 1501.5 are left out of the means:
    // (3000 + 3100 + 3150 + 2900 + 2950) / 5 and (2.30 + 2.31 + 2.35 + 2.25 + 2.28) / 5.
    EXPECT_EQ(Report(), QStringLiteral("EEI parameters:\navg Vp:\t3020\navg Vs:\t1512\n"
                                       "avg Den:\t2.298\n"
                                       "Vp: 1 sample <= 0 set aside (first at 1500.5)\n"
                                       "Den: 1 sample <= 0 set aside (first at 1501.5)\n"
                                       "Units: Vp no conversion (M/S, from the header), Vs no "
                                       "conversion (M/S, from the header)"));
    // Positions 1 and 3 are the depths 1500.5 and 1501.5. One bad factor, Vp at the first and
    // density at the second, is enough to turn the product into the null value -999.25.
    EXPECT_EQ(form.State.Last.Result.EEIRows.Row(0)[1], -999.25);
    EXPECT_EQ(form.State.Last.Result.EEIRows.Row(0)[3], -999.25);
    EXPECT_NEAR(form.State.Last.Result.EEIRows.Row(0)[0], 3000.0 * 2.30, 1e-9) << "EEI(0) = Vp x density";
}

TEST_F(CalcEEITest, SliderKeepsItsPlaceThroughAnotherAnalysis) {
    OpenSampleWell();
    SelectCurves();
    Calc();
    Slider()->setValue(30);
    // The second run must compute its labels at the slider's 30, not at the starting -90; 0.59212
    // is the correlation expected there.
    Calc();
    EXPECT_EQ(Slider()->value(), 30);
    EXPECT_TRUE(PlotLabel(23)->text().startsWith(QStringLiteral("EEI(30) vs. ")));
    EXPECT_EQ(PlotLabel(16)->text(), QStringLiteral("Corr=0.592"));
}

TEST_F(CalcEEITest, NoColourLogLeavesTheColourLabelsBlank) {
    OpenSampleWell();
    SelectCurves(true);
    Calc();
    EXPECT_EQ(PlotLabel(22)->text(), QStringLiteral("0.98"));
    // The same window first ran with a colour log, so the labels and ColorWin hold values that
    // this second run has to clear.
    SelectCurves(false);
    Calc();
    EXPECT_EQ(PlotLabel(20)->text(), QStringLiteral("No Color Log"));
    EXPECT_TRUE(PlotLabel(21)->text().isEmpty());
    EXPECT_TRUE(PlotLabel(22)->text().isEmpty());
    EXPECT_TRUE(form.State.Last.Result.ColorWin.empty()) << "no colour values are carried over";
}

TEST_F(CalcEEITest, RegressionFailedAnalysisChangesNothing) {
    QTemporaryDir folder;
    // The last failure below deletes the file it reads, so the test works on a copy in a temporary
    // folder that is removed with the test.
    const std::string copy = folder.filePath(QStringLiteral("well.las")).toStdString();
    ASSERT_TRUE(QFile::copy(QString::fromStdString(kSampleWell), QString::fromStdString(copy)));
    OpenSampleWell(copy);
    SelectCurves();
    Calc();
    Slider()->setValue(10);
    // Taken after the slider has moved to 10, so a failure that put the window back to its
    // starting state would also show as a difference.
    const WindowSnapshot before = Snapshot();
    ASSERT_EQ(before.windowLast, 4265);

    // Each row gives both depth boxes, an action to run before the analysis and the expected
    // message. The row that removes the file stands last because rows after it would have no file
    // to read. "24OO" ends in two letters O, so it does not parse.
    const struct {
        const char* top;
        const char* bottom;
        std::function<void()> spoil;
        QString message;
    } failures[] = {
        // A depth that is not a number names its box.
        {"abc", "2400", [] {}, QStringLiteral("Top: \"abc\" is not a number.")},
        {"1800", "24OO", [] {}, QStringLiteral("Bottom: \"24OO\" is not a number.")},
        {"2400", "2000", [] {},
         QStringLiteral("The window Top 2400 / Bottom 2000 is empty: Top must be above Bottom.")},
        {"1800", "1800.1", [] {},
         QStringLiteral("The window holds a single sample, at depth 1800: a correlation needs "
                        "more. Widen the window.")},
        {"1800", "2449.986", [&] { QFile::remove(QString::fromStdString(copy)); },
         QStringLiteral("Cannot read \"") + QString::fromStdString(copy) +
             QStringLiteral("\": No such file or directory.")},
    };
    for (const auto& failure : failures) {
        Control<QLineEdit>("LabeledEdit1")->setText(QString::fromLatin1(failure.top));
        Control<QLineEdit>("LabeledEdit2")->setText(QString::fromLatin1(failure.bottom));
        failure.spoil();
        Calc();
        ASSERT_FALSE(prompts.Errors.empty());
        // Errors pile up from row to row, so the newest is compared. The messages all differ,
        // which means a row that raised no error would be caught by its predecessor's text.
        EXPECT_EQ(prompts.Errors.back(), failure.message);
        EXPECT_TRUE(Snapshot() == before) << failure.message.toStdString();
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
    // Depth and GR must be reversed together: 1500.0 pairs with 10 and 1501.0 with 30. Turning one
    // column alone would still leave plausible numbers.
    EXPECT_EQ(form.State.Last.Data.Curves[0], (TVector{1500.0, 1500.5, 1501.0}));
    EXPECT_EQ(form.State.Last.Data.Curves[1], (TVector{10, 20, 30}));
    EXPECT_EQ(form.State.Last.DepthStep, 0.5) << "the file's STEP -0.5, turned round with the data";
    // A second run guards against the sign being turned again, which would bring back -0.5.
    Calc();
    EXPECT_EQ(form.State.Last.DepthStep, 0.5) << "and it stays so on the next analysis";
}

} // namespace
} // namespace velkaro
