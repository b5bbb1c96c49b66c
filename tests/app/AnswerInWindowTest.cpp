#include "WindowTestSupport.h"

#include "TestFiles.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace velkaro {
namespace {

class AnswerInWindowTest : public WindowTest {
protected:
    QStringList MemoLines() {
        return Control<QPlainTextEdit>("Memo1")->toPlainText().split(QLatin1Char('\n'));
    }
    QSlider* Slider() { return Control<QSlider>("TrackBar1"); }
    // Presses the left button on the correlation plot at chi's place, or drags there.
    void PointAt(int chi, QEvent::Type type) {
        auto* plot = Control("Image3");
        const QPointF at((chi + 90) / 180.0 * plot->width(), 20);
        QMouseEvent event(type, at, plot->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(plot, &event);
    }
};

// The memo opens with the answer, and whose it is. The whole angle, the finer angle, r and
// Spearman's correlation as a separate evaluation gives them (tools/eei-reference.py --fine
// --spearman); the intervals, which no reference gives, in their form and holding the angle.
TEST_F(AnswerInWindowTest, MemoStatesTheAnswerWithoutSliderWork) {
    AnalyseSampleWell();
    const QStringList lines = MemoLines();
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines[0], QStringLiteral("Well: sample-well.las"));
    EXPECT_EQ(lines[1], QStringLiteral("Strongest: chi 18 (finer 18.15), r 0.683"));
    const QRegularExpressionMatch bounds =
        QRegularExpression(
            QStringLiteral(
                R"(^90 %: chi ([0-9.]+) to ([0-9.]+), r (0\.[0-9]{3}) to (0\.[0-9]{3})$)"))
            .match(lines[2]);
    ASSERT_TRUE(bounds.hasMatch()) << lines[2].toStdString();
    EXPECT_LE(bounds.captured(1).toDouble(), 18.15);
    EXPECT_GE(bounds.captured(2).toDouble(), 18.15);
    EXPECT_LE(bounds.captured(3).toDouble(), 0.683);
    EXPECT_GE(bounds.captured(4).toDouble(), 0.683);
    EXPECT_EQ(lines[3], QStringLiteral("Spearman at chi 18: 0.356"));
    // The samples correlated and K as the reference counts them, the window as the header's
    // STRT and STOP give it.
    EXPECT_EQ(lines[4], QStringLiteral("Correlated: 4165 of 4266 samples"));
    EXPECT_EQ(lines[5], QStringLiteral("K 0.2826, depth 1800 to 2449.986"));
    EXPECT_EQ(lines[6], QStringLiteral("Highest: chi 18, r 0.683"));
    EXPECT_EQ(lines[7], QStringLiteral("Lowest: chi -90, r -0.492"));
    // SW is 1 in every shale: the warning of the ties follows the answer, before the constants.
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral("Warning: SW: Pearson's r at chi 18 is 0.683")))
        << lines[8].toStdString();
    EXPECT_EQ(lines[9], QStringLiteral("EEI parameters:"));
}

TEST_F(AnswerInWindowTest, CorrelationPlotAndKeyMoveTheSlider) {
    form.show();
    PointAt(30, QEvent::MouseButtonPress);
    EXPECT_EQ(Slider()->value(), -90) << "nothing to pick before an analysis";
    AnalyseSampleWell();
    PointAt(30, QEvent::MouseButtonPress);
    EXPECT_EQ(Slider()->value(), 30);
    PointAt(-45, QEvent::MouseMove);
    EXPECT_EQ(Slider()->value(), -45) << "a drag follows the pointer";
    EXPECT_EQ(PlotLabel(23)->text().left(8), QStringLiteral("EEI(-45)")) << "and redraws";
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(Slider()->value(), 18) << "Ctrl+B: the strongest angle";
    // Another analysis leaves the slider where the user put it.
    Slider()->setValue(-10);
    form.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    EXPECT_EQ(Slider()->value(), -10);
}

