#pragma once

#include "app/ImageControl.h"
#include "app/MainWindow.h"
#include "support/ScriptedPrompts.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A failed comparison of texts shows the texts.
// The report's lines without its warnings ("Warning: ..."), which stand before the answer: what
// the answer's lines are, whatever a well warns of.
inline QStringList WithoutWarnings(const QStringList& lines) {
    QStringList kept;
    for (const QString& line : lines) {
        if (!line.startsWith(QStringLiteral("Warning: "))) {
            kept << line;
        }
    }
    return kept;
}

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace velkaro {

// Everything a user sees or a later save would write, to compare before and after.
struct WindowSnapshot {
    std::vector<TVector> logData;
    std::int32_t topIndex = 0, bottomIndex = 0, windowLast = 0;
    std::string analysedPath;
    std::vector<CurveItem> analysedCurves;
    double avgVp = 0, avgVs = 0, avgDen = 0, k = 0;
    double targetMin = 0, targetMax = 0, colorMin = 0, colorMax = 0, eeiMin = 0, eeiMax = 0;
    TVector depthWin, vpWin, vsWin, denWin, targetWin, colorWin, chiCorr, minByChi, maxByChi;
    TVector eeiRow;
    std::vector<QString> labels;
    std::vector<bool> labelsVisible;
    std::vector<QImage> pictures;
    QString report, sliderTitle;
    int slider = 0;
    bool sliderEnabled = false;
    bool operator==(const WindowSnapshot&) const = default;
};

// A main window driven by scripted prompts, with its controls found by their names. What it
// remembers between runs goes to a settings file of the test's own, never to the user's.
class WindowTest : public ::testing::Test {
protected:
    QTemporaryDir scratch; // the settings and any file a test writes
    QSettings remembered{scratch.filePath(QStringLiteral("velkaro.ini")), QSettings::IniFormat};
    ScriptedPrompts prompts;
    TForm1 form{prompts, &remembered};

    // Writes a file of the test's folder and returns its path.
    QString WriteFile(const QString& name, const QByteArray& text) {
        const QString path = scratch.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(text);
        return path;
    }
    // Loads formation tops as the user does: "Tops..." and the file chosen in its dialog.
    void ChooseTops(const QString& path) {
        prompts.OpenAnswers.push_back(ScriptedPrompts::FileAnswer{path, 1});
        Control<QAction>("ActionTops")->trigger();
    }

    template <typename Widget = QWidget> Widget* Control(const char* name) {
        auto* widget = form.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QComboBox* Selector(int n) {
        return Control<QComboBox>(("ComboBox" + QByteArray::number(n)).constData());
    }
    // The entries of selector n, top to bottom.
    QStringList Entries(int n) {
        QStringList entries;
        for (int i = 0; i < Selector(n)->count(); ++i) {
            entries << Selector(n)->itemText(i);
        }
        return entries;
    }
    QLabel* PlotLabel(int n) {
        return Control<QLabel>(("Label" + QByteArray::number(n)).constData());
    }
    QString EditText(const char* name) { return Control<QLineEdit>(name)->text(); }
    WindowSnapshot Snapshot() {
        const AnalysisOutcome& last = form.State.Last;
        const WindowAnalysis& s = last.Result;
        WindowSnapshot shot;
        shot.logData = last.Data.Curves;
        shot.topIndex = last.Window.TopIndex, shot.bottomIndex = last.Window.BottomIndex;
        shot.windowLast = s.WindowLast;
        shot.analysedPath = last.Source.Path, shot.analysedCurves = last.Source.CurveLines;
        shot.avgVp = s.AvgVp, shot.avgVs = s.AvgVs, shot.avgDen = s.AvgDen, shot.k = s.K;
        shot.targetMin = s.TargetMin, shot.targetMax = s.TargetMax;
        shot.colorMin = s.ColorMin, shot.colorMax = s.ColorMax;
        shot.eeiMin = s.EEIMin, shot.eeiMax = s.EEIMax;
        shot.depthWin = s.DepthWin, shot.vpWin = s.VpWin, shot.vsWin = s.VsWin;
        shot.denWin = s.DenWin, shot.targetWin = s.TargetWin, shot.colorWin = s.ColorWin;
        shot.chiCorr = s.ChiCorr, shot.minByChi = s.EEIMinByChi, shot.maxByChi = s.EEIMaxByChi;
        shot.eeiRow = s.EEIRows.Row(10);
        for (int n = 8; n <= 28; ++n) {
            shot.labels.push_back(PlotLabel(n)->text());
            shot.labelsVisible.push_back(!PlotLabel(n)->isHidden());
        }
        for (const char* image : {"Image1", "Image2", "Image3", "Image4"}) {
            shot.pictures.push_back(Control<ImageControl>(image)->Picture());
        }
        shot.report = Control<QPlainTextEdit>("Memo1")->toPlainText();
        shot.sliderTitle = Control<QGroupBox>("GroupBox4")->title();
        shot.slider = Control<QSlider>("TrackBar1")->value();
        shot.sliderEnabled = Control<QSlider>("TrackBar1")->isEnabled();
        return shot;
    }
    // The bundled sample well analysed with its slownesses in m/s: DT, DTS, RHOB and SW,
    // coloured by VSH.
    void AnalyseSampleWell() {
        form.OpenLogFile(QString::fromLatin1(VELKARO_SAMPLE_WELL));
        form.State.VpUnit = VelocityConversion::UsPerFtToMPerS;
        form.State.VsUnit = VelocityConversion::UsPerFtToMPerS;
        for (int n = 1; n <= 5; ++n) {
            Selector(n)->setCurrentIndex(n);
        }
        form.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    }
};

} // namespace velkaro
