#include "TestFiles.h"
#include "WindowTestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace velkaro {
namespace {

// Tops of two wells in the order an interpretation project might export them: zones not in
// depth order, a well name in other case with blanks, a base given for a zone that is not the
// deepest (it ends its zone) and for W-1's deepest, none for SAMPLE-1's deepest, and a well no
// file has.
//
// W-1 (file 1000 - 1010): Overburden 1000.5 - 1002.5, Cap Rock 1002.5 - 1003 (its base; 1003 -
// 1004.25 is no zone's), Reservoir 1004.25 - 1007.75 (its base). SAMPLE-1 (file 1800 -
// 2449.986): Upper Shale 1800 - 1950.5, Sand A 1950.5 - 2200, Lower Shale 2200 - 2449.986 (no
// base: the bottom of the file).
const QByteArray kTops = "Well,Zone,Top,Base\r\n"
                         "W-1,Cap Rock,1002.5,1003\r\n"
                         "w-1 ,Reservoir,1004.25,1007.75\r\n"
                         "W-1,Overburden,1000.5,\r\n"
                         "SAMPLE-1,Lower Shale,2200,\r\n"
                         "SAMPLE-1,Sand A,1950.5,\r\n"
                         "SAMPLE-1,Upper Shale,1800,\r\n"
                         "W-2,Sand A,10,20\r\n";

class TopsTest : public WindowTest {
protected:
    QComboBox* Zones() { return Control<QComboBox>("ZoneSelector"); }
    QStringList Entries() {
        QStringList entries;
        for (int i = 0; i < Zones()->count(); ++i) {
            entries << Zones()->itemText(i);
        }
        return entries;
    }
    QString TopsPath() { return WriteFile(QStringLiteral("tops.csv"), kTops); }
    // A small LAS well named by its WELL item, 1000 to 1010 m every 0.5 m; any file name.
    QString WriteWell(const QString& fileName, const char* wellItem) {
        QByteArray text = "~VERSION INFORMATION\n VERS. 2.0 :\n WRAP. NO :\n"
                          "~WELL INFORMATION\n STRT.M 1000.0 :\n STOP.M 1010.0 :\n"
                          " STEP.M 0.5 :\n NULL. -999.25 :\n WELL. ";
        text += wellItem;
        text += " : WELL\n~CURVE INFORMATION\n DEPT.M : Depth\n DT  .US/F : Sonic\n"
                " DTS .US/F : Shear sonic\n RHOB.G/C3 : Density\n SW  .V/V : Saturation\n~A\n";
        for (int i = 0; i <= 20; ++i) {
            text += QByteArray::number(1000.0 + 0.5 * i, 'f', 1) + " " +
                    QByteArray::number(90 + i % 7) + " " + QByteArray::number(170 + i % 5) + " " +
                    QByteArray::number(2.2 + 0.01 * (i % 3), 'f', 2) + " " +
                    QByteArray::number(0.3 + 0.02 * (i % 4), 'f', 2) + "\n";
        }
        return WriteFile(fileName, text);
    }
    void OpenSampleWell() { form.OpenLogFile(QString::fromLatin1(VELKARO_SAMPLE_WELL)); }
    // Picks an entry in the selector's open list as the user does, the one shown included.
    void PickInList(int entry) {
        Zones()->showPopup();
        Zones()->view()->setCurrentIndex(Zones()->model()->index(entry, 0));
        QTest::keyClick(Zones()->view(), Qt::Key_Return);
    }
    // Types into an edit as the user does, over what it holds.
    void Type(const char* edit, const QString& text) {
        auto* box = Control<QLineEdit>(edit);
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    QStringList MemoLines() {
        return Control<QPlainTextEdit>("Memo1")->toPlainText().split(QLatin1Char('\n'));
    }
    // Opens the context menu of `target` as a right-click does and clicks the entry `wanted`
    // in it; the entries the menu offered are returned.
    QStringList RightClickAndChoose(QWidget* target, const QString& wanted) {
        QStringList offered;
        QTimer::singleShot(0, target, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "no context menu opened";
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                offered << action->text();
                chosen = action->text() == wanted ? action : chosen;
            }
            if (chosen == nullptr) {
                menu->close();
                return;
            }
            // Chosen from the keyboard: Qt 6.8's menus pass over a click that comes before the
            // pointer has moved over them, which a scripted click cannot do on every platform.
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const QPoint at = target->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        return offered;
    }
};

const QString kTopsEntry = QStringLiteral("Tops\u2026");

// "Tops..." is offered by the right button wherever the depth window is: the group, its edits
// (below their own entries) and the selector; by the file box, whose well the tops are for; and
// by Ctrl+T.
TEST_F(TopsTest, TopsAreLoadedFromTheWindowGroupItsEditsAndTheSelector) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    OpenSampleWell();
    const QString tops = TopsPath();

