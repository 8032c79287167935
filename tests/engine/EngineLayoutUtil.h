#pragma once

// What each engine, by its number (0 Skeinforge, 1 Slic3r, 2 rududoze), declares about how its
// program lays out a print.

#include "engine/S3rEngine.h"
#include "engine/SkfEngine.h"
#include "engine/SliceParam.h"
#include "engine/SlicePlanes.h"
#include "engine/ZkEngine.h"

// How far engine number's raft lifts the models.
inline float raftLiftOf(int number, const SliceParam& param) {
    if (number == 0)
        return engine::SkfEngine().raftLift(&param);
    if (number == 1)
        return engine::S3rEngine().raftLift(&param);
    return engine::ZkEngine().raftLift(&param);
}

// The top of engine number's raft.
inline float raftSurfaceOf(int number, const SliceParam& param) {
    if (number == 0)
        return engine::SkfEngine().raftSurface(&param);
    if (number == 1)
        return engine::S3rEngine().raftSurface(&param);
    return engine::ZkEngine().raftSurface(&param);
}

// Where engine number cuts the layers of a job on both extruders.
inline SlicePlanes cutsOf(int number, const SliceParam& param) {
    if (number == 0)
        return engine::SkfEngine().cuts(&param);
    if (number == 1)
        return engine::S3rEngine().cuts(&param);
    return engine::ZkEngine().cuts(&param);
}
