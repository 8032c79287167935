#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

// The "history" group of the settings file: what the program remembers of the last runs.
struct HistorySettings {
    QRect windowRect;       // main window geometry; null until loaded
    QString loadFileDir;    // folder last used by the file dialogs
    QStringList recentFile; // recent files, oldest first
    int connectMode = 0;    // 0 USB, 1 Wi-Fi
    QString connectUsb;     // name of the USB printer last connected
    QString connectIpPort;  // "address:port" of the printer last reached over TCP
    int machineId = 0;      // row of BuiltinTables::machineTypes
};
