#include <gtest/gtest.h>

#include <QApplication>

// For tests that open windows (offscreen) or run processes from a program
// with windows.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