    prompts.OpenAnswers.push_back(std::nullopt);
    EXPECT_EQ(RightClickAndChoose(Control("LabeledEdit1Label"), kTopsEntry),
              QStringList{kTopsEntry})
        << "the caption's click reaches the group's menu";
    ASSERT_EQ(prompts.ProposedNames.size(), 1u) << "the tops dialog opened";
    EXPECT_TRUE(Zones()->isHidden()) << "cancelled: nothing loaded";
    EXPECT_EQ(form.TopsDialog.Filters,
              (QStringList{QStringLiteral("Tops file (*.csv)"), QStringLiteral("All files (*)")}));

    prompts.OpenAnswers.push_back(ScriptedPrompts::FileAnswer{tops, 1});
    const QStringList editMenu = RightClickAndChoose(Control("LabeledEdit2"), kTopsEntry);
    ASSERT_GE(editMenu.size(), 3);
    EXPECT_EQ(editMenu.back(), kTopsEntry) << "after the edit's own entries";
    EXPECT_FALSE(Zones()->isHidden());
    EXPECT_EQ(form.TopsDialog.FileName, tops);

    prompts.OpenAnswers.push_back(ScriptedPrompts::FileAnswer{tops, 1});
    EXPECT_EQ(RightClickAndChoose(Zones(), kTopsEntry), QStringList{kTopsEntry});
    EXPECT_EQ(prompts.ProposedNames.back(), tops) << "the dialog starts at the tops loaded";

    prompts.OpenAnswers.push_back(std::nullopt);
    const QStringList fileBoxMenu = RightClickAndChoose(Control("Edit1"), kTopsEntry);
    ASSERT_GE(fileBoxMenu.size(), 3);
    EXPECT_EQ(fileBoxMenu.back(), kTopsEntry) << "after the box's own entries";
    EXPECT_EQ(prompts.ProposedNames.size(), 4u) << "the file box's menu opened the dialog";

    form.activateWindow(); // the menus have closed
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    prompts.OpenAnswers.push_back(std::nullopt);
    QTest::keyClick(&form, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(prompts.ProposedNames.size(), 5u) << "Ctrl+T";
    EXPECT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_TRUE(prompts.UnansweredDialogs.empty());
}

// The selector appears for a well the tops list, by its WELL item, whether the tops come
// before or after the file, and hides for a well they do not list.
TEST_F(TopsTest, SelectorShowsForAWellTheTopsListAndHidesForOthers) {
    const QString w1 = WriteWell(QStringLiteral("first.las"), "W-1");
    const QString other = WriteWell(QStringLiteral("second.las"), "W-9");
    const QStringList w1Zones = {QStringLiteral("Whole well"), QStringLiteral("Overburden"),
                                 QStringLiteral("Cap Rock"), QStringLiteral("Reservoir")};
    EXPECT_TRUE(Zones()->isHidden()) << "no tops yet";
    form.OpenLogFile(w1);
    EXPECT_TRUE(Zones()->isHidden()) << "no tops yet";

    ChooseTops(TopsPath());
    EXPECT_FALSE(Zones()->isHidden()) << "tops loaded while the well is open";
    EXPECT_EQ(Entries(), w1Zones);
    EXPECT_EQ(Zones()->currentIndex(), 0) << "the edits hold the whole well";
    EXPECT_TRUE(prompts.Messages.empty());

    form.OpenLogFile(other);
    EXPECT_TRUE(Zones()->isHidden()) << "W-9 is not in the tops";
    form.OpenLogFile(w1);
    EXPECT_FALSE(Zones()->isHidden()) << "the well opened after the tops";
    EXPECT_EQ(Entries(), w1Zones);
    OpenSampleWell();
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("Whole well"), QStringLiteral("Upper Shale"),
                                      QStringLiteral("Sand A"), QStringLiteral("Lower Shale")}));

    // Tops chosen for a well they do not list: the user is told why no selector appears, in the
    // words of a field's row.
    form.OpenLogFile(other);
    ChooseTops(TopsPath());
    EXPECT_TRUE(Zones()->isHidden());
    EXPECT_EQ(prompts.Messages,
              std::vector<QString>{QStringLiteral(
                  "The tops file tops.csv has no well of this file's WELL item \"W-9\", UWI item "
                  "(none) or file name \"second\". The tops file's wells: \"W-1\", \"SAMPLE-1\", "
                  "\"W-2\".")});
    EXPECT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
}

