#pragma once

#include "appcore/TaskBase.h"

#include <atomic>

// Generates supports for every model of the scene with the built-in parameters, in support
// editing only; outside it nothing happens and the job still finishes. The generation runs on
// the job thread and its command reaches the edit history on the user interface thread, before
// the job's taskFinished does. abort stops the generation: then nothing changes, no undo step
// is made and the job ends aborted.
class TaskGenSupport : public TaskBase {
    Q_OBJECT

public:
    QString title() const override;
    bool usesScene() const override { return true; }
    bool canAbort() const override;
    void abort() override;
    void run() override;

    // The generator's progress function; user is the job (null: nothing is reported).
    static void reportProgress(int percent, void* user);

private:
    std::atomic<bool> stop_{false};
};
