/*
 * Drives the main window's dialogs and layout as a user would and checks what reaches the
 * selectors, labels, report and plots. For the unit converter and the log names, a test queues an
 * action in prompts.DialogActions and then clicks the button; the action gets the open dialog,
 * works its widgets and closes it. The colour editor is not modal, so its tests reach it directly
 * through form.Form2 and queue only colour answers. The closing tests cover label placement,
 * window size, curve search by typing and the ways to open a file.
 */
#include "WindowTestSupport.h"

#include "TestFiles.h"
#include "app/ColorScaleDialog.h"
#include "app/ImageControl.h"
#include "display/Canvas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <cstdlib>
#include <vector>

namespace velkaro {
namespace {

// A fatal ASSERT cannot be used in a function that returns a value, so a widget that is not found
// is recorded as a failure and null goes back to the caller.
template <typename Widget> Widget* In(QDialog& dialog, const char* name) {
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

class DialogTest : public WindowTest {
protected:
    // Sets no unit codes, unlike the fixture of the analysis tests: here the tests choose units
    // through the converter.
    void OpenSampleWell() { form.OpenLogFile(QString::fromLatin1(VELKARO_SAMPLE_WELL)); }
    // DT, DTS, RHOB, SW and VSH of the sample well.
    void SelectCurves() {
        for (int n = 1; n <= 5; ++n) {
            Selector(n)->setCurrentIndex(n);
        }
    }
    void Calc() { Control<QPushButton>("BitBtn1")->click(); }
    void Click(const char* button) { Control<QToolButton>(button)->click(); }
    // The parameters report: the memo after the answer it opens with.
    QString Report() {
        const QString memo = Control<QPlainTextEdit>("Memo1")->toPlainText();
        return memo.mid(memo.indexOf(QStringLiteral("EEI parameters:")));
    }
    // The unit converter, answered: From and To positions (-1: none chosen), then OK or Cancel.
    void AnswerConverter(int from, int to, bool ok = true) {
        // Has to be called before the click that opens the dialog, since the action waits in the
        // queue until then. It captures by value because it runs after this function has returned.
        prompts.DialogActions.push_back([=](QDialog& dialog) {
            In<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(from);
            In<QComboBox>(dialog, "ComboBox2")->setCurrentIndex(to);
            In<QPushButton>(dialog, ok ? "BitBtn1" : "BitBtn2")->click();
        });
    }
};

// ---------------------------------------------------------------------------------------------
// Unit converter

TEST_F(DialogTest, ConverterOpensWithNothingFromAndMetresPerSecondTo) {
    prompts.DialogActions.push_back([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Unit Converter"));
        EXPECT_EQ(dialog.size(), QSize(201, 189));
        EXPECT_EQ(In<QGroupBox>(dialog, "GroupBox1")->title(), QStringLiteral("From"));
        EXPECT_EQ(In<QGroupBox>(dialog, "GroupBox2")->title(), QStringLiteral("To"));
        auto* from = In<QComboBox>(dialog, "ComboBox1");
        ASSERT_EQ(from->count(), 5);
        EXPECT_EQ(from->itemText(0), QStringLiteral("us/ft"));
        EXPECT_EQ(from->itemText(4), QStringLiteral("m/s"));
        EXPECT_EQ(from->currentIndex(), -1);
        auto* to = In<QComboBox>(dialog, "ComboBox2");
        ASSERT_EQ(to->count(), 2);
        EXPECT_EQ(to->currentText(), QStringLiteral("m/s"));
        EXPECT_TRUE(In<QPushButton>(dialog, "BitBtn1")->isDefault());
        dialog.close();
    });
    Click("SpeedButton4");
    // An empty queue proves that the action ran. Without this check, a button that opened nothing
    // would pass with none of the expectations above tried.
    EXPECT_TRUE(prompts.DialogActions.empty());
    EXPECT_TRUE(prompts.UnansweredDialogs.empty());
}

TEST_F(DialogTest, EveryPairOfUnitsStoresItsCodeForItsLogOnly) {
    // From us/ft, us/m, ft/s, km/s, m/s to m/s and ft/s.
    const int codes[5][2] = {{0, 1}, {2, 8}, {5, 7}, {3, 4}, {7, 6}};
    for (int from = 0; from < 5; ++from) {
        for (int to = 0; to < 2; ++to) {
            // Both codes go back to 7 in each round. Otherwise Vs would still hold the previous
            // pair's code and the check that it stays could not expect 7.
            form.State.VpUnit = VelocityConversion::Unchanged;
            form.State.VsUnit = VelocityConversion::Unchanged;
            AnswerConverter(from, to);
            Click("SpeedButton4");
            EXPECT_EQ(static_cast<int>(form.State.VpUnit), codes[from][to]) << from << " " << to;
            EXPECT_EQ(static_cast<int>(form.State.VsUnit), 7) << "the Vs code stays";
            AnswerConverter(from, to);
            Click("SpeedButton5");
            EXPECT_EQ(static_cast<int>(form.State.VsUnit), codes[from][to]) << from << " " << to;
        }
    }
    EXPECT_TRUE(prompts.Messages.empty());
}

TEST_F(DialogTest, ConverterWithoutFromUnitAsksForItAndCancelChangesNothing) {
    // Stores code 0 first, so that the refused and cancelled attempts have a value to preserve
    // that differs from the initial 7.
    AnswerConverter(0, 0);
    Click("SpeedButton5");
    ASSERT_EQ(static_cast<int>(form.State.VsUnit), 0);

    AnswerConverter(-1, 1);
    Click("SpeedButton5");
    EXPECT_EQ(prompts.Messages, std::vector<QString>{QStringLiteral("Please Add Input Unit!")});
    EXPECT_EQ(static_cast<int>(form.State.VsUnit), 0);

    // Km/s to ft/s would store 4, so a code still at 0 shows that Cancel dropped a complete and
    // valid choice.
    AnswerConverter(3, 1, false);
    Click("SpeedButton5");
    EXPECT_EQ(static_cast<int>(form.State.VsUnit), 0) << "Cancel";
    EXPECT_EQ(static_cast<int>(form.State.VpUnit), 7);
}

// The conversion in force stands beside each button and in its hint.
TEST_F(DialogTest, UnitsInForceAreShownBesideTheirButtons) {
    auto* vpUnit = Control<QLabel>("LabelVpUnit");
    auto* vsUnit = Control<QLabel>("LabelVsUnit");
    EXPECT_EQ(vpUnit->text(), QStringLiteral("no conversion"));
    AnswerConverter(0, 0);
    Click("SpeedButton4");
    AnswerConverter(3, 1);
    Click("SpeedButton5");
    EXPECT_EQ(vpUnit->text(), QStringLiteral("us/ft \u2192 m/s"));
    EXPECT_EQ(vsUnit->text(), QStringLiteral("km/s \u2192 ft/s"));
    EXPECT_EQ(Control("SpeedButton4")->toolTip(),
              QStringLiteral("Change Unit (now: us/ft \u2192 m/s)"));
    // The label sits between the selector and its button, inside the group.
    const QRect selector = Selector(1)->geometry();
    const QRect button = Control("SpeedButton4")->geometry();
    // geometry() is relative to the parent widget, so these edges can be compared only while
    // selector, label and button share one parent.
    EXPECT_GE(vpUnit->geometry().left(), selector.right());
    EXPECT_LE(vpUnit->geometry().right(), button.left());
}

// The sample well's sonic logs are slownesses in us/ft. Set through the dialogs, the window's
// analysis gives the figures of the command line and of a separate evaluation of the formulas
// (tools/eei-reference.py).
TEST_F(DialogTest, SampleWellWithSlownessesConvertedThroughTheDialogs) {
    OpenSampleWell();
    SelectCurves();
    AnswerConverter(0, 0);
    Click("SpeedButton4");
    AnswerConverter(0, 0);
    Click("SpeedButton5");
    Calc();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    // The units line lacks "(from the header)" because both conversions were chosen in the
    // converter.
    EXPECT_EQ(Report(), QStringLiteral("EEI parameters:\navg Vp:\t3313\navg Vs:\t1769\n"
                                       "avg Den:\t2.322\n"
                                       "Units: Vp us/ft \u2192 m/s, Vs us/ft \u2192 m/s"));
    EXPECT_NEAR(form.State.Last.Result.ChiCorr[ChiIndex(18)], 0.6826754103133237, 1e-12);
    EXPECT_NEAR(form.State.Last.Result.ChiCorr[ChiIndex(-90)], -0.4924563569048312, 1e-12);
    // Nothing to warn about but the ties of SW, which is 1 in every shale.
    EXPECT_TRUE(Control<QLabel>("LabelNote")->text().startsWith(QStringLiteral("SW: Pearson's r")))
        << Control<QLabel>("LabelNote")->text().toStdString();
}

TEST_F(DialogTest, SlownessAnalysedAsVelocityIsFlagged) {
    OpenSampleWell();
    SelectCurves();
    AnswerConverter(0, 0);
    Click("SpeedButton4"); // Vp converted
    // From position 4 to position 0 is m/s to m/s, code 7: a deliberate choice of no conversion,
    // which leaves the DTS slownesses to be read as velocities.
    AnswerConverter(4, 0);
    Click("SpeedButton5"); // Vs (DTS in US/F) taken as it is, by hand: m/s to m/s
    Calc();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    const QString note =
        QStringLiteral("The Vs curve DTS is in US/F, which reads as a slowness, and no unit "
                       "conversion is set: the analysis takes its values as velocities.");
    EXPECT_TRUE(Report().endsWith(QStringLiteral("Units: Vp us/ft \u2192 m/s, Vs no conversion (US/F)")))
        << Report().toStdString();
    // The note follows the answer as a warning, before the constants.
    const QString memo = Control<QPlainTextEdit>("Memo1")->toPlainText();
    // indexOf gives -1 for a warning that is not there, which fails this check. The comparison
    // after it would accept -1, so it proves the order but not the presence.
    EXPECT_GT(memo.indexOf(QStringLiteral("Warning: ") + note), memo.indexOf(QStringLiteral("Lowest:")))
        << memo.toStdString();
    EXPECT_LT(memo.indexOf(QStringLiteral("Warning: ") + note),
              memo.indexOf(QStringLiteral("EEI parameters:")))
        << memo.toStdString();
    auto* label = Control<QLabel>("LabelNote");
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(label->text().startsWith(note)) << label->text().toStdString();
    EXPECT_TRUE(prompts.Messages.empty()) << "a note, not a box to dismiss";

    AnswerConverter(0, 0);
    Click("SpeedButton5");
    Calc();
    // The label need not be empty or hidden now, since the note about ties in SW can still stand
    // in it; only this one sentence has to be gone.
    EXPECT_FALSE(label->text().contains(note)) << "gone once both are converted";
}

// ---------------------------------------------------------------------------------------------
// Log names

QTableWidget* NameGrid(QDialog& dialog) {
    return In<QTableWidget>(dialog, "StringGrid1");
}

TEST_F(DialogTest, RenamingRowThreeRenamesEntryTwoOfEverySelector) {
    OpenSampleWell();
    SelectCurves();
    prompts.DialogActions.push_back([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Change Log Names"));
        QTableWidget* grid = NameGrid(dialog);
        ASSERT_EQ(grid->rowCount(), 8);
        EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Log Names"));
        EXPECT_EQ(grid->verticalHeaderItem(2)->text(), QStringLiteral("3"));
        EXPECT_EQ(grid->item(2, 0)->text(),
                  QStringLiteral(" DTS .US/F                             : Shear slowness"));
        // Grid row 2 carries the header 3 and maps to entry 2 of the selectors, because depth
        // fills the first row. Setting the item's text is enough to pass the name on, with no
        // confirming button.
        grid->item(2, 0)->setText(QStringLiteral("DT"));
        dialog.close();
    });
    Click("SpeedButton1");
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(Selector(n)->itemText(2), QStringLiteral("DT")) << n;
        EXPECT_EQ(Selector(n)->currentIndex(), n) << "selections stay";
    }
    EXPECT_EQ(Selector(2)->currentText(), QStringLiteral("DT")) << "the selected entry shows it";
    // The eight curves take entries 0 to 7 of selector 5, so its extra entry sits at 8 and must
    // keep its text through a rename.
    EXPECT_EQ(Selector(5)->itemText(8), QStringLiteral("No Color Log"));
    EXPECT_EQ(form.OpenedFile.CurveLines[2].Line,
              " DTS .US/F                             : Shear slowness")
        << "the file's curve lines never change";
    // Closing the names window repeats an analysis only if one was run. With curves already
    // selected, a run here would have enabled the slider.
    EXPECT_FALSE(Control<QSlider>("TrackBar1")->isEnabled()) << "no analysis before one was run";
    EXPECT_TRUE(prompts.Messages.empty());
}

TEST_F(DialogTest, NamesChangeWithEveryKeystrokeAndOriginalNamesComeBack) {
    OpenSampleWell();
    SelectCurves();
    prompts.DialogActions.push_back([this](QDialog& dialog) {
        QTableWidget* grid = NameGrid(dialog);
        grid->show();
        grid->setCurrentCell(4, 0);
        // Opens the cell's in-place editor, which the grid creates as a QLineEdit among its
        // descendants. Keys sent there have not been committed to the item, so the next check
        // proves that the selectors follow the typing itself.
        grid->editItem(grid->item(4, 0));
        auto* editor = grid->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->clear();
        QTest::keyClicks(editor, QStringLiteral("Sw"));
        EXPECT_EQ(Selector(4)->itemText(4), QStringLiteral("Sw")) << "while still typing";
        grid->item(0, 0)->setText(QString()); // an empty name is a name
        EXPECT_EQ(Selector(1)->itemText(0), QString());

        // Restores all rows, not just the current one: row 4 was typed and row 0 was emptied, and
        // both must come back from the file's curve lines, in other selectors too.
        In<QPushButton>(dialog, "Button2")->click();
        EXPECT_EQ(grid->item(4, 0)->text().toStdString(), form.OpenedFile.CurveLines[4].Line);
        EXPECT_EQ(Selector(4)->itemText(4).toStdString(), form.OpenedFile.CurveLines[4].Line);
        EXPECT_EQ(Selector(3)->itemText(0).toStdString(), form.OpenedFile.CurveLines[0].Line);
        dialog.close();
    });
    Click("SpeedButton1");
    EXPECT_EQ(Selector(4)->currentIndex(), 4);
    EXPECT_TRUE(prompts.UnansweredDialogs.empty());
}

TEST_F(DialogTest, ClosingAfterAnAnalysisRunsItAgainUnderTheNewNames) {
    OpenSampleWell();
    SelectCurves();
    Calc();
    ASSERT_TRUE(Control<QSlider>("TrackBar1")->isEnabled());
    prompts.DialogActions.push_back([](QDialog& dialog) {
        // Rows 4 and 5 are the target and the colour log of this analysis. Their names reach the
        // plot title and the colour label through the run that closing the dialog starts.
        NameGrid(dialog)->item(4, 0)->setText(QStringLiteral("Water saturation"));
        NameGrid(dialog)->item(5, 0)->setText(QStringLiteral("Shale volume"));
        dialog.close();
    });
    Click("SpeedButton1");
    EXPECT_EQ(PlotLabel(23)->text(), QStringLiteral("EEI(-90) vs. Water saturation"));
    EXPECT_EQ(PlotLabel(20)->text(), QStringLiteral("Shale volume"));
}

TEST_F(DialogTest, NamesWindowWithoutAFileHasOnlyItsHeader) {
    prompts.DialogActions.push_back([](QDialog& dialog) {
        EXPECT_EQ(NameGrid(dialog)->rowCount(), 0);
        In<QPushButton>(dialog, "Button2")->click(); // nothing to restore
        dialog.close();
    });
    Click("SpeedButton1");
    EXPECT_TRUE(prompts.Errors.empty());
    EXPECT_EQ(Selector(1)->count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Colour scale editor

class ColorEditorTest : public DialogTest {
protected:
    // The editor belongs to the form and is one object for the whole test, so its edited levels
    // survive closing and reopening.
    TForm2& Editor() { return *form.Form2; }
    QTableWidget* Grid() { return In<QTableWidget>(Editor(), "StringGrid1"); }
    QPushButton* Button(const char* name) { return In<QPushButton>(Editor(), name); }
    // Rows are given as the grid's "No." column shows them, from 1, hence the - 1. Column 2 holds
    // the relative value.
    void SelectRow(int row) { Grid()->setCurrentCell(row - 1, 2); }
    void Type(int row, const char* text) {
        Grid()->item(row - 1, 2)->setText(QString::fromLatin1(text));
    }
    std::vector<double> Values() {
        std::vector<double> values;
        // LevelCount says how many entries of ColorLevels are in use; the loop stops there instead
        // of at the end of the container.
        for (int k = 0; k < Editor().Scale.LevelCount; ++k) {
            values.push_back(Editor().Scale.ColorLevels[static_cast<std::size_t>(k)].Value);
        }
        return values;
    }
    QStringList Cells(int column) {
        QStringList cells;
        for (int row = 0; row < Grid()->rowCount(); ++row) {
            cells << Grid()->item(row, column)->text();
        }
        return cells;
    }
};

TEST_F(ColorEditorTest, OpensNonModallyWithTheDefaultLevels) {
    Click("SpeedButton3");
    EXPECT_TRUE(Editor().isVisible());
    EXPECT_FALSE(Editor().isModal());
    EXPECT_TRUE(form.isEnabled()) << "the main window stays usable";
    EXPECT_EQ(Editor().size(), QSize(415, 310));
    EXPECT_EQ(Grid()->horizontalHeaderItem(0)->text(), QStringLiteral("No."));
    EXPECT_EQ(Grid()->horizontalHeaderItem(2)->text(), QStringLiteral("Rel.Value"));
    EXPECT_EQ(Cells(0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                     QStringLiteral("4")}));
    EXPECT_EQ(Cells(2), (QStringList{QStringLiteral("0"), QStringLiteral("0.33333"),
                                     QStringLiteral("0.66666"), QStringLiteral("1")}));
    EXPECT_EQ(Grid()->columnWidth(0), 20);
    EXPECT_EQ(Grid()->columnWidth(2), 100);
}

TEST_F(ColorEditorTest, InsertingWhiteAtRowThree) {
    // The new level takes row 3 and a value halfway between its neighbours: (0.33333 + 0.66666) /
    // 2 = 0.499995. The former rows 3 and 4 move down one.
    SelectRow(3);
    prompts.ColorAnswers.push_back(QColor(Qt::white));
    Button("Button1")->click();
    EXPECT_EQ(Values(), (std::vector<double>{0, 0.33333, 0.499995, 0.66666, 1}));
    EXPECT_EQ(Cells(2)[2], QStringLiteral("0.499995"));
    EXPECT_EQ(Cells(0).size(), 5);
    EXPECT_EQ(Editor().Scale.ColorLevels[3].Color, 0x008000u) << "green moved to row 4";
    // The dialog offered the custom colours, written as 0x00BBGGRR: ColorB=000080 is maroon.
    ASSERT_EQ(prompts.OfferedCustomColors.size(), 20u);
    EXPECT_EQ(prompts.OfferedCustomColors[1], QColor(128, 0, 0));
    EXPECT_EQ(prompts.OfferedCustomColors[17], QColor(0xA6, 0xCA, 0xF0)) << "ColorR=F0CAA6";
    // The preview: row 148 shows table entry Round(148 x 255 / 298) = 127, the white level.
    const QImage bar = In<ImageControl>(Editor(), "Image1")->Picture();
    EXPECT_EQ(bar.pixel(10, 148), qRgb(255, 255, 255));
}

TEST_F(ColorEditorTest, InsertRefusedAtTheFirstRowOrWhenTheColourIsCancelled) {
    SelectRow(1);
    prompts.ColorAnswers.push_back(QColor(Qt::white));
    Button("Button1")->click();
    EXPECT_EQ(Values().size(), 4u);
    EXPECT_EQ(prompts.ColorAnswers.size(), 1u) << "no colour is asked for";
    SelectRow(2);
    // Replaces the unused white from the first attempt. Were it still at the front of the queue,
    // the second attempt would receive it instead of the cancellation.
    prompts.ColorAnswers = {std::nullopt};
    Button("Button1")->click();
    EXPECT_EQ(Values().size(), 4u);
}

TEST_F(ColorEditorTest, RemovingRowTwoLeavesRedGreenBlue) {
    // The first and last levels hold the ends 0 and 1 of the scale and cannot be removed; the
    // levels between them can.
    for (const int row : {1, 4}) {
        SelectRow(row);
        Button("Button2")->click();
        EXPECT_EQ(Values().size(), 4u) << "row " << row << " stays";
    }
    SelectRow(2);
    Button("Button2")->click();
    EXPECT_EQ(Values(), (std::vector<double>{0, 0.66666, 1}));
    EXPECT_EQ(Cells(2),
              (QStringList{QStringLiteral("0"), QStringLiteral("0.66666"), QStringLiteral("1")}));
}

TEST_F(ColorEditorTest, TypedValuesMustStayBetweenTheirNeighbours) {
    Type(2, "0.5");
    EXPECT_EQ(Values(), (std::vector<double>{0, 0.5, 0.66666, 1}));
    // Row 3 has to lie between 0.5 and 1, so 0.2 and 1.2 fail. Row 1 refuses 0.1 although it is
    // below its neighbour 0.5, as the end values are fixed. "0.8 " would fit by value but is
    // refused for its trailing blank. Refused text stays in its cell, so limits must come from the
    // stored levels.
    const struct {
        int row;
        const char* text;
    } refused[] = {{3, "0.2"}, {3, "1.2"}, {4, "1.5"}, {1, "0.1"}, {3, "abc"}, {3, "0.8 "}};
    for (const auto& r : refused) {
        Type(r.row, r.text);
        EXPECT_EQ(Values(), (std::vector<double>{0, 0.5, 0.66666, 1})) << r.text;
        EXPECT_EQ(Cells(2)[r.row - 1], QString::fromLatin1(r.text)) << "the typed text stays";
    }
    // The position in the 256-entry table follows the value: 0.5 x 255 = 127.5, rounded to 128.
    EXPECT_EQ(Editor().Scale.ColorLevels[1].Pos, 128);
}

TEST_F(ColorEditorTest, CancelKeepsThePlotColoursUntilOk) {
    // A copy, not a reference, since it is compared with the same palette after the edit.
    const Palette startUp = Editor().Scale.PlotPalette;
    Click("SpeedButton3");
    SelectRow(2);
    prompts.ColorAnswers.push_back(QColor(0, 0, 255));
    Button("Button3")->click(); // yellow becomes blue
    Button("Button5")->click();
    EXPECT_FALSE(Editor().isVisible());
    EXPECT_EQ(Editor().Scale.PlotPalette, startUp) << "Cancel commits nothing";
    Click("SpeedButton3");
    // ColorLevels takes an edit at once, while PlotPalette changes only with OK. Colours are
    // written 0x00BBGGRR, so 0xFF0000 is blue.
    EXPECT_EQ(Editor().Scale.ColorLevels[1].Color, 0xFF0000u) << "the edit is still there";
    Button("Button4")->click();
    EXPECT_FALSE(Editor().isVisible());
    // The second level stands at 0.33333 x 255 = 84.99, rounded to entry 85, so that entry carries
    // the level's own colour unblended.
    EXPECT_EQ(Editor().Scale.PlotPalette[85], 0xFF0000u) << "OK commits: entry 85 is blue";
}

// OK redraws the legend and the crossplot with the new colours at once; Cancel leaves them.
TEST_F(ColorEditorTest, OkRedrawsThePlotsCancelLeavesThem) {
    AnalyseSampleWell(); // VSH as colour log
    const auto holdsBlue = [this](const char* image) {
        const QImage picture = Control<ImageControl>(image)->Picture();
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (picture.pixel(x, y) == qRgb(0, 0, 255)) {
                    return true;
                }
            }
        }
        return false;
    };
    // The search is for exactly (0, 0, 255), so the legend must not contain it beforehand;
    // otherwise finding it after OK would prove nothing.
    ASSERT_FALSE(holdsBlue("Image2"));
    Click("SpeedButton3");
    SelectRow(2);
    prompts.ColorAnswers.push_back(QColor(0, 0, 255));
    Button("Button3")->click(); // the second level, yellow, becomes pure blue
    Button("Button5")->click();
    EXPECT_FALSE(holdsBlue("Image2")) << "Cancel changes nothing on screen";
    // No colour is chosen again: the edit made before Cancel is still in the editor, and OK now
    // commits it.
    Click("SpeedButton3");
    Button("Button4")->click();
    EXPECT_TRUE(holdsBlue("Image2")) << "the legend shows the new scale without a slider move";
    EXPECT_TRUE(holdsBlue("Image1")) << "and so does the crossplot";
}

TEST_F(ColorEditorTest, OkWithoutChangeCommitsTheRoundingTable) {
    Click("SpeedButton3");
    Button("Button4")->click();
    // Entry 127 lies 42/85 of the way from yellow at 85 to green at 170. Red falls from 255 to 129
    // (0x81) and green from 255 towards 128, reaching 192 (0xC0).
    EXPECT_EQ(Editor().Scale.PlotPalette[127], 0x00C081u);
}

TEST_F(ColorEditorTest, AddLevelStopsAt256Levels) {
    // More answers than clicks, so the queue cannot run dry and stop the growth early. From 4
    // levels to 256 takes 252 insertions; the last 8 of the 260 clicks must be refused without
    // taking an answer, which leaves 48.
    prompts.ColorAnswers.assign(300, QColor(Qt::green));
    for (int i = 0; i < 260; ++i) {
        // Each insertion at row 2 halves the gap above 0. Even after 252 halvings of 0.33333 the
        // value is a positive double, so it is the level limit that ends the growth.
        SelectRow(2);
        Button("Button1")->click();
    }
    EXPECT_EQ(Editor().Scale.LevelCount, 256);
    EXPECT_EQ(Grid()->rowCount(), 256);
    EXPECT_EQ(prompts.ColorAnswers.size(), 300u - 252u) << "no colour asked for once full";
}

// ---------------------------------------------------------------------------------------------
// A window that explains itself

TEST_F(DialogTest, ChiLabelNeverPrintsOverTheEndLabels) {
    OpenSampleWell();
    SelectCurves();
    Calc();
    auto* slider = Control<QSlider>("TrackBar1");
    // Labels 12 and 13 mark the ends -90 and 90, and the chi label moves with the slider. Near an
    // end it takes the place of that end's label, which has to return once the slider moves away.
    slider->setValue(-89);
    EXPECT_TRUE(PlotLabel(12)->isHidden()) << "-89 stands where -90 stood";
    EXPECT_FALSE(PlotLabel(13)->isHidden());
    slider->setValue(0);
    EXPECT_FALSE(PlotLabel(12)->isHidden());
    EXPECT_FALSE(PlotLabel(13)->isHidden());
    slider->setValue(90);
    EXPECT_TRUE(PlotLabel(13)->isHidden());
    EXPECT_FALSE(PlotLabel(12)->isHidden());
}

TEST_F(DialogTest, ColourLogNameStaysInsideTheWindow) {
    // Qt sends resize events at once only to a shown widget, so without show() the labels would
    // not be placed anew after the resizes below.
    form.show();
    OpenSampleWell();
    SelectCurves();
    Calc();
    for (const int width : {1159, 800}) {
        form.resize(width, 631);
        const QRect label = PlotLabel(20)->geometry();
        EXPECT_LE(label.right(), form.width()) << width;
        EXPECT_GT(label.left(), Control("Image1")->geometry().right()) << "clear of the crossplot";
        // Only the start is compared in the loop, since at 800 pixels the name may be shortened;
        // the full text is checked at 1159 afterwards.
        EXPECT_TRUE(PlotLabel(20)->text().startsWith(QStringLiteral("VSH .V/V"))) << width;
    }
    form.resize(1159, 631);
    EXPECT_EQ(PlotLabel(20)->text(), QStringLiteral("VSH .V/V : Shale volume"))
        << "the padding of the curve line closed up";
    // A name longer than the room is cut at its end.
    prompts.DialogActions.push_back([](QDialog& dialog) {
        // The END marker is there to be cut off: the label must finish in an ellipsis instead. The
        // new name gets there through the analysis that closing the dialog repeats.
        NameGrid(dialog)->item(5, 0)->setText(QString(200, QLatin1Char('x')) +
                                              QStringLiteral("END"));
        dialog.close();
    });
    Click("SpeedButton1");
    EXPECT_TRUE(PlotLabel(20)->text().startsWith(QStringLiteral("xxx")));
    EXPECT_TRUE(PlotLabel(20)->text().endsWith(QChar(0x2026))) << "an ellipsis at its end";
    EXPECT_LE(PlotLabel(20)->geometry().right(), form.width());
}

// Every label the window shows, where it stands in the window.
std::vector<std::pair<const QLabel*, QRect>> ShownLabels(const QWidget& form) {
    std::vector<std::pair<const QLabel*, QRect>> shown;
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        // isVisibleTo() leaves out labels that are hidden within the form. mapTo() turns positions
        // inside the panel into window coordinates, so rectangles of labels with different parents
        // can be compared.
        if (label->isVisibleTo(&form)) {
            shown.emplace_back(label, QRect(label->mapTo(&form, QPoint(0, 0)), label->size()));
        }
    }
    return shown;
}

