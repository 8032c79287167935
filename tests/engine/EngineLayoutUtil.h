#pragma once

// What each engine, by its number (0 Skeinforge, 1 Slic3r, 2 rududoze), declares about how its
// program lays out a print.

#include "engine/S3rEngine.h"
#include "engine/SkfEngine.h"
#include "engine/SliceParam.h"
#include "engine/SlicePlanes.h"
#include "engine/ZkEngine.h"

// What get reads from a back-end of engine number.
template <class Get> auto ofEngine(int number, const Get& get) {
    if (number == 0)
        return get(engine::SkfEngine());
    if (number == 1)
        return get(engine::S3rEngine());
    return get(engine::ZkEngine());
}

// How far engine number's raft lifts the models.
inline float raftLiftOf(int number, const SliceParam& param) {
    return ofEngine(number, [&](const auto& e) { return e.raftLift(&param); });
}

// The top of engine number's raft.
inline float raftSurfaceOf(int number, const SliceParam& param) {
    return ofEngine(number, [&](const auto& e) { return e.raftSurface(&param); });
}

// Where engine number cuts the layers of a job on both extruders.
inline SlicePlanes cutsOf(int number, const SliceParam& param) {
    return ofEngine(number, [&](const auto& e) { return e.cuts(&param); });
}
