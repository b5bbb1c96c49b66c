/*
 * Checks the main window as it stands before a log file is opened: its layout, captions, starting
 * state, help text, error messages, and its response to resizing and a change of locale. The tests
 * reach controls by name through Control and read the window's state from form. What the window
 * says to the user is read back from prompts, help text in Messages and errors in Errors.
 * GoogleTest builds a new fixture for each test, so none relies on what an earlier one did, and
 * the order of the tests does not matter.
 */
#include "WindowTestSupport.h"

#include "app/ImageControl.h"
#include "welllog/Errors.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include <new>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it stays in the global namespace beside
// QRect; inside velkaro it would not be found and a failed comparison would print raw bytes. The
// first table row below would read QRect(0, 0, 320, 631).
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

namespace velkaro {
namespace {

class MainWindowTest : public WindowTest {
protected:
    // Design position of a control inside a group box, counted from the box's client area.
    QRect InGroup(const char* name) {
        // Qt gives geometry relative to the parent, so this holds only for a direct child of a
        // group box. Only y changes: a design top of 8 stands for an actual top of 8 +
        // kGroupBoxClientTop.
        return Control(name)->geometry().translated(0, -kGroupBoxClientTop);
    }
};

TEST_F(MainWindowTest, WindowHasItsCaptionSizeAndHiddenColourDialog) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Velkaro"));
    EXPECT_EQ(form.size(), QSize(1159, 631));
    auto* form2 = Control<QDialog>("Form2");
    // ASSERT, not EXPECT, because the checks after it dereference the pointer.
    ASSERT_NE(form2, nullptr);
    EXPECT_EQ(form2->windowTitle(), QStringLiteral("Set ColorScale"));
    EXPECT_FALSE(form2->isVisible());
    EXPECT_FALSE(form2->isModal());
}

TEST_F(MainWindowTest, PanelControlsSitWhereTheLayoutPutsThem) {
    struct Placed {
        const char* name;
        QRect geometry;
        // True measures the control with InGroup; false takes its geometry as Qt reports it,
        // relative to its own parent.
        bool inGroup;
    };
    // The numbers depend on one another, so moving one control may mean moving its neighbours. In
    // GroupBox3, for example, LabeledEdit1 ends at 6 + 96 = 102, ZoneSelector covers 104 to 196
    // and LabeledEdit2 starts at 198, which leaves gaps of 2 pixels.
    const Placed controls[] = {
        {"Panel1", {0, 0, 320, 631}, false},
        {"GroupBox1", {8, 8, 305, 64}, false},
        {"Edit1", {6, 8, 224, 23}, true},
        {"SpeedButton2", {235, 8, 28, 27}, true},
        {"SpeedButton1", {268, 8, 28, 27}, true},
        {"GroupBox2", {8, 80, 304, 184}, false},
        {"GroupBox3", {9, 272, 304, 81}, false},
        {"LabeledEdit1", {6, 24, 96, 23}, true},
        {"LabeledEdit2", {198, 24, 96, 23}, true},
        {"ZoneSelector", {104, 2, 92, 21}, true},
        {"GroupBox4", {8, 360, 305, 56}, false},
        {"TrackBar1", {-2, 8, 304, 25}, true},
        {"BitBtn2", {8, 424, 28, 28}, false},
        {"BitBtn3", {40, 424, 28, 28}, false},
        {"SpeedButton3", {72, 424, 28, 28}, false},
        {"SpeedButton7", {104, 424, 28, 28}, false},
        {"SpeedButton6", {136, 424, 28, 28}, false},
        {"BitBtn1", {168, 424, 144, 28}, false},
        {"Memo1", {9, 456, 303, 88}, false},
        {"Image1", {389, 40, 585, 288}, false},
        {"Image2", {1088, 64, 40, 260}, false},
        {"Image3", {389, 435, 585, 159}, false},
        {"Image4", {1008, 435, 120, 159}, false},
    };
    for (const Placed& c : controls) {
        const QRect actual = c.inGroup ? InGroup(c.name) : Control(c.name)->geometry();
        // EXPECT lets the loop go on, so one run lists every misplaced control by name.
        EXPECT_EQ(actual, c.geometry) << c.name;
    }
    // The five selector rows, each a label and a drop-down list at the same height.
    const int rowTops[] = {8, 40, 72, 104, 135};
    // Control names count from 1, so row 0 is ComboBox1 with Label1. The rows are 32 pixels apart
    // except the last, which is 31 below the fourth (135 - 104).
    for (int row = 0; row < 5; ++row) {
        const QByteArray selector = "ComboBox" + QByteArray::number(row + 1);
        const QByteArray label = "Label" + QByteArray::number(row + 1);
        EXPECT_EQ(InGroup(selector.constData()).top(), rowTops[row]) << selector.constData();
        EXPECT_EQ(InGroup(label.constData()).top(), rowTops[row]) << label.constData();
    }
    // Centres are compared so that the button and the list may differ in height. QRect::center
    // gives whole pixels: from a top of 8, heights of 23 and 24 both have their centre at 19.
    EXPECT_EQ(InGroup("SpeedButton4").center().y(), InGroup("ComboBox1").center().y());
    EXPECT_EQ(InGroup("SpeedButton5").center().y(), InGroup("ComboBox2").center().y());
}

TEST_F(MainWindowTest, CaptionsAndHintsReadAsDesigned) {
    EXPECT_EQ(Control<QGroupBox>("GroupBox1")->title(), QStringLiteral("Load Well log file"));
    EXPECT_EQ(Control<QGroupBox>("GroupBox2")->title(), QStringLiteral("Log Definition"));
    EXPECT_EQ(Control<QGroupBox>("GroupBox3")->title(), QStringLiteral("Window"));
    EXPECT_EQ(Control<QGroupBox>("GroupBox4")->title(), QStringLiteral("Set EEI Chi angle"));
    EXPECT_EQ(Control<QPushButton>("BitBtn1")->text(), QStringLiteral("Calc EEI"));
    EXPECT_EQ(Control<QLabel>("LabeledEdit1Label")->text(), QStringLiteral("Top"));
    EXPECT_EQ(Control<QLabel>("LabeledEdit2Label")->text(), QStringLiteral("Bottom"));

    const std::pair<const char*, const char*> hints[] = {
        {"SpeedButton2", "Load Well Log File"},
        {"SpeedButton1", "Rename Logs"},
        // The hints name the conversion in force.
        {"SpeedButton4", "Change Unit (now: no conversion)"},
        {"SpeedButton5", "Change Unit (now: no conversion)"},
        // The hints, with their keys.
        {"BitBtn2", "Save LAS with EEI(selected) (Ctrl+S)"},
        {"BitBtn3", "Save Image (Ctrl+Shift+S)"},
        {"SpeedButton3", "Change Colorscale"},
        {"SpeedButton7", "Switch between local/global X axis"},
        {"SpeedButton6", "Help/About"},
        {"BitBtn1", "Calculate EEI logs on all Chi angles (Ctrl+Return, or Enter in Top or "
                    "Bottom)"},
    };
    for (const auto& [name, hint] : hints) {
        EXPECT_EQ(Control(name)->toolTip(), QString::fromLatin1(hint)) << name;
    }
    // Captions such as Label8 merely repeat the control's name. FreshWindowHasNothingToShowYet
    // checks that labels 8 to 28 start hidden, so these texts are not on show in a new window.
    const std::pair<const char*, const char*> labels[] = {
        {"Label1", "Vp"},
        {"Label2", "Vs"},
        {"Label3", "Den"},
        {"Label4", "Target"},
        {"Label5", "Color"},
        {"Label8", "Label8"},
        {"Label9", "Label9"},
        {"Label10", "Label10"},
        {"Label11", "Label11"},
        {"Label12", "-90"},
        {"Label13", "90"},
        {"Label14", "EEI Crossplot"},
        {"Label15", "Cross Correlation"},
        {"Label16", "Label16"},
        {"Label17", "Chi"},
        {"Label18", "1"},
        {"Label19", "-1"},
        {"Label20", "Label20"},
        {"Label21", "Label21"},
        {"Label22", "Label22"},
        {"Label23", "EEI vs. Target"},
        {"Label24", "Legend"},
        {"Label25", "Rotation Plot"},
        {"Label26", "G"},
        {"Label27", "P"},
        {"Label28", "Label28"},
    };
    for (const auto& [name, caption] : labels) {
        EXPECT_EQ(Control<QLabel>(name)->text(), QString::fromLatin1(caption)) << name;
    }
}

TEST_F(MainWindowTest, FreshWindowHasNothingToShowYet) {
    auto* slider = Control<QSlider>("TrackBar1");
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(slider->minimum(), -90);
    EXPECT_EQ(slider->maximum(), 90);
    EXPECT_EQ(slider->value(), -90);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->tickPosition(), QSlider::NoTicks);

