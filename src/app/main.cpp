#include "app/MainWindow.h"
#include "app/QtPrompts.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication::setApplicationName(QStringLiteral("Velkaro"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velkaro"));
    QApplication application(argc, argv);

    velkaro::QtPrompts prompts;
    velkaro::TForm1 Form1(prompts);
    Form1.show();
    // A file named on the command line opens once the window is up, so that any message about
    // it appears over the window.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
        const QString fileName = arguments.at(1);
        QTimer::singleShot(0, &Form1, [&Form1, fileName] {
            Form1.RunHandler([&Form1, fileName] { Form1.OpenLogFile(fileName); });
        });
    }
    return QApplication::exec();
}
