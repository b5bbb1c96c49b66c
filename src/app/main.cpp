#include "app/MainWindow.h"
#include "app/QtPrompts.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication::setApplicationName(QStringLiteral("Velkaro"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velkaro"));
    QApplication application(argc, argv);

    velkaro::QtPrompts prompts;
    velkaro::TForm1 Form1(prompts);
    Form1.show();
    return QApplication::exec();
}