// The buttons' keys: Ctrl+S does nothing before an analysis (Save LAS waits for one), Ctrl+Return
// and Enter in Top or Bottom run Calc EEI, Ctrl+S then asks for the LAS file's name and
// Ctrl+Shift+S for the picture's.
TEST_F(AnswerInWindowTest, KeysRunCalcAndTheSaves) {
    form.OpenLogFile(QString::fromLatin1(VELKARO_SAMPLE_WELL));
    for (int n = 1; n <= 5; ++n) {
        Selector(n)->setCurrentIndex(n);
    }
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(prompts.ProposedNames.empty()) << "no LAS file before an analysis";
    QTest::keyClick(&form, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(Slider()->isEnabled()) << "Ctrl+Return: Calc EEI";
    Slider()->setValue(-40);
    auto* top = form.findChild<QLineEdit*>(QStringLiteral("LabeledEdit1"));
    top->setText(QStringLiteral("2000"));
    QTest::keyClick(top, Qt::Key_Return);
    // The window starts at the last sample at or above its Top: 1800 + 1312 x 0.1524.
    EXPECT_NEAR(form.State.Last.Result.FirstDepth, 1999.9488, 1e-9) << "Enter in Top: Calc EEI";
    auto* bottom = form.findChild<QLineEdit*>(QStringLiteral("LabeledEdit2"));
    bottom->setText(QStringLiteral("2200"));
    QTest::keyClick(bottom, Qt::Key_Enter);
    // And ends at the last sample at or above its Bottom: 1800 + 2624 x 0.1524.
    EXPECT_NEAR(form.State.Last.Result.LastDepth, 2199.8976, 1e-9) << "Enter in Bottom: Calc EEI";
    prompts.SaveAnswers.push_back(std::nullopt);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(prompts.ProposedNames.size(), 1u) << "Ctrl+S: Save LAS";
    EXPECT_TRUE(prompts.ProposedNames[0].endsWith(QStringLiteral("sample-well.eei.las")));
    prompts.PictureAnswers.push_back(std::nullopt);
    QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(prompts.PictureAnswers.empty()) << "Ctrl+Shift+S: Save Image asked for a name";
    EXPECT_TRUE(prompts.Errors.empty());
}

// Until the next Calc EEI, what is on screen is the last analysis, whatever file is open: the
// memo, the title and the names proposed for saving say so.
TEST_F(AnswerInWindowTest, ResultsNameTheAnalysedFileAfterAnotherIsOpened) {
    AnalyseSampleWell();
    const QString target = Selector(4)->itemText(4);
    const QString other = QString::fromStdString(TestFilePath("porosity_spike.las"));
    form.OpenLogFile(other);
    EXPECT_EQ(MemoLines()[0], QStringLiteral("Well: sample-well.las"));
    // The sample well's US/F conversions came from its header: not the new file's.
    EXPECT_EQ(Control<QLabel>("LabelVpUnit")->text(), QStringLiteral("no conversion"));
    EXPECT_TRUE(PlotLabel(23)->text().endsWith(QStringLiteral(" \u2014 sample-well.las")))
        << PlotLabel(23)->text().toStdString();
    Slider()->setValue(5);
    EXPECT_EQ(PlotLabel(23)->text(),
              QStringLiteral("EEI(5) vs. ") + target.simplified() +
                  QStringLiteral(" \u2014 sample-well.las"));
    const QDir sampleFolder = QFileInfo(QString::fromLatin1(VELKARO_SAMPLE_WELL)).dir();
    prompts.SaveAnswers.push_back(std::nullopt);
    Control<QToolButton>("BitBtn2")->click();
    prompts.PictureAnswers.push_back(std::nullopt);
    Control<QToolButton>("BitBtn3")->click();
    EXPECT_EQ(prompts.ProposedNames,
              (std::vector<QString>{sampleFolder.filePath(QStringLiteral("sample-well.eei.las")),
                                    sampleFolder.filePath(QStringLiteral("sample-well.png"))}));

    for (int n = 1; n <= 4; ++n) {
        Selector(n)->setCurrentIndex(n);
    }
    EXPECT_EQ(Control<QLabel>("LabelVpUnit")->text(),
              QStringLiteral("no conversion, from the header"));
    form.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_EQ(MemoLines()[0], QStringLiteral("Well: porosity_spike.las"));
    EXPECT_FALSE(PlotLabel(23)->text().contains(QStringLiteral("\u2014")));
}

// The porosity of -4,631 is set aside by its range and reported; with the switch off it counts,
// and the memo says the ranges were not checked.
TEST_F(AnswerInWindowTest, RangeSwitchSetsSpikesAsideOrKeepsThem) {
    form.OpenLogFile(QString::fromStdString(TestFilePath("porosity_spike.las")));
    for (int n = 1; n <= 4; ++n) {
        Selector(n)->setCurrentIndex(n);
    }
    auto* ranges = Control<QCheckBox>("CheckBoxRanges");
    EXPECT_TRUE(ranges->isChecked());
    form.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_TRUE(MemoLines().contains(
        QStringLiteral("PHI: 1 sample outside -0.15 to 1.5 (V/V) set aside (first at 1502.5)")));
    EXPECT_EQ(form.State.Last.Result.TargetMin, 0.13);

    ranges->setChecked(false);
    form.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_FALSE(MemoLines().join(QLatin1Char('\n')).contains(QStringLiteral("set aside")));
    EXPECT_TRUE(MemoLines().contains(QStringLiteral(
        "Warning: Physical ranges are not checked: spikes and junk values outside them count as "
        "data.")));
    EXPECT_EQ(form.State.Last.Result.TargetMin, -4631.0577);
}

} // namespace
} // namespace velkaro
