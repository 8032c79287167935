#pragma once

#include <QString>

// The folders of the application; the numbers are part of the interface (callers pass them
// as plain ints).
enum PathId : int {
    ConfigDir = 0,           // per-user settings folder, private to the user
    DataDir = 1,             // translations, beside the executable
    DocDir = 2,              // user guides, beside the executable
    EngineDir = 3,           // slicing programs, beside the executable
    ExampleDir = 4,          // example models, beside the executable
    FirmwareDir = 5,         // shipped firmware, beside the executable
    DownloadFirmwareDir = 6, // downloaded firmware, inside ConfigDir, private to the user
    HomeDir = 7,             // the user's home folder
    WorkDir = 8,             // log and temporary files, private to the user
    DocumentsDir = 9,        // default folder of the file dialogs
    PathCount = 10
};

// The one place that knows where the application keeps and finds its files. The table is
// built once and creates the folders that the application writes into: ConfigDir,
// DownloadFirmwareDir and WorkDir are made (or tightened to) mode 0700 and must belong to
// the user; a work folder in the shared temporary folder that does not is replaced by a
// fresh private one.
class AppPaths {
public:
    // The process-wide table, built at the first call from the executable's folder (or the
    // one given to setProgramDir), QDir::homePath() and QDir::tempPath().
    static AppPaths& instance();
    // The folder of id (0 to 9, unchecked), building the process-wide table when needed.
    static QString path(int id);
    // Test seam: the program folder to use instead of the executable's; call before first use.
    static void setProgramDir(const QString& dir);

    // Builds a table from the given base folders and creates its per-user folders.
    AppPaths(const QString& programDir, const QString& homeDir, const QString& tempDir);

    const QString& folder(int id) const { return paths_[id]; }

private:
    QString paths_[PathCount];
};