TEST_F(DialogTest, NoLabelMeetsAnotherOrThePanelAtAnySize) {
    form.show();
    // Tops listing the sample well: the zone selector shows beside Top and Bottom.
    ChooseTops(WriteFile(QStringLiteral("tops.csv"), "well,zone,top\nSAMPLE-1,Sand A,1950.5\n"));
    OpenSampleWell();
    SelectCurves();
    Calc();
    const QWidget* zones = Control("ZoneSelector");
    // If the tops did not match the well, the selector would stay hidden and the geometry checks
    // on it would mean nothing.
    ASSERT_TRUE(zones->isVisibleTo(&form));
    for (const QSize size :
         {QSize(800, 631), QSize(801, 640), QSize(1159, 631), QSize(1700, 950)}) {
        form.resize(size);
        // The form has a least size, so this makes sure that the size under test was really taken
        // before anything is measured against it.
        ASSERT_EQ(form.size(), size);
        const QRect panel = Control("Panel1")->geometry();
        const QRect client(QPoint(0, 0), size);
        // The selector meets no other control, in the panel or out of it.
        const QRect zonesRect(zones->mapTo(&form, QPoint(0, 0)), zones->size());
        EXPECT_TRUE(panel.contains(zonesRect));
        for (const QWidget* other : form.findChildren<QWidget*>()) {
            // The selector's own ancestors and descendants overlap it by nature, and hidden
            // widgets may keep any old rectangle, so neither counts as a collision.
            if (other == zones || other->isAncestorOf(zones) || zones->isAncestorOf(other) ||
                !other->isVisibleTo(&form)) {
                continue;
            }
            EXPECT_FALSE(
                zonesRect.intersects(QRect(other->mapTo(&form, QPoint(0, 0)), other->size())))
                << "ZoneSelector meets " << other->objectName().toStdString() << " at "
                << size.width() << " x " << size.height();
        }
        // Closely spaced values near both ends put the moving chi label beside the labels for -90
        // and 90, where an overlap is likeliest.
        for (const int chi : {-90, -89, -82, -45, 0, 18, 82, 89, 90}) {
            Control<QSlider>("TrackBar1")->setValue(chi);
            const auto shown = ShownLabels(form);
            // Keeps the pair checks from passing merely because few labels were shown.
            ASSERT_GE(shown.size(), 21u);
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const auto& [label, rect] = shown[i];
                const std::string where =
                    label->objectName().toStdString() + " at " + std::to_string(size.width()) +
                    " x " + std::to_string(size.height()) + ", chi " + std::to_string(chi);
                // Starting at i + 1 compares each pair once and never a label with itself.
                for (std::size_t j = i + 1; j < shown.size(); ++j) {
                    EXPECT_FALSE(rect.intersects(shown[j].second))
                        << where << " meets " << shown[j].first->objectName().toStdString();
                }
                // Labels within the panel have had their pair checks by now; the rest applies to
                // plot labels, which must stay out of the panel, inside the window and wide enough
                // for their text.
                if (Control("Panel1")->isAncestorOf(label)) {
                    continue;
                }
                EXPECT_FALSE(rect.intersects(panel)) << where;
                EXPECT_TRUE(client.contains(rect)) << where;
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), rect.width())
                    << where << ": \"" << label->text().toStdString() << "\" is cut off";
            }
        }
    }
}

