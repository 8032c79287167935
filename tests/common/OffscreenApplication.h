#pragma once

#include <QApplication>
#include <QByteArray>

// The process's QApplication on the offscreen platform, made at the first call: it needs no X
// server and, unlike xcb, starts no accessibility bridge on a session bus the test machine
// lacks. A test that needs its own settings folder calls useTemporaryHome() first.
inline void ensureOffscreenApplication() {
    if (QApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ulm-offscreen-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}
