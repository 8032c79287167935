#pragma once

#include "appcore/GeneralSettings.h"
#include "appcore/HistorySettings.h"
#include "appcore/MaterialSettings.h"
#include "appcore/SliceSettings.h"

#include <QRect>
#include <QSettings>
#include <QSize>
#include <QString>

#include <memory>

// Everything the application remembers between runs: the INI file "config" in ConfigDir,
// read completely at construction and written back group by group. Stored indexes outside
// the built-in tables and unparsable profiles are replaced by the built-in values. Every
// save replaces the file as a whole (a temporary file renamed over it), so a failed save
// leaves the previous file intact; a failure is reported with the file's name.
class AppSettings {
public:
    static constexpr const char* kVersion = "1.06";

    // The process-wide settings on joinPath(AppPaths::path(ConfigDir), "config").
    static AppSettings& instance();
    static GeneralSettings& generalSettings() { return instance().general; }
    static HistorySettings& historySettings() { return instance().history; }
    // The default main window rectangle on the primary screen's available area.
    static QRect defaultWindowRect();
    // The same for an available area of the given size.
    static QRect defaultWindowRect(const QSize& available);

    // Opens the settings file fileName (which need not exist) and loads every group; a file
    // of another version is emptied first.
    explicit AppSettings(const QString& fileName);

    // Write the whole group from its record and flush the file; false when it failed.
    bool saveGeneral();
    bool saveHistory();
    bool saveSlice();
    // Writes the one profile of material materialR (when materialL is the same) or of the
    // pair {materialR, materialL} at quality, from the material record, and flushes it.
    bool saveMaterial(int materialR, int materialL, int quality);

    QString fileName() const { return fileName_; }

    QString version = QString::fromLatin1(kVersion);
    GeneralSettings general;
    HistorySettings history;
    MaterialSettings material;
    SliceSettings slice;

private:
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    void loadGeneral();
    void loadHistory();
    void loadMaterial();
    void loadSlice();
    bool sync();

    QString fileName_;
    std::unique_ptr<QSettings> settings_;
};
