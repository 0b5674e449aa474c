#include <gtest/gtest.h>

#include <QGuiApplication>

// For tests that read or write pictures: the image plugins want an
// application, offscreen as the tests run without a screen.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
