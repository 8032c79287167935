#pragma once

#include "geometry/GcodePoint.h"

#include <vector>

// One planned move; speeds in mm/s, lengths in mm.
struct PlannerBlock {
    float entrySpeed = 0.0f;    // planned junction speed at the start
    float maxEntrySpeed = 0.0f; // highest junction speed allowed at the start
    float nominalFeedrate = 0.0f;
    float acceleration = 0.0f; // mm/s²
    float distance = 0.0f;
    bool nominalLength = false; // long enough to reach the nominal speed from 0.05 mm/s and back
};

// The trapezoidal speed profile of one block between an entry and an exit speed.
struct SpeedProfile {
    float accelerateUntil = 0.0f; // length from the start at which acceleration ends
    float decelerateAfter = 0.0f; // length from the start at which deceleration begins
    float initialFeedrate = 0.0f;
    float finalFeedrate = 0.0f;

    // Entry and exit speeds are given as factors of the nominal speed.
    SpeedProfile(const PlannerBlock& block, float entryFactor, float exitFactor);
    // Seconds the block takes with this profile.
    float time(const PlannerBlock& block) const;
};

// The look-ahead and timing of planned blocks, run as they arrive. The backward pass changes
// a block's entry speed only when the block cannot reach its highest entry speed on its own,
// and then only from the entry speed of the block after it. So a block that can is a fixed
// point: the blocks before it are settled, timed and dropped when it arrives, and memory
// stays bounded by the longest run of short moves instead of growing with the path.
class PlannerQueue {
public:
    void clear();
    // Appends a block; the first block ever keeps its entry speed.
    void push(const PlannerBlock& block);
    // Seconds of every block pushed, the last one slowing to 0.05 mm/s; empties the queue.
    double finish();

private:
    // Runs the backward pass over the pending blocks, whose last one keeps its entry speed,
    // and times all but that one, which stays as the first pending block.
    void settle();

    std::vector<PlannerBlock> pending_; // the first one's entry speed is final
    double seconds_ = 0.0;
};

// Estimates the time of one extruder's path as the printer's motion planner would run it:
// per-axis speed and acceleration limits, junction speeds from the jerk limits, a backward
// look-ahead pass and a trapezoid per move.
class TimeEstimator {
public:
    // Plans the move from the last point to this one; the first point only sets the start.
    void addMove(const GcodePoint& point);
    // Seconds for the whole path; ends the path (the last move slows to 0.05 mm/s).
    double totalTime() { return queue_.finish(); }

private:
    float previousFeedrate_[4] = {}; // per-axis speeds of the last planned move
    float previousNominalFeedrate_ = 0.0f;
    float position_[3] = {};
    double positionE_ = 0.0;
    bool hasPoint_ = false;
    bool hasBlocks_ = false;
    PlannerQueue queue_;
};