TEST_F(DialogTest, TitleTooLongForTheWindowEndsInAnEllipsis) {
    form.show();
    form.resize(800, 631);
    OpenSampleWell();
    prompts.DialogActions.push_back([](QDialog& dialog) {
        NameGrid(dialog)->item(4, 0)->setText(
            QStringLiteral("SW    ") + QString(100, QLatin1Char('w')) + QStringLiteral("END"));
        dialog.close();
    });
    Click("SpeedButton1");
    SelectCurves();
    Calc();
    const QLabel* title = PlotLabel(23);
    EXPECT_TRUE(title->text().startsWith(QStringLiteral("EEI(-90) vs. SW www")))
        << "blanks closed up";
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026)));
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width());
    EXPECT_GE(title->x(), Control("Panel1")->width());
    // The label must be filled again from the full name on a resize. Reusing the shortened text
    // could never bring END back.
    form.resize(1700, 631);
    EXPECT_TRUE(title->text().endsWith(QStringLiteral("END"))) << "whole again where it fits";
}

TEST_F(DialogTest, WindowKeepsTheWholePanelVisible) {
    // Asks for less than the window's least size, which has to hold it at 800 x 631 or more.
    form.resize(300, 300);
    EXPECT_GE(form.width(), 800);
    EXPECT_GE(form.height(), 631);
    EXPECT_LE(Control<QLabel>("LabelNote")->geometry().bottom(), form.height());
    EXPECT_LE(Control("Memo1")->geometry().bottom(), form.height());
}