// A zone's window is its top to its base, or without one to the next zone's top, the deepest to
// the bottom of the file; the first entry gives back the file's whole range. Depths are
// written as opening a file writes them, in the user's separators.
TEST_F(TopsTest, PickingAZoneWritesItsWindowInTheEdits) {
    const QString w1 = WriteWell(QStringLiteral("first.las"), "W-1");
    const QString sample = QString::fromLatin1(VELKARO_SAMPLE_WELL);
    const struct {
        const QString& well;
        bool german;
        int entry;
        const char* top;
        const char* bottom;
    } picks[] = {
        {w1, false, 1, "1000.5", "1002.5"},
        {w1, false, 2, "1002.5", "1003"}, // its own base, above the next zone's top
        {w1, false, 3, "1004.25", "1007.75"},
        {w1, false, 0, "1000", "1010"},
        {sample, false, 2, "1950.5", "2200"},
        {sample, false, 3, "2200", "2449.986"},
        {sample, false, 1, "1800", "1950.5"},
        {sample, false, 0, "1800", "2449.986"},
        {w1, true, 3, "1004,25", "1007,75"},
        {sample, true, 3, "2200", "2449,986"},
    };
    ChooseTops(TopsPath());
    for (const auto& pick : picks) {
        form.setLocale(pick.german ? QLocale(QLocale::German, QLocale::Germany)
                                   : QLocale(QLocale::English, QLocale::UnitedStates));
        form.OpenLogFile(pick.well);
        Zones()->setCurrentIndex(pick.entry);
        const std::string where = Zones()->currentText().toStdString();
        EXPECT_EQ(EditText("LabeledEdit1"), QString::fromLatin1(pick.top)) << where;
        EXPECT_EQ(EditText("LabeledEdit2"), QString::fromLatin1(pick.bottom)) << where;
    }
    EXPECT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
}

// Tops in metres by their unit column set the window of a well logged in feet (FEET-1, 2000 to
// 2011.5 ft) in feet, 610.6668 m being 2003.5 ft and 612.1908 m 2008.5 ft (x 0.3048 by hand),
// and the selector's tip says they were converted.
TEST_F(TopsTest, TopsInMetresSetTheWindowOfAWellInFeetInFeet) {
    form.OpenLogFile(QString::fromStdString(TestFilePath("depth_in_feet.las")));
    ChooseTops(WriteFile(QStringLiteral("metres.csv"), "well,zone,top,unit\n"
                                                        "FEET-1,Upper,609.6,M\n"
                                                        "FEET-1,Sand,610.6668,M\n"
                                                        "FEET-1,Deep,612.1908,M\n"));
    Zones()->setCurrentIndex(2);
    EXPECT_EQ(Zones()->currentText(), QStringLiteral("Sand"));
    EXPECT_EQ(EditText("LabeledEdit1"), QStringLiteral("2003.5"));
    EXPECT_EQ(EditText("LabeledEdit2"), QStringLiteral("2008.5"));
    EXPECT_EQ(Zones()->toolTip(),
              QStringLiteral("Zones of well FEET-1 in metres.csv: a zone sets Top and Bottom\n"
                             "The tops of well FEET-1 are in M and were converted to the well's "
                             "depth unit FT."));
    EXPECT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
}

