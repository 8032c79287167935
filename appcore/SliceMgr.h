#pragma once

#include "appcore/Singleton.h"
#include "engine/SliceParam.h"
#include "scene/interface/Handles.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <vector>

class QImage;

namespace engine {
class Slicer;
}

// The owner of the one slicer. slice runs on the job thread; abort may come from any other.
// Made on the user interface thread (TaskSlice::setParam asks for it) and never destroyed.
class SliceMgr : public QObject, public Singleton<SliceMgr> {
public:
    SliceMgr();

    // Slices the models into outPath with the slicing job's progress function and user as its
    // argument; returns 0 done, 1 aborted, anything else a failure, whose cause errorString
    // then gives (the slicer's message, else the text of the code; empty after 0 and 1).
    // Without a slicer every request fails (-1).
    int slice(const std::vector<graph::MeshId*>& ids, const SliceParam& param,
              const QImage* thumbnail, const QString& outPath, void* user);
    // Stops the running request, which then returns 1.
    void abort();
    QString errorString();

private:
    engine::Slicer* slicer_ = nullptr;
    QMutex lock_; // guards lastError_, written on the job thread and read on any
    QString lastError_;
};