// The window opens at its designed size, centred, on a screen that holds it; on a screen smaller
// than its least size (1600 x 1200 at a scale of 2 is 800 x 600) it is made to fit, and the
// panel, down to the notes under a report of a few lines, stays inside.
TEST_F(DialogTest, WindowFitsItsScreen) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.size(), QSize(1159, 631));
    const QRect available = form.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(form.frameGeometry()));
    EXPECT_LE(std::abs(form.frameGeometry().center().x() - available.center().x()), 1);

    TForm1 small(prompts, &remembered);
    small.show(); // its frame is known from here on
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&small));
    // The screen area is passed in, so a small screen can be tried on any machine. The result is
    // compared by frameGeometry() because title bar and borders must fit as well.
    small.FitToScreen(QRect(0, 0, 800, 600));
    EXPECT_EQ(small.frameGeometry(), QRect(0, 0, 800, 600));
    const auto bottomOf = [&small](const char* name) {
        const QWidget* control = small.findChild<QWidget*>(QString::fromLatin1(name));
        // The point at y = height() is just below the control's last row, so a value of 600 still
        // means that the control ends inside.
        return control->mapTo(&small, QPoint(0, control->height())).y();
    };
    EXPECT_LE(bottomOf("BitBtn1"), 600);
    EXPECT_LE(bottomOf("LabelNote"), 600);
    EXPECT_GE(small.findChild<QWidget*>(QStringLiteral("Memo1"))->height(), 40);
}

