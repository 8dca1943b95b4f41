#include <QGuiApplication>
#include <gtest/gtest.h>

// The main of the logic suites: the logic links no widget module, so its tests run under a
// QGuiApplication (fonts, cursors, the clipboard), never a QApplication.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
