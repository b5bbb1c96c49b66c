// Shared main of the test programs of the plot library, which draws into pictures and needs no
// widgets: a GUI application (for fonts and image formats) on the offscreen platform.
#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