    for (int n = 8; n <= 28; ++n) {
        const QByteArray name = "Label" + QByteArray::number(n);
        // isHidden reads the label's own state. isVisible is also false for a label whose window
        // is not on screen, so it could not prove that the label itself was hidden.
        EXPECT_TRUE(Control<QLabel>(name.constData())->isHidden()) << name.constData();
    }
    for (int n = 1; n <= 5; ++n) {
        auto* selector = Control<QComboBox>(("ComboBox" + QByteArray::number(n)).constData());
        EXPECT_EQ(selector->count(), 0);
        EXPECT_FALSE(selector->isEditable()) << "the user picks curves, never types them";
    }
    EXPECT_TRUE(Control<QLineEdit>("Edit1")->text().isEmpty());
    EXPECT_TRUE(Control<QLineEdit>("LabeledEdit1")->text().isEmpty());
    EXPECT_TRUE(Control<QLineEdit>("LabeledEdit2")->text().isEmpty());
    auto* memo = Control<QPlainTextEdit>("Memo1");
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_FALSE(Control<QToolButton>("SpeedButton7")->autoRaise()) << "starts raised: global axis";

    // List equality covers order as well as text, so swapping the two filters fails here too.
    EXPECT_EQ(form.OpenDialog1.Filters,
              QStringList({QStringLiteral("LAS file (*.las)"),
                           QStringLiteral("OpendTect Log Export file (*.dat)")}));
    EXPECT_EQ(form.OpenDialog1.FilterIndex, 1);
}

