#pragma once

#include <QMetaType>
#include <QString>

// A job's failure; travels by value in queued signals under the meta-type name "TaskError".
struct TaskError {
    enum Code {
        // The job's run threw something that is not a standard exception.
        UnknownException = 1,
        // The job's run threw a standard exception other than std::bad_alloc; its what().
        StdException = 2,
        // The job's run threw std::bad_alloc or a class derived from it.
        OutOfMemory = 3,
        LoadFailed = 4,
        SaveFailed = 5,
        ExecFailed = 6,
        FirmwareFailed = 7,
    };

    int code = 0;
    // The text shown to the user.
    QString message;
};

Q_DECLARE_METATYPE(TaskError)
