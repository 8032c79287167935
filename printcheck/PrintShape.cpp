/*
 * Finds the layer where the models begin, by the known height over the raft or else by its least
 * lift.
 */
#include "printcheck/PrintShape.h"

#include <algorithm>

long modelsFirstLayer(const PrintLayers& print, const PrintShape& s) {
    const long lowest = print.heights().front();
    if (!s.raft)
        return lowest;
    if (s.modelsOnRaft > 0) {
        const long planned = PrintLayers::key(s.modelsOnRaft);
        const auto at =
            std::lower_bound(print.heights().begin(), print.heights().end(), planned - 5);
        return at != print.heights().end() && *at <= planned + 5 ? *at : planned;
    }
    // With a lowest layer of 30 and a lift of 1 mm the search starts at 125, so a layer at 130 is
    // found.
    const long lifted = lowest + PrintLayers::key(s.raftLift) - 5;
    const auto at = std::lower_bound(print.heights().begin(), print.heights().end(), lifted);
    return at == print.heights().end() ? lowest : *at;
}