TEST_F(MainWindowTest, AnalysisStateStartsEmptyWithUnchangedUnits) {
    const AnalysisState& state = form.State;
    const WindowAnalysis& result = state.Last.Result;
    // 181 entries are as many as the slider has positions from -90 to 90: 90 + 90 + 1.
    EXPECT_EQ(result.ChiCorr, TVector(181, 0.0));
    // The cast pins the enumerator's number, not just its name, so renumbering the enumeration
    // shows up here.
    EXPECT_EQ(static_cast<int>(state.VpUnit), 7);
    EXPECT_EQ(static_cast<int>(state.VsUnit), 7);
    EXPECT_TRUE(state.Last.Data.Curves.empty());
    // Row(0) can be asked for before an analysis has run and gives an empty row.
    EXPECT_TRUE(result.EEIRows.Row(0).empty());
    EXPECT_TRUE(result.EEIMinByChi.empty());
    EXPECT_TRUE(result.TargetWin.empty());
    EXPECT_TRUE(state.Last.Source.CurveLines.empty());
    // The opened file is held apart from the source of the last analysis, so both have to be
    // checked for curves.
    EXPECT_TRUE(form.OpenedFile.CurveLines.empty());
}

// The help gives the working steps as they always stood, then every key the window answers to,
// the features no step names, and the version the build was made as.
TEST_F(MainWindowTest, HelpShowsTheWorkingStepsEveryKeyAndTheVersionAndChangesNothing) {
    const QString steps =
        QStringLiteral("Simple EEI Analysis\r\n\r\n"
                       "1. Load your well log file (LAS or OpendTect export),\r\n"
                       "2. Define Vp, Vs, Den and Target log,\r\n"
                       "3. Define the window of the analysis\r\n"
                       "4. Click on Calc EEI\r\n"
                       "5. Rotate EEI with the slider\r\n");
    // Two clicks show that the help can be asked for again and that its text does not grow or
    // change between calls.
    Control<QToolButton>("SpeedButton6")->click();
    Control<QToolButton>("SpeedButton6")->click();
    ASSERT_EQ(prompts.Messages.size(), 2u);
    const QString help = prompts.Messages[0];
    EXPECT_EQ(prompts.Messages[1], help);
    EXPECT_TRUE(help.startsWith(steps)) << help.toStdString();
    // The version has to be the very end of the text, so anything added to the help goes before
    // it.
    EXPECT_TRUE(help.endsWith(QStringLiteral("\r\nVelkaro ") + QStringLiteral(VELKARO_VERSION)))
        << help.toStdString();
    // Every key bound anywhere in the window, as the keyboard names it.
    QStringList keys;
    // The keys are collected from the window itself, so a shortcut added later without a word in
    // the help fails this test with no change here. PortableText spells keys the same way on each
    // platform, as in Ctrl+S.
    for (const QShortcut* shortcut : form.findChildren<QShortcut*>()) {
        keys << shortcut->key().toString(QKeySequence::PortableText);
    }
    for (const QAction* action : form.findChildren<QAction*>()) {
        // Actions without a key are left out: their empty text would be found in any help and
        // would also swell the count checked below.
        if (!action->shortcut().isEmpty()) {
            keys << action->shortcut().toString(QKeySequence::PortableText);
        }
    }
    // Without a minimum, a search that found no shortcuts would pass the loop below without
    // checking anything.
    ASSERT_GE(keys.size(), 9) << "Ctrl+O, Ctrl+B, Ctrl+Return and Enter, Ctrl+S, "
                                 "Ctrl+Shift+S, Ctrl+T, Ctrl+Shift+C, Alt+Down";
    for (const QString& key : keys) {
        EXPECT_TRUE(help.contains(key)) << "the help does not name " << key.toStdString();
    }
    for (const char* feature : {"Tops\u2026", "Ranges", "correlation plot", "Rename Logs",
                                "Change Unit", "drop", "last 10 wells", "Enter in Top or Bottom",
                                "Estimate from Vp"}) {
        // Read as UTF-8 because the ellipsis in the first feature has no Latin-1 code.
        EXPECT_TRUE(help.contains(QString::fromUtf8(feature))) << feature;
    }
    EXPECT_TRUE(prompts.Errors.empty());
    EXPECT_FALSE(Control<QSlider>("TrackBar1")->isEnabled());
    EXPECT_TRUE(Control<QLabel>("Label23")->isHidden());
}

