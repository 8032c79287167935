/*
 * Turns a path of points into planner blocks and sums the time they take under trapezoidal speed
 * profiles. addMove limits the speed and acceleration of a move, derives its highest entry speed
 * from the change of speed against the move before, and pushes the block to the queue. The queue
 * revises entry speeds from the newest block backwards, then times the blocks before the newest
 * one. That one has to wait, because its exit speed is the entry speed of a block still to come,
 * or the final slow speed that finish gives it.
 */
#include "geometry/TimeEstimator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinFeedrate = 0.01f;                          // mm/s
constexpr float kMaxSpeed[4] = {600.0f, 600.0f, 40.0f, 25.0f}; // X, Y, Z, E, mm/s
constexpr float kAcceleration = 5000.0f;                       // mm/s²
constexpr float kMaxAcceleration[4] = {9000.0f, 9000.0f, 100.0f, 10000.0f};
// Jerk here is the jump in speed allowed at a junction, in mm/s.
constexpr float kMaxXYJerk = 20.0f;
constexpr float kMaxZJerk = 0.4f;
constexpr float kMaxEJerk = 5.0f;
constexpr float kMinPreviousNominal = 0.0001f;
constexpr float kMinPlannerSpeed = 0.05f;

// Solves to² = from² + 2·a·length: from 0 to 100 mm/s at 5000 mm/s² takes 10000 / 10000 = 1 mm.
// Slowing down needs a negative a to give a positive length.
float accelerationLength(float from, float to, float a) {
    return a == 0.0f ? 0.0f : (to * to - from * from) / (2.0f * a);
}

// Where to stop accelerating from speed u to still end at speed v within length d.
float intersectionLength(float u, float v, float a, float d) {
    // Both ramps meet at the same peak, u² + 2as = v² + 2a(d - s), solved for s; with u equal to v
    // it is d / 2.
    return a == 0.0f ? 0.0f : (2.0f * a * d - u * u + v * v) / (4.0f * a);
}

// The positive root of d = u·t + a·t²/2, so a must not be zero.
float timeToCover(float d, float u, float a) {
    // Rounding can leave d a hair below zero; the time is then zero, not NaN.
    return (std::sqrt(std::max(0.0f, u * u + 2.0f * a * d)) - u) / a;
}

} // namespace

SpeedProfile::SpeedProfile(const PlannerBlock& block, float entryFactor, float exitFactor) {
    const float initial = block.nominalFeedrate * entryFactor;
    const float final = block.nominalFeedrate * exitFactor;
    const float a = block.acceleration;
    float accelerate = accelerationLength(initial, block.nominalFeedrate, a);
    const float decelerate = accelerationLength(block.nominalFeedrate, final, -a);
    float plateau = block.distance - accelerate - decelerate;
    // Too short to reach the nominal speed, so the plateau goes. With nominal 100, both ends at 0,
    // a = 5000 and 1 mm, each ramp wants 1 mm; they meet at 0.5 instead.
    if (plateau < 0.0f) {
        accelerate = intersectionLength(initial, final, a, block.distance);
        // When the change of speed alone needs more than the block, the meeting point lies outside
        // it: from 100 to 0 within 0.5 mm gives -0.25, which becomes 0.
        accelerate = std::min(std::max(accelerate, 0.0f), block.distance);
        plateau = 0.0f;
    }
    accelerateUntil = accelerate;
    decelerateAfter = accelerate + plateau;
    initialFeedrate = initial;
    finalFeedrate = final;
}

float SpeedProfile::time(const PlannerBlock& block) const {
    // The last stretch is timed as if speeding up from the final speed, which takes as long as
    // slowing down to it.
    return timeToCover(accelerateUntil, initialFeedrate, block.acceleration) +
           (decelerateAfter - accelerateUntil) / block.nominalFeedrate +
           timeToCover(block.distance - decelerateAfter, finalFeedrate, block.acceleration);
}

