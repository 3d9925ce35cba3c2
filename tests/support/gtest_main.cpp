#include <QCoreApplication>

#include <gtest/gtest.h>

// The main() of the GoogleTest binaries that need no widgets: an event loop
// and an application object, QtCore only.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
