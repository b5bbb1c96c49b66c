// Shared main of the Qt test programs: widgets are created on the offscreen platform, so the
// tests run on a machine without a display and no window ever appears. Its screen is a desktop
// one (1920 x 1200 at 96 dpi), where the window opens at its designed size; the platform's own
// 800 x 600 would make every window shown fit itself to a small screen.
#include <QApplication>
#include <QTemporaryFile>

#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    QTemporaryFile screens;
    if (screens.open()) {
        screens.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920,
                          "height": 1200, "logicalDpi": 96}]})");
        screens.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
