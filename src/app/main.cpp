#include "app/MainWindow.h"
#include "app/QtPrompts.h"
#include "welllog/FileText.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication::setApplicationName(QStringLiteral("Velkaro"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velkaro"));
    QApplication application(argc, argv);
    // A session that ends while a file is being saved leaves no temporary file behind.
    velkaro::RemoveTemporaryFilesOnSignals();

    velkaro::QtPrompts prompts;
    // What the window remembers between runs, kept with the user's settings of the program,
    // where the file dialogs keep their folders.
    QSettings remembered(QStringLiteral("Velkaro"), QStringLiteral("Velkaro"));
    velkaro::TForm1 Form1(prompts, &remembered);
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
