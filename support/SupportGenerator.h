#pragma once

#include "geometry/Progress.h"
#include "geometry/Vec3.h"
#include "scene/interface/SupportParam.h"
#include "support/SmallPartSupport.h"
#include "support/SupportPath.h"

#include <QElapsedTimer>
#include <QSharedPointer>
#include <atomic>
#include <string>
#include <vector>

class FaceModel;
class SupportNode;

// The one door to automatic supports: slices the models into support layers, lays out the
// contact points under their overhangs, plans the trees of columns and turns them into
// SupportNode trees drawn from the column templates. Also places the support editor's single
// hand-drawn column. Made on the caller's stack for one call; two calls must never run at
// once (the slice data and the templates are process-wide and not locked).
class SupportGenerator {
public:
    // How long one phase of the last generation took.
    struct PhaseTime {
        std::string label;
        double seconds;
    };

    // What generateSupport returns when the abort flag stopped it.
    static constexpr int kAborted = 1;

    SupportGenerator();

    // A flag that another thread may set to stop generateSupport; null for none. It is
    // looked at between the phases and throughout the path planning. The flag must outlive
    // the calls.
    void setAbortFlag(const std::atomic<bool>* flag) { abortFlag_ = flag; }

    // Appends the roots of the models' new support trees to out (each root's owner is the
    // model it supports; the caller attaches them). Progress runs from 0 to 100: slicing to
    // 10, layout to 20, planning to 95. 0 on success, also for no models; -1 when the
    // parameters are unusable or a phase failed, kAborted when the abort flag was set; on
    // either, out is as it was and no column is left half built.
    int generateSupport(const std::vector<QSharedPointer<FaceModel>>& models,
                        const SupportParam* param, std::vector<QSharedPointer<SupportNode>>* out,
                        ProgressCallback callback, void* user);

    // A straight column from top to bottom (millimetres, scene coordinates) under model, or
    // null when none may stand there: too short for a tip and a foot, leaning more than the
    // overhang angle, or too close to the model. topOnModel and bottomFlag tell whether the
    // upper end lies on the model and whether the lower end stands on the model or the
    // platform (rather than on another column).
    QSharedPointer<SupportNode> generateSingleSupport(const QSharedPointer<FaceModel>& model,
                                                      const Vec3& top, const Vec3& bottom,
                                                      bool topOnModel, bool bottomFlag,
                                                      const SupportParam* param);

    // Prints "label : Nms" with the time since the last line and starts timing anew.
    void printTime(const std::string& label);
    const std::vector<PhaseTime>& phaseTimes() const { return phases_; }

    // Turns planned trees into column trees; throws when the column templates cannot be made.
    void buildSupportNodes(const std::vector<PathNodePtr>& roots, const SupportParam* param,
                           std::vector<QSharedPointer<SupportNode>>* out);
    // One planned column as a built SupportNode hanging from parent (null for a root); null
    // for a column of fewer than two points.
    QSharedPointer<SupportNode> convertPathNode(const PathNodePtr& node,
                                                const QSharedPointer<SupportNode>& parent,
                                                const SupportParam* param);

    // A flat column per pad, appended to out as a root of its own.
    void appendPads(const std::vector<SmallPartSupport::Pad>& pads, const SupportParam* param,
                    std::vector<QSharedPointer<SupportNode>>* out);

private:
    bool aborted() const { return abortFlag_ && abortFlag_->load(); }
    // Logs the abort; kAborted.
    int abortGeneration();

    QElapsedTimer timer_;
    const std::atomic<bool>* abortFlag_ = nullptr;
    std::vector<PhaseTime> phases_;
};

// Whether the parameters describe columns that can be planned and drawn: a positive layer
// height and diameters, an overhang angle strictly between 0 and 90 degrees, at least three
// facets, and tip and base layer counts that are not negative.
bool isUsableSupportParam(const SupportParam& param);