// Typing a depth by hand leaves the zone, unless the window typed is still a zone's.
TEST_F(TopsTest, TypingADepthLeavesTheZoneUnlessTheWindowIsStillAZones) {
    form.OpenLogFile(WriteWell(QStringLiteral("first.las"), "W-1"));
    ChooseTops(TopsPath());
    const struct {
        const char* top; // null: the edit left as the zone wrote it
        const char* bottom;
        int entry; // what the selector names afterwards
    } cases[] = {
        {"1002.50", nullptr, 2},    // the same depth, written otherwise
        {nullptr, "1004", 0},       // another window
        {nullptr, "1004.25", 0},    // to the next zone's top: past Cap Rock's base
        {"1002.5x", nullptr, 0},    // no number
        {"1000.5", "1002.5", 1},    // another zone's window, typed key by key
        {"1004.25", "1007.750", 3}, // the deepest, to its base
        {"1004.25", "1010", 0},     // the deepest to the end of the file: not its window
    };
    for (const auto& typing : cases) {
        Zones()->setCurrentIndex(0);
        Zones()->setCurrentIndex(2); // Cap Rock: 1002.5 - 1003
        if (typing.top != nullptr) {
            Type("LabeledEdit1", QString::fromLatin1(typing.top));
        }
        if (typing.bottom != nullptr) {
            Type("LabeledEdit2", QString::fromLatin1(typing.bottom));
        }
        const std::string where = std::string(typing.top ? typing.top : "-") + " / " +
                                  (typing.bottom ? typing.bottom : "-");
        EXPECT_EQ(Zones()->currentIndex(), typing.entry) << where;
        // What was typed stays: the selector follows the edits, never the other way round.
        EXPECT_EQ(EditText("LabeledEdit1"), QString::fromLatin1(typing.top ? typing.top : "1002.5"))
            << where;
        EXPECT_EQ(EditText("LabeledEdit2"),
                  QString::fromLatin1(typing.bottom ? typing.bottom : "1003"))
            << where;
    }
    // "Whole well", shown after the hand-typed window, picked again gives back the whole range.
    ASSERT_EQ(Zones()->currentIndex(), 0);
    PickInList(0);
    EXPECT_EQ(EditText("LabeledEdit1"), QStringLiteral("1000"));
    EXPECT_EQ(EditText("LabeledEdit2"), QStringLiteral("1010"));
    EXPECT_FALSE(Zones()->view()->isVisible()) << "the list closed";
    PickInList(3);
    EXPECT_EQ(EditText("LabeledEdit1"), QStringLiteral("1004.25"));
    EXPECT_EQ(EditText("LabeledEdit2"), QStringLiteral("1007.75"));
}

