#pragma once

#include "app/MainWindow.h"
#include "support/ScriptedPrompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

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
};

} // namespace velkaro