void TimeEstimator::addMove(const GcodePoint& point) {
    const float target[3] = {point.x, point.y, point.z};
    if (!hasPoint_) {
        std::copy(target, target + 3, position_);
        positionE_ = point.extrusion;
        hasPoint_ = true;
        return;
    }
    float delta[4];
    float absDelta[4];
    for (int n = 0; n < 3; ++n) {
        delta[n] = target[n] - position_[n];
    }
    // From the doubles: a float of a long print's total extrusion would lose short moves.
    delta[3] = static_cast<float>(point.extrusion - positionE_);
    float maxTravel = 0.0f;
    for (int n = 0; n < 4; ++n) {
        absDelta[n] = std::fabs(delta[n]);
        maxTravel = std::max(maxTravel, absDelta[n]);
    }
    // A repeated point adds no block and leaves the previous speeds alone, so the next junction is
    // judged against the last real move.
    if (!(maxTravel > 0.0f)) {
        return;
    }
    float distance = std::sqrt(absDelta[0] * absDelta[0] + absDelta[1] * absDelta[1] +
                               absDelta[2] * absDelta[2]);
    // A move of the extruder alone is measured by its filament length, which also keeps the
    // divisions by distance valid.
    if (distance == 0.0f) {
        distance = absDelta[3];
    }
    if (!std::isfinite(distance)) {
        return; // coordinates far beyond any printer; nothing sensible to plan
    }

    PlannerBlock block;
    // Feed comes per minute: 3000 becomes 50 mm/s. The floor keeps later divisions by the speed
    // away from zero.
    const float feedrate = std::max(point.feed / 60.0f, kMinFeedrate);
    block.nominalFeedrate = feedrate;
    block.distance = distance;

    float speed[4];
    // The tightest axis slows all four alike, which keeps the direction: Z at 80 against a limit
    // of 40 gives 0.5.
    float factor = 1.0f;
    for (int n = 0; n < 4; ++n) {
        speed[n] = delta[n] * feedrate / distance;
        // An extrusion far beyond any printer over a short move: nothing sensible to plan.
        if (!std::isfinite(speed[n])) {
            return;
        }
        if (std::fabs(speed[n]) > kMaxSpeed[n]) {
            factor = std::min(factor, kMaxSpeed[n] / std::fabs(speed[n]));
        }
    }
    if (factor < 1.0f) {
        for (float& s : speed) {
            s *= factor;
        }
        // Never so slow that the planner's divisions by it leave the numbers.
        block.nominalFeedrate = std::max(block.nominalFeedrate * factor, kMinFeedrate);
    }

    block.acceleration = kAcceleration;
    // Each axis gets its share of the acceleration by its part of the distance. A pure Z move
    // would put 5000 on Z, over its 100, so the block gets 100.
    for (int n = 0; n < 4; ++n) {
        if (block.acceleration * absDelta[n] / distance > kMaxAcceleration[n]) {
            block.acceleration = kMaxAcceleration[n];
        }
    }

    // The path's first block enters at no more than half the jerk limits; later blocks replace
    // this value below.
    float vmax = kMaxXYJerk / 2.0f;
    if (std::fabs(speed[2]) > kMaxZJerk / 2.0f) {
        vmax = kMaxZJerk / 2.0f;
    }
    if (std::fabs(speed[3]) > kMaxEJerk / 2.0f) {
        vmax = std::min(vmax, kMaxEJerk / 2.0f);
    }
    vmax = std::min(vmax, block.nominalFeedrate);

    // The excess over a jerk limit scales the junction speed. A right-angle corner at 100 mm/s
    // jumps by about 141 in XY, so the factor is 20 / 141 and the entry speed about 14 mm/s.
    if (hasBlocks_ && previousNominalFeedrate_ > kMinPreviousNominal) {
        const float dx = speed[0] - previousFeedrate_[0];
        const float dy = speed[1] - previousFeedrate_[1];
        const float xyJerk = std::sqrt(dx * dx + dy * dy);
        float jerkFactor = 1.0f;
        if (xyJerk > kMaxXYJerk) {
            jerkFactor = kMaxXYJerk / xyJerk;
        }
        const float zJerk = std::fabs(speed[2] - previousFeedrate_[2]);
        if (zJerk > kMaxZJerk) {
            jerkFactor = std::min(jerkFactor, kMaxZJerk / zJerk);
        }
        const float eJerk = std::fabs(speed[3] - previousFeedrate_[3]);
        if (eJerk > kMaxEJerk) {
            jerkFactor = std::min(jerkFactor, kMaxEJerk / eJerk);
        }
        vmax = std::min(previousNominalFeedrate_, block.nominalFeedrate * jerkFactor);
    }

    block.maxEntrySpeed = vmax;
    // The highest speed from which this block can still slow to kMinPlannerSpeed within its own
    // length, so the entry speed is attainable whatever follows.
    const float vAllowable =
        std::sqrt(kMinPlannerSpeed * kMinPlannerSpeed + 2.0f * block.acceleration * distance);
    block.entrySpeed = std::min(vmax, vAllowable);
    block.nominalLength = block.nominalFeedrate <= vAllowable;

    // These are the speeds after limiting, which the next junction is compared with.
    std::copy(speed, speed + 4, previousFeedrate_);
    previousNominalFeedrate_ = block.nominalFeedrate;
    std::copy(target, target + 3, position_);
    positionE_ = point.extrusion;
    hasBlocks_ = true;

    queue_.push(block);
}