// A zone's analysis is that of its window typed by hand: Sand A of the sample well, 1950.5 -
// 2200, starts at the last sample at or above 1950.5 (1950.4188, index 987) and ends at the last
// at or above 2200 (2199.8976, index 2624). The strongest angle and its r are a separate
// evaluation's of those 1638 samples (tools/eei-reference.py --slowness --ranges --top
// 1950.4188 --bottom 2199.8976); the whole well's strongest is chi 18.
TEST_F(TopsTest, ZoneAnalysisIsThatOfItsWindowAndTheReportNamesTheZone) {
    ChooseTops(TopsPath());
    AnalyseSampleWell();
    ASSERT_FALSE(Zones()->isHidden());
    ASSERT_EQ(Zones()->currentIndex(), 0);
    EXPECT_EQ(form.State.Last.Result.Peak.Chi, 18);
    EXPECT_TRUE(WithoutWarnings(MemoLines())[1].startsWith(QStringLiteral("Strongest: chi 18")))
        << "the whole well names no zone";

    Zones()->setCurrentIndex(2);
    Control<QPushButton>("BitBtn1")->click();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    const AnalysisOutcome& zone = form.State.Last;
    EXPECT_EQ(zone.Window.TopIndex, 987);
    EXPECT_EQ(zone.Window.BottomIndex, 2624);
    EXPECT_EQ(zone.Result.Peak.Chi, 15);
    EXPECT_NEAR(zone.Result.ChiCorr[15 + 90], 0.8555755333213192, 1e-9);
    const QStringList memo = WithoutWarnings(MemoLines());
    ASSERT_GE(memo.size(), 3);
    EXPECT_EQ(memo[0], QStringLiteral("Well: sample-well.las"));
    EXPECT_EQ(memo[1], QStringLiteral("Zone: Sand A (well SAMPLE-1, tops file tops.csv)"));
    EXPECT_TRUE(memo[2].startsWith(QStringLiteral("Strongest: chi 15"))) << memo[2].toStdString();
    // Save LAS proposes the zone's file as the command line's --las-dir names it:
    // "<well>.<zone>.eei.las", the blank of "Sand A" written as %20 to make it safe for a file
    // name.
    prompts.SaveAnswers.push_back(std::nullopt);
    Control<QToolButton>("BitBtn2")->click();
    ASSERT_FALSE(prompts.ProposedNames.empty());
    EXPECT_TRUE(prompts.ProposedNames.back().endsWith(QStringLiteral("/sample-well.Sand%20A.eei.las")))
        << prompts.ProposedNames.back().toStdString();

    // The same window typed in a window without tops.
    ScriptedPrompts otherPrompts;
    TForm1 typed(otherPrompts);
    typed.OpenLogFile(QString::fromLatin1(VELKARO_SAMPLE_WELL));
    typed.State.VpUnit = typed.State.VsUnit = VelocityConversion::UsPerFtToMPerS;
    for (int n = 1; n <= 5; ++n) {
        typed.findChild<QComboBox*>(QStringLiteral("ComboBox%1").arg(n))->setCurrentIndex(n);
    }
    typed.findChild<QLineEdit*>(QStringLiteral("LabeledEdit1"))->setText(QStringLiteral("1950.5"));
    typed.findChild<QLineEdit*>(QStringLiteral("LabeledEdit2"))->setText(QStringLiteral("2200"));
    typed.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    ASSERT_TRUE(otherPrompts.Errors.empty()) << otherPrompts.Errors.front().toStdString();
    const AnalysisOutcome& byHand = typed.State.Last;
    EXPECT_EQ(byHand.Window.TopIndex, zone.Window.TopIndex);
    EXPECT_EQ(byHand.Window.BottomIndex, zone.Window.BottomIndex);
    EXPECT_EQ(byHand.Result.Peak.Chi, zone.Result.Peak.Chi);
    EXPECT_EQ(byHand.Result.ChiCorr, zone.Result.ChiCorr);
    const QStringList typedMemo = typed.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))
                                      ->toPlainText()
                                      .split(QLatin1Char('\n'));
    const QStringList zoneMemo =
        form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(typedMemo.mid(1), zoneMemo.mid(2)) << "the same report, without the zone";

    // A failed analysis leaves the report naming the zone that was analysed.
    Zones()->setCurrentIndex(1);
    Type("LabeledEdit2", QStringLiteral("1700"));
    Control<QPushButton>("BitBtn1")->click();
    EXPECT_EQ(prompts.Errors.size(), 1u) << "a bottom above the top";
    EXPECT_EQ(MemoLines()[1], QStringLiteral("Zone: Sand A (well SAMPLE-1, tops file tops.csv)"));
}

// A tops file that cannot be read says where and what is wrong, and the tops loaded before
// stay: their zones, the dialog's file and the remembered file.
TEST_F(TopsTest, UnreadableTopsAreRefusedAndThePreviousTopsStay) {
    const QString good = TopsPath();
    const QString bad = scratch.filePath(QStringLiteral("bad.csv"));
    const struct {
        QByteArray text; // empty: no file at all
        QString message;
    } faults[] = {
        {"well,zone,top\nW-1,A,1000\nW-1,B,12x\n",
         QStringLiteral("The tops file \"") + bad +
             QStringLiteral("\", line 3: the top \"12x\" is not a number.")},
        {"well,zone,depth\nW-1,A,1000\n",
         QStringLiteral("The tops file \"") + bad +
             QStringLiteral("\", line 1: the header names no column \"top\": a tops file needs "
                            "the columns well, zone and top (base and unit are optional).")},
        {"well,zone,top,base\nW-1,A,1000,900\n",
         QStringLiteral("The tops file \"") + bad +
             QStringLiteral("\", line 2: the base 900 lies above the top 1000.")},
        {{},
         QStringLiteral("Cannot read \"") + bad + QStringLiteral("\": No such file or directory.")},
    };
    form.OpenLogFile(WriteWell(QStringLiteral("first.las"), "W-1"));
    ChooseTops(good);
    Zones()->setCurrentIndex(3);
    for (const auto& fault : faults) {
        QFile::remove(bad);
        if (!fault.text.isEmpty()) {
            WriteFile(QStringLiteral("bad.csv"), fault.text);
        }
        prompts.Errors.clear();
        ChooseTops(bad);
        ASSERT_EQ(prompts.Errors.size(), 1u) << fault.message.toStdString();
        EXPECT_EQ(prompts.Errors[0], fault.message);
        EXPECT_FALSE(Zones()->isHidden());
        EXPECT_EQ(Entries().size(), 4) << "W-1's zones of the good file";
        EXPECT_EQ(Zones()->currentIndex(), 3) << "and the zone chosen";
        EXPECT_EQ(form.TopsDialog.FileName, good);
        EXPECT_EQ(remembered.value(QStringLiteral("tops/file")).toString(), good);
    }
    EXPECT_TRUE(prompts.Messages.empty());
}