// Typing a mnemonic finds its curve, whether the list is closed or open, although the entries
// show the whole, indented curve lines.
TEST_F(DialogTest, TypingAMnemonicFindsItsCurve) {
    form.OpenLogFile(QString::fromLatin1(VELKARO_SAMPLE_WELL));
    QComboBox* vp = Selector(1);
    EXPECT_TRUE(vp->itemText(2).startsWith(QStringLiteral(" DTS"))) << "entries stay whole lines";
    // The lower-case letters must find DTS regardless of case and of the blank before it. DT at
    // entry 1 matches the first two letters, so the third one has to carry the choice on to entry
    // 2.
    QTest::keyClicks(vp, QStringLiteral("dts"));
    EXPECT_EQ(vp->currentIndex(), 2);
    // Waits past the interval within which Qt joins keystrokes into one search word. Without the
    // pause, the next letters would continue "dts" and look for "dtsRH".
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    QTest::keyClicks(vp, QStringLiteral("RH"));
    EXPECT_EQ(vp->currentIndex(), 3) << "a pause starts a new word";
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    QTest::keyClicks(vp, QStringLiteral("XYZ"));
    EXPECT_EQ(vp->currentIndex(), 3) << "no curve by that name: the choice stays";
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
    vp->view()->keyboardSearch(QStringLiteral("GR"));
    EXPECT_EQ(vp->view()->currentIndex().row(), 7) << "the open list too";
}

