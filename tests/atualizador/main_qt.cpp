#include <gtest/gtest.h>

#include <QGuiApplication>

// Pictures are read through the image plugins, which want an application.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