// The tops file loaded last is loaded again at the next start; one that no longer reads is
// passed over without a word.
TEST_F(TopsTest, TopsFileIsLoadedAgainAtTheNextStart) {
    const QString tops = TopsPath();
    const QString well = WriteWell(QStringLiteral("first.las"), "W-1");
    ChooseTops(tops);
    EXPECT_EQ(remembered.value(QStringLiteral("tops/file")).toString(), tops);

    const struct {
        const char* what;
        QByteArray text; // empty: the file deleted
        bool zones;
    } starts[] = {
        {"unchanged", kTops, true},
        {"no longer a tops file", "not,a,tops,file\n", false},
        {"deleted", {}, false},
    };
    for (const auto& start : starts) {
        QFile::remove(tops);
        if (!start.text.isEmpty()) {
            WriteFile(QStringLiteral("tops.csv"), start.text);
        }
        ScriptedPrompts nextPrompts;
        TForm1 next(nextPrompts, &remembered);
        next.OpenLogFile(well);
        auto* zones = next.findChild<QComboBox*>(QStringLiteral("ZoneSelector"));
        EXPECT_EQ(!zones->isHidden(), start.zones) << start.what;
        EXPECT_EQ(zones->count(), start.zones ? 4 : 0) << start.what;
        EXPECT_EQ(next.TopsDialog.FileName, tops) << start.what << ": the dialog starts there";
        EXPECT_TRUE(nextPrompts.Errors.empty()) << start.what;
        EXPECT_TRUE(nextPrompts.Messages.empty()) << start.what;
    }
}

// Start-up never waits on the remembered tops file: a FIFO there (which a blocking open would
// wait on for a writer) is passed over at once, the user is told once, and the next start is
// quiet.
TEST_F(TopsTest, ARememberedTopsFileThatCannotBeReadIsToldOnceAndForgotten) {
    const QString fifo = scratch.filePath(QStringLiteral("tops-fifo.csv"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Larger than any tops table, and sparse: nothing is written to the disk.
    const QString large = WriteFile(QStringLiteral("large.csv"), "well,zone,top\n");
    ASSERT_TRUE(QFile::resize(large, (qint64{64} << 20) + 1));
    const struct {
        QString path;
        const char* why;
    } starts[] = {
        {fifo, "it is not a regular file"},
        {large, "bytes long, and a tops file may hold at most"},
    };
    for (const auto& start : starts) {
        remembered.setValue(QStringLiteral("tops/file"), start.path);
        {
            ScriptedPrompts nextPrompts;
            TForm1 next(nextPrompts, &remembered);
            QCoreApplication::processEvents();
            ASSERT_EQ(nextPrompts.Messages.size(), 1u) << start.why;
            const std::string message = nextPrompts.Messages[0].toStdString();
            EXPECT_EQ(message.rfind("The tops file of the last session was not loaded. ", 0), 0u)
                << message;
            EXPECT_NE(message.find(start.why), std::string::npos) << message;
            EXPECT_FALSE(remembered.contains(QStringLiteral("tops/file"))) << start.why;
        }
        ScriptedPrompts laterPrompts;
        TForm1 later(laterPrompts, &remembered);
        QCoreApplication::processEvents();
        EXPECT_TRUE(laterPrompts.Messages.empty()) << start.why;
        EXPECT_TRUE(laterPrompts.Errors.empty()) << start.why;
    }
}

} // namespace
} // namespace velkaro
