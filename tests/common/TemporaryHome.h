#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// Points HOME at a fresh folder for the rest of the process, so that the settings and the
// catalog that the code under test reaches never touch the user's own folders.
inline void useTemporaryHome() {
    static QTemporaryDir home;
    static bool set = false;
    if (!set) {
        qputenv("HOME", home.path().toLocal8Bit());
        set = true;
    }
}
