// The one QApplication of a Qt test program, made by the first test that needs it: on Qt's
// offscreen platform unless the run names another (the scale tests run on Xvfb).
#pragma once
#include <QApplication>

namespace tav_test {

inline void EnsureQtApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "qt_host_test";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept to the end of the process: destroying it among the other statics at exit crashes.
    static QApplication* qapp = new QApplication(argc, argv);
    (void)qapp;
}

}  // namespace tav_test
