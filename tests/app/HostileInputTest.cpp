#include "WindowTestSupport.h"

#include "support/HostileFiles.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <fstream>

namespace velkaro {
namespace {

class HostileInputWindow : public WindowTest, public ::testing::WithParamInterface<HostileFile> {};

// Whatever file is opened, the window answers in words or with a correct analysis, and a refusal
// leaves every trace of the analysis before it as it was.
TEST_P(HostileInputWindow, AnswersInWordsAndKeepsThePreviousAnalysis) {
    const HostileFile& file = GetParam();
    AnalyseSampleWell();
    WindowSnapshot before = Snapshot();

    QTemporaryDir folder;
    const std::string path =
        folder.filePath(QStringLiteral("hostile")).toStdString() + file.extension;
    std::ofstream(path, std::ios::binary) << file.content;
    // A refusal is said in words and leaves the analysis on screen as it was. The window names
    // the file where the command line's row already does: "hostile.las, line 17: …" for
    // "Line 17: …".
    QString words = QString::fromStdString(file.words);
    if (words.startsWith(QStringLiteral("Line "))) {
        words = QStringLiteral("hostile") + QString::fromStdString(file.extension) +
                QStringLiteral(", line ") + words.mid(5);
    }
    const auto refused = [&] {
        EXPECT_EQ(prompts.Errors.size(), 1u);
        EXPECT_TRUE(!prompts.Errors.empty() && prompts.Errors[0].contains(words))
            << (prompts.Errors.empty() ? std::string() : prompts.Errors[0].toStdString());
        EXPECT_TRUE(Snapshot() == before);
    };
    form.RunHandler([&] { form.OpenLogFile(QString::fromStdString(path)); });
    if (file.outcome == HostileFile::Outcome::OpenRefused) {
        refused();
        return;
    }
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    // Another file open: the analysis on screen stays, its title now naming its own file.
    EXPECT_TRUE(PlotLabel(23)->text().endsWith(QStringLiteral(" \u2014 sample-well.las")))
        << PlotLabel(23)->text().toStdString();
    before = Snapshot();
    for (int n = 1; n <= 4; ++n) {
        Selector(n)->setCurrentIndex(n);
    }
    Selector(5)->setCurrentIndex(Selector(5)->count() - 1);
    form.State.VpUnit = form.State.VsUnit = VelocityConversion::Unchanged;
    if (file.beforeCalc) {
        file.beforeCalc(path);
    }
    form.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    const QString report = Control<QPlainTextEdit>("Memo1")->toPlainText();
    if (file.outcome == HostileFile::Outcome::CalcRefused) {
        refused();
        return;
    }
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_TRUE(report.contains(QString::fromStdString(file.words))) << report.toStdString();
    EXPECT_FALSE(Snapshot() == before) << "a new analysis is on screen";
}

INSTANTIATE_TEST_SUITE_P(Files, HostileInputWindow, ::testing::ValuesIn(HostileFiles()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace velkaro
