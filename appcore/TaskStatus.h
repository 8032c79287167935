#pragma once

#include <QMetaType>
#include <QString>

// A job's progress as the status bar shows it; travels by value in queued signals under the
// meta-type name "TaskStatus".
struct TaskStatus {
    // Percent done, 0 to 100.
    int progress = 0;
    // The job's title, for some jobs followed by the file name or the transfer speed.
    QString text;
};

Q_DECLARE_METATYPE(TaskStatus)