void PlannerQueue::clear() {
    pending_.clear();
    seconds_ = 0.0;
}

void PlannerQueue::push(const PlannerBlock& block) {
    pending_.push_back(block);
    // A block that reaches its highest entry speed by itself is never changed by the
    // look-ahead, so everything before it can be settled now.
    if (pending_.size() > 1 && block.entrySpeed == block.maxEntrySpeed) {
        settle();
    }
}

void PlannerQueue::settle() {
    const std::size_t count = pending_.size();
    // Runs from the last block but one down to index 1. Block 0 is left out because blocks timed
    // earlier already ended at its entry speed. The queue must not be empty, or count - 1 would
    // wrap.
    for (std::size_t k = count - 1; k-- > 1;) {
        PlannerBlock& current = pending_[k];
        const PlannerBlock& next = pending_[k + 1];
        if (current.entrySpeed == current.maxEntrySpeed) {
            continue;
        }
        // Otherwise the entry is the highest speed that can drop to the next block's entry within
        // this length: with next at 10, a = 5000 and 0.1 mm, √(100 + 1000) is about 33.
        if (!current.nominalLength && current.maxEntrySpeed > next.entrySpeed) {
            current.entrySpeed = std::min(
                current.maxEntrySpeed, std::sqrt(next.entrySpeed * next.entrySpeed +
                                                 2.0f * current.acceleration * current.distance));
        } else {
            current.entrySpeed = current.maxEntrySpeed;
        }
    }
    // Needs the finished backward pass, since each block's exit speed is the entry speed of the
    // next.
    for (std::size_t k = 0; k + 1 < count; ++k) {
        const PlannerBlock& block = pending_[k];
        const SpeedProfile profile(block, block.entrySpeed / block.nominalFeedrate,
                                   pending_[k + 1].entrySpeed / block.nominalFeedrate);
        seconds_ += profile.time(block);
    }
    pending_.front() = pending_.back();
    pending_.resize(1);
}

double PlannerQueue::finish() {
    // settle keeps one block, so an empty queue means nothing was pushed since the last clear and
    // the sum is zero.
    if (pending_.empty()) {
        return seconds_;
    }
    settle();
    const PlannerBlock& last = pending_.front();
    const SpeedProfile profile(last, last.entrySpeed / last.nominalFeedrate,
                               kMinPlannerSpeed / last.nominalFeedrate);
    const double total = seconds_ + profile.time(last);
    clear();
    return total;
}