// The open dialog starts in the folder of the open file, not in the folder the program was
// started from, even when the file was named relative to that.
TEST_F(DialogTest, OpenDialogStartsInTheFolderOfTheOpenFile) {
    const QFileInfo sample(QString::fromLatin1(VELKARO_SAMPLE_WELL));
    const QString started = QDir::currentPath();
    // The file is opened by its bare name from its own folder, and the current folder then
    // changes. The proposed path can be right only if the name was made absolute while it still
    // resolved.
    QDir::setCurrent(sample.absolutePath());
    form.OpenLogFile(sample.fileName());
    QDir::setCurrent(QDir::tempPath());
    prompts.OpenAnswers.push_back(std::nullopt);
    Click("SpeedButton2");
    // Restored before the assertion, which leaves the function on failure; otherwise later tests
    // would start in the temporary folder.
    QDir::setCurrent(started);
    ASSERT_FALSE(prompts.ProposedNames.empty());
    EXPECT_EQ(prompts.ProposedNames.back(), sample.absoluteFilePath());
}

// Enter in the file-name box opens the path typed there, as the open dialog would; a path that
// cannot be read is said in words and leaves the open file, and the box names it again.
TEST_F(DialogTest, EnterInTheFileBoxOpensTheTypedPath) {
    auto* box = Control<QLineEdit>("Edit1");
    const QString sample = QFileInfo(QString::fromLatin1(VELKARO_SAMPLE_WELL)).absoluteFilePath();
    // Setting the text opens nothing by itself; the Return key that follows triggers it.
    box->setText(sample);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_EQ(Selector(1)->count(), 8);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("sample-well.las"));

    const QString missing = QDir::temp().filePath(QStringLiteral("no-such-well.las"));
    box->setText(missing);
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(prompts.Errors.size(), 1u);
    EXPECT_TRUE(prompts.Errors[0].startsWith(QStringLiteral("Cannot read \"") + missing))
        << prompts.Errors[0].toStdString();
    EXPECT_EQ(Selector(1)->count(), 8) << "the sample well stays open";
    // The box held the missing path when Return was pressed, so the sample's path here shows that
    // the box was reset after the error.
    EXPECT_EQ(box->text(), sample);
    EXPECT_EQ(form.OpenedFile.Path, sample.toStdString());
}

