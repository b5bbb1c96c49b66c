#pragma once

#include "app/MainWindow.h"
#include "support/ScriptedPrompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace velkaro {

// A main window driven by scripted prompts, with its controls found by their names.
class WindowTest : public ::testing::Test {
protected:
    ScriptedPrompts prompts;
    TForm1 form{prompts};

    template <typename Widget = QWidget> Widget* Control(const char* name) {
        auto* widget = form.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QComboBox* Selector(int n) {
        return Control<QComboBox>(("ComboBox" + QByteArray::number(n)).constData());
    }
    QLabel* PlotLabel(int n) {
        return Control<QLabel>(("Label" + QByteArray::number(n)).constData());
    }
    QString EditText(const char* name) { return Control<QLineEdit>(name)->text(); }
    // The bundled sample well analysed with its slownesses in m/s: DT, DTS, RHOB and SW,
    // coloured by VSH.
    void AnalyseSampleWell() {
        form.OpenLogFile(QString::fromLatin1(VELKARO_SAMPLE_WELL));
        form.State.VpUnit = UnitCode::UsPerFtToMPerS;
        form.State.VsUnit = UnitCode::UsPerFtToMPerS;
        for (int n = 1; n <= 5; ++n) {
            Selector(n)->setCurrentIndex(n);
        }
        form.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        ASSERT_TRUE(prompts.Errors.empty()) << prompts.Errors.front().toStdString();
    }
};

} // namespace velkaro
