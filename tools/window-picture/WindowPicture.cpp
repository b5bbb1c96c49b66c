// Pictures of the main window for the documentation: the bundled sample well analysed as a user
// would analyse it (slownesses converted from us/ft to m/s through the unit converter, DT, DTS,
// RHOB, SW and VSH chosen, "Calc EEI", the slider at the best angle), and, with --dialogs, each
// dialog open over it.
//
//   tools/make-window-picture     (runs this under Xvfb and writes docs/window.png)
//
// Usage: velkaro-window-picture WELL.las OUT.png [--dialogs FOLDER] [--size WIDTHxHEIGHT]

#include "app/ColorScaleDialog.h"
#include "app/MainWindow.h"
#include "support/ScriptedPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSize>
#include <QSlider>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>

#include <cstdio>

namespace {

void Settle() {
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

template <typename Widget> Widget* Find(QObject& parent, const char* name) {
    auto* widget = parent.findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        std::fprintf(stderr, "no control named %s\n", name);
        std::exit(1);
    }
    return widget;
}

// Saves a picture of a top-level window, its frame excluded.
void Save(QWidget& window, const QString& path) {
    Settle();
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
        std::exit(1);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    QString folder;
    QSize size;
    bool usable = args.size() >= 3 && args.size() % 2 == 1;
    for (qsizetype i = 3; usable && i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--dialogs")) {
            folder = args[i + 1];
        } else if (args[i] == QStringLiteral("--size")) {
            const QStringList parts = args[i + 1].split(QLatin1Char('x'));
            size = parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
            usable = size.isValid() && !size.isEmpty();
        } else {
            usable = false;
        }
    }
    if (!usable) {
        std::fprintf(stderr, "usage: velkaro-window-picture WELL.las OUT.png [--dialogs FOLDER] "
                             "[--size WIDTHxHEIGHT]\n");
        return 2;
    }

    velkaro::ScriptedPrompts prompts;
    velkaro::TForm1 form(prompts);
    form.show();
    if (size.isValid()) {
        form.resize(size);
    }
    Settle();
    form.OpenLogFile(args[1]);

    // us/ft -> m/s for both sonic logs, through the converter as a user sets it.
    for (const char* button : {"SpeedButton4", "SpeedButton5"}) {
        prompts.DialogActions.push_back([&folder, button](QDialog& dialog) {
            Find<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(0);
            Find<QComboBox>(dialog, "ComboBox2")->setCurrentIndex(0);
            if (!folder.isEmpty() && QString::fromLatin1(button) == QStringLiteral("SpeedButton4")) {
                dialog.show();
                Save(dialog, folder + QStringLiteral("/unit-converter.png"));
            }
            Find<QPushButton>(dialog, "BitBtn1")->click();
        });
        Find<QToolButton>(form, button)->click();
    }
    for (int n = 1; n <= 5; ++n) {
        Find<QComboBox>(form, ("ComboBox" + std::to_string(n)).c_str())->setCurrentIndex(n);
    }
    Find<QPushButton>(form, "BitBtn1")->click();
    Find<QSlider>(form, "TrackBar1")->setValue(18);
    if (!prompts.Errors.empty()) {
        std::fprintf(stderr, "%s\n", prompts.Errors.front().toLocal8Bit().constData());
        return 1;
    }
    Save(form, args[2]);

    if (!folder.isEmpty()) {
        prompts.DialogActions.push_back([&folder](QDialog& dialog) {
            dialog.show();
            Save(dialog, folder + QStringLiteral("/log-names.png"));
            dialog.close();
        });
        Find<QToolButton>(form, "SpeedButton1")->click();
        Find<QToolButton>(form, "SpeedButton3")->click();
        Save(*form.Form2, folder + QStringLiteral("/colour-scale.png"));
    }
    return 0;
}
