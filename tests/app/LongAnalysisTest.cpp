#include "WindowTestSupport.h"

#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace velkaro {
namespace {

// A log long enough that reading and scanning it take more than a moment: 400,000 samples.
std::string LongLas() {
    std::string text = "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n STRT.M 1000 :\n STOP.M 61000 :\n"
                       " STEP.M 0.15 :\n NULL. -999.25 :\n~C\n DEPT.M :\n VP.M/S :\n VS.M/S :\n"
                       " RHOB.G/C3 :\n PHIE.V/V :\n~A\n";
    for (int i = 0; i < 400000; ++i) {
        const int wiggle = (i * 37) % 100;
        text += std::to_string(1000 + i * 0.15) + " " + std::to_string(3000 + wiggle * 5) + " " +
                std::to_string(1500 + wiggle * 3) + " 2." + std::to_string(20 + wiggle % 30) +
                " 0." + std::to_string(10 + (i * 31) % 20) + "\n";
    }
    return text;
}

class LongAnalysisTest : public WindowTest {
protected:
    QTemporaryDir folder;
    void OpenLongLog() {
        const std::string path = folder.filePath(QStringLiteral("long.las")).toStdString();
        std::ofstream(path, std::ios::binary) << LongLas();
        form.OpenLogFile(QString::fromStdString(path));
        for (int n = 1; n <= 4; ++n) {
            Selector(n)->setCurrentIndex(n);
        }
    }
    void Calc() { form.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); }
};

// While a long analysis runs the window goes on handling events: it shows how far the work has
// come, takes no other action, and closing it stops the analysis without a word.
TEST_F(LongAnalysisTest, ProgressShowsAndClosingStopsIt) {
    form.show();
    AnalyseSampleWell();
    OpenLongLog();
    const WindowSnapshot before = Snapshot();
    bool progressShown = false;
    bool panelDisabled = false;
    // The analysis waits at a gate until the user has acted, however fast the machine is.
    std::atomic<bool> gateOpen{false};
    form.BeforeAnalysis = [&gateOpen] {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!gateOpen && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    // As soon as the window shows its progress, the user tries the help button, then closes.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &form, [&] {
        if (Control<QProgressBar>("ProgressBar1")->isHidden() || progressShown) {
            return;
        }
        progressShown = true;
        panelDisabled = !Control("Panel1")->isEnabled();
        Control("SpeedButton6")->setEnabled(true); // even a button forced on is ignored now
        form.findChild<QToolButton*>(QStringLiteral("SpeedButton6"))->click();
        form.close();
        gateOpen = true;
    });
    watch.start(5);
    Calc();
    EXPECT_TRUE(progressShown);
    EXPECT_TRUE(panelDisabled);
    EXPECT_TRUE(prompts.Messages.empty()) << "no help box while analysing";
    EXPECT_TRUE(prompts.Errors.empty()) << "a stop asked for is no error";
    EXPECT_TRUE(Snapshot() == before) << "nothing of the stopped analysis is kept";
    EXPECT_TRUE(Control<QProgressBar>("ProgressBar1")->isHidden());
    EXPECT_TRUE(Control("Panel1")->isEnabled());
}

TEST_F(LongAnalysisTest, ALongAnalysisCompletesAsAShortOneWould) {
    form.show();
    OpenLongLog();
    Calc();
    ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    EXPECT_EQ(form.State.Last.Result.WindowLast, 399999);
    EXPECT_TRUE(Control<QSlider>("TrackBar1")->isEnabled());
}

} // namespace
} // namespace velkaro
