#include <gtest/gtest.h>

#include <QCoreApplication>

// For tests whose objects work from an event loop (sockets, timers, the
// e-mail component) or start processes.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