TEST_F(DialogTest, FileCanBeDroppedOrOpenedWithCtrlOAndNamesTheWindow) {
    form.show();
    form.activateWindow();
    // A keyboard shortcut fires only in an active window, so Ctrl+O would be lost if it were sent
    // any earlier.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    prompts.OpenAnswers.push_back(
        ScriptedPrompts::FileAnswer{QString::fromLatin1(VELKARO_SAMPLE_WELL), kLasFilterIndex});
    QTest::keyClick(&form, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(Selector(1)->count(), 8);
    // The platform appends the program's display name: "sample-well.las — Velkaro".
    EXPECT_EQ(form.windowTitle(), QStringLiteral("sample-well.las"));

    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString(TestFilePath("export_md_vp_vs_rho.dat")))});
    // The event keeps a pointer to the data, which therefore has to outlive it. event() is
    // protected in QWidget but public in QObject, hence the cast in the call; being virtual, it
    // still runs the form's own handler.
    QDropEvent drop(QPointF(600, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The application delivers drops only while the platform drags; the window's own event
    // handling is what a drop reaches.
    static_cast<QObject&>(form).event(&drop);
    EXPECT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_EQ(Selector(1)->count(), 4);
    // A dropped export also moves the open dialog to the export filter, although the file opened
    // before it was chosen under the LAS filter.
    EXPECT_EQ(form.OpenDialog1.FilterIndex, kExportFilterIndex);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("export_md_vp_vs_rho.dat"));
}

} // namespace
} // namespace velkaro
