#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Window tests run offscreen unless a test starts its own X server for a real program.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                   : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
