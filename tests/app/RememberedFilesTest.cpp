#include "TestFiles.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

namespace velkaro {
namespace {

// A well of the test's own, named by its WELL item: 1000 to 1010 m every 0.5 m.
QByteArray SmallWell(const QByteArray& well) {
    QByteArray text = "~VERSION INFORMATION\n VERS. 2.0 :\n WRAP. NO :\n"
                      "~WELL INFORMATION\n STRT.M 1000.0 :\n STOP.M 1010.0 :\n"
                      " STEP.M 0.5 :\n NULL. -999.25 :\n WELL. " +
                      well +
                      " : WELL\n~CURVE INFORMATION\n DEPT.M : Depth\n VP.M/S : P\n"
                      " VS.M/S : S\n RHOB.G/C3 : Density\n SW.V/V : Saturation\n~A\n";
    for (int i = 0; i <= 20; ++i) {
        text += QByteArray::number(1000.0 + 0.5 * i, 'f', 1) + " " +
                QByteArray::number(3000 + 40 * i + 90 * (i % 3)) + " " +
                QByteArray::number(1500 + 11 * i + 30 * (i % 4)) + " " +
                QByteArray::number(2.3 + 0.01 * (i % 5), 'f', 2) + " " +
                QByteArray::number(0.9 - 0.04 * i, 'f', 2) + "\n";
    }
    return text;
}

class RememberedFilesTest : public WindowTest {
protected:
    // A folder of the test's scratch folder, made.
    QString Folder(const char* name) {
        const QString path = scratch.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    QString WriteWellIn(const QString& folder, const QString& name) {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SmallWell(QFileInfo(name).completeBaseName().toUtf8()));
        return path;
    }
    // The drop-down of the file box as the user sees it when it opens: each entry's text and
    // the path it opens.
    std::vector<std::pair<QString, QString>> DropDown(TForm1& window) {
        auto* menu = window.findChild<QMenu*>(QStringLiteral("RecentWellsMenu"));
        EXPECT_NE(menu, nullptr);
        emit menu->aboutToShow();
        std::vector<std::pair<QString, QString>> entries;
        for (QAction* action : menu->actions()) {
            entries.emplace_back(action->text(), action->data().toString());
        }
        return entries;
    }
    void Pick(TForm1& window, const QString& path) {
        auto* menu = window.findChild<QMenu*>(QStringLiteral("RecentWellsMenu"));
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            if (action->data().toString() == path) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "not offered: " << path.toStdString();
    }
    void AnalyseOpenWell() {
        for (int n = 1; n <= 4; ++n) {
            Selector(n)->setCurrentIndex(n);
        }
        Control<QPushButton>("BitBtn1")->click();
        ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    }
};

// Wells, tops, LAS files written and pictures are each looked for where their own kind was last,
// after a restart too: the open dialog does not start in the folder the tops came from.
TEST_F(RememberedFilesTest, EachKindOfFileKeepsItsOwnFolder) {
    const QString wells = Folder("wells"), tops = Folder("tops"), written = Folder("written"),
                  pictures = Folder("pictures");
    const QString well = WriteWellIn(wells, QStringLiteral("W-1.las"));
    prompts.OpenAnswers.push_back(ScriptedPrompts::FileAnswer{well, 1});
    Control<QToolButton>("SpeedButton2")->click();
    ChooseTops(WriteFile(QStringLiteral("tops/tops.csv"), "Well,Zone,Top\nW-1,A,1004\n"));
    AnalyseOpenWell();
    prompts.SaveAnswers.push_back(
        ScriptedPrompts::FileAnswer{QDir(written).filePath(QStringLiteral("W-1.eei.las")), 1});
    Control<QToolButton>("BitBtn2")->click();
    prompts.PictureAnswers.push_back(QDir(pictures).filePath(QStringLiteral("W-1.png")));
    Control<QToolButton>("BitBtn3")->click();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();

    // The same window asked again: each dialog where its kind went.
    prompts.SaveAnswers.push_back(std::nullopt);
    Control<QToolButton>("BitBtn2")->click();
    EXPECT_EQ(prompts.ProposedNames.back(), QDir(written).filePath(QStringLiteral("W-1.eei.las")));
    prompts.PictureAnswers.push_back(std::nullopt);
    Control<QToolButton>("BitBtn3")->click();
    EXPECT_EQ(prompts.ProposedNames.back(), QDir(pictures).filePath(QStringLiteral("W-1.png")));

    // A restart: nothing is open, so each dialog starts in the folder remembered for it.
    ScriptedPrompts later;
    TForm1 restarted(later, &remembered);
    later.OpenAnswers = {std::nullopt, std::nullopt};
    restarted.findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();
    restarted.findChild<QAction*>(QStringLiteral("ActionTops"))->trigger();
    later.PictureAnswers.push_back(std::nullopt);
    restarted.findChild<QToolButton*>(QStringLiteral("BitBtn3"))->click();
    ASSERT_EQ(later.StartFolders.size(), 2u);
    EXPECT_EQ(later.StartFolders[0], wells);
    EXPECT_EQ(later.StartFolders[1], tops);
    EXPECT_EQ(later.ProposedNames.back(), pictures);
    EXPECT_TRUE(later.Errors.empty()) << later.Errors.front().toStdString();
}

// The drop-down holds the last ten wells opened, newest first, across restarts. A well opened
// again moves to the top instead of being listed twice; one no longer there is marked, and
// picking it says so and takes it off, leaving the open well open.
TEST_F(RememberedFilesTest, RecentWellsKeepTheLastTenAndLetGoOfOnesNoLongerThere) {
    const QString folder = Folder("field");
    QStringList opened; // W-0 first
    EXPECT_FALSE(Control<QAction>("ActionRecentWells")->isEnabled()) << "nothing opened yet";
    for (int n = 0; n <= 10; ++n) {
        opened << WriteWellIn(folder, QStringLiteral("W-%1.las").arg(n));
        form.OpenLogFile(opened.back());
    }
    EXPECT_TRUE(Control<QAction>("ActionRecentWells")->isEnabled());
    const auto listed = [this](TForm1& window) {
        QStringList paths;
        for (const auto& [text, path] : DropDown(window)) {
            paths << path;
        }
        return paths;
    };
    // W-10 to W-1: W-0, the eleventh back, has gone.
    QStringList expected;
    for (int n = 10; n >= 1; --n) {
        expected << opened[n];
    }
    EXPECT_EQ(listed(form), expected);

    form.OpenLogFile(opened[4]);
    expected.removeAll(opened[4]);
    expected.prepend(opened[4]);
    EXPECT_EQ(listed(form), expected) << "W-4 moved to the top, listed once";

    // Picking one opens it.
    Pick(form, opened[7]);
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_EQ(form.OpenedFile.Path, opened[7].toStdString());
    EXPECT_EQ(EditText("Edit1"), opened[7]);
    expected.removeAll(opened[7]);
    expected.prepend(opened[7]);

    // Moved away since: shown as such, and when picked, told and taken off.
    ASSERT_TRUE(QFile::remove(opened[2]));
    ScriptedPrompts later;
    TForm1 restarted(later, &remembered);
    restarted.OpenLogFile(opened[5]);
    expected.removeAll(opened[5]);
    expected.prepend(opened[5]);
    EXPECT_EQ(listed(restarted), expected) << "the list outlives the window";
    for (const auto& [text, path] : DropDown(restarted)) {
        EXPECT_EQ(text.endsWith(QStringLiteral("(no longer there)")), path == opened[2])
            << text.toStdString();
    }
    Pick(restarted, opened[2]);
    ASSERT_EQ(later.Messages.size(), 1u);
    EXPECT_EQ(later.Messages[0], QStringLiteral("\"") + opened[2] +
                                     QStringLiteral("\" is no longer there: moved, renamed or "
                                                    "deleted. It is taken off the recent wells."));
    EXPECT_TRUE(later.Errors.empty());
    EXPECT_EQ(restarted.OpenedFile.Path, opened[5].toStdString()) << "the open well stays";
    expected.removeAll(opened[2]);
    EXPECT_EQ(listed(restarted), expected);
}

// A path holding "&" is shown as it is written, not with a key marked in it.
TEST_F(RememberedFilesTest, APathWithAnAmpersandIsListedAsWritten) {
    const QString well = WriteWellIn(Folder("R&D"), QStringLiteral("W&1.las"));
    form.OpenLogFile(well);
    const auto entries = DropDown(form);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(QString(entries[0].first).replace(QStringLiteral("&&"), QStringLiteral("&")), well);
    EXPECT_EQ(entries[0].first.count(QStringLiteral("&&")), 2);
}

} // namespace
} // namespace velkaro
