/*
 * Finds the height at which the models' own first layer was printed, above the raft if there is
 * one.
 */
#include "engine/PrintShape.h"

#include <algorithm>

long modelsFirstLayer(const PrintLayers& print, const PrintShape& s) {
    // The print must have at least one height.
    const long lowest = print.heights().front();
    if (!s.raft)
        return lowest;
    // The 5 taken off accepts a layer up to 0.05 mm low.
    const long lifted = (s.modelsOnRaft > 0 ? PrintLayers::key(s.modelsOnRaft)
                                            : lowest + PrintLayers::key(s.raftLift)) -
                        5;
    const auto at = std::lower_bound(print.heights().begin(), print.heights().end(), lifted);
    return at == print.heights().end() ? lowest : *at;
}