TEST_F(MainWindowTest, EscapedErrorIsShownAndTheWindowGoesOn) {
    // Three kinds of failure go through RunHandler: a fault in the file, a fault of the program
    // and a lack of memory. Each has to end as one entry in Errors and return here, or the next
    // call would not be reached.
    form.RunHandler([] { throw FileFormatError(12, "\"1.2.3\" is an invalid float"); });
    // at(3) on an empty vector throws std::out_of_range. Its text comes from the standard library,
    // so the checks below pin only how the message begins and ends.
    form.RunHandler([] { (void)std::vector<double>().at(3); });
    form.RunHandler([] { throw std::bad_alloc(); });
    ASSERT_EQ(prompts.Errors.size(), 3u);
    EXPECT_EQ(prompts.Errors[0], QStringLiteral("Line 12: \"1.2.3\" is an invalid float"));
    // A fault of the program itself is said to be one, never shown as a bare library text.
    EXPECT_TRUE(prompts.Errors[1].startsWith(
        QStringLiteral("The program met an internal fault (vector::_M_range_check")))
        << prompts.Errors[1].toStdString();
    EXPECT_TRUE(prompts.Errors[1].endsWith(
        QStringLiteral(") and stopped this action; the data already shown are unchanged.")));
    EXPECT_EQ(prompts.Errors[2],
              QStringLiteral("Not enough memory for this well log: close other programs, or "
                             "analyse a shorter depth window."));
    // The next action works as before.
    Control<QToolButton>("SpeedButton6")->click();
    EXPECT_EQ(prompts.Messages.size(), 1u);
}

TEST_F(MainWindowTest, PlotsFollowTheWindowEdges) {
    // Qt holds back the resize event of a hidden widget until it is about to be shown, so the
    // window must be on screen for the resize to reach it at once.
    form.show();
    form.resize(1159 + 200, 631 + 100);
    EXPECT_EQ(Control("Panel1")->geometry(), QRect(0, 0, 320, 731));
    // The window gains 200 in width and 100 in height: 585 + 200 = 785 and 288 + 100 = 388. Image4
    // keeps its size and moves by both amounts, from (1008, 435) to (1208, 535).
    EXPECT_EQ(Control("Image1")->geometry(), QRect(389, 40, 785, 388)) << "grows both ways";
    EXPECT_EQ(Control("Image2")->geometry(), QRect(1288, 64, 40, 360)) << "grows in height";
    EXPECT_EQ(Control("Image3")->geometry(), QRect(389, 535, 785, 159)) << "grows in width";
    EXPECT_EQ(Control("Image4")->geometry(), QRect(1208, 535, 120, 159)) << "keeps its size";
    // The report takes the 100 rows the window gained, its notes below it.
    EXPECT_EQ(Control("Memo1")->geometry(), QRect(9, 456, 303, 88 + 100));
    // The notes stay 4 pixels below the report: it ended at 456 + 88 = 544 with the notes at 548,
    // and now ends at 644 with the notes at 648.
    EXPECT_EQ(Control("LabelNote")->geometry().top(), 548 + 100);
    // Labels move with their images.
    EXPECT_EQ(Control("Label27")->geometry().left(), 1208 + 120 + 4);
    EXPECT_GT(Control("Label13")->geometry().top(), 535 + 159);
    // Before an analysis, resizing draws nothing and shows no label.
    for (const char* image : {"Image1", "Image2", "Image3", "Image4"}) {
        EXPECT_TRUE(Control<ImageControl>(image)->Picture().isNull()) << image;
    }
    EXPECT_TRUE(Control<QLabel>("Label8")->isHidden());
    EXPECT_TRUE(prompts.Errors.empty());
}

TEST_F(MainWindowTest, RegionalSeparatorsFollowLocaleChanges) {
    // German and US English swap the two separators, so going from one to the other shows that
    // each change is taken up, whatever locale the machine runs in.
    form.setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(form.RegionalFormat.DecimalSeparator, ",");
    EXPECT_EQ(form.RegionalFormat.ThousandSeparator, ".");
    form.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(form.RegionalFormat.DecimalSeparator, ".");
    EXPECT_EQ(form.RegionalFormat.ThousandSeparator, ",");
}

} // namespace
} // namespace velkaro
