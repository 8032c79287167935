#pragma once

#include "geometry/Vec3.h"
#include "scene/interface/SupportParam.h"
#include "support/SupportPath.h"
#include "support/VerticalProbe.h"

#include <QSharedPointer>
#include <tuple>
#include <vector>

class FaceModel;

// What the planned columns leave uncarried in print. Where a part lies too close over a model
// for a column, nothing stands in the gap; the programs lay the part's first layer over the
// model's last one across two or three empty layers, which only a bridge over a whole top
// spans: a part the program does not bridge, too small for it or on Skeinforge, falls. So where a
// contact lies so close over a model that the planner gave it no column, a pad, a flat pillar as
// wide as a column, stands on the model up to a little less than a layer under the part: the layer
// the programs cut under the part's first empty one lies in it. None is laid where its disc would
// meet a model, nor over another pad.
class SmallPartSupport {
public:
    struct Pad {
        Vec3 top;
        Vec3 bottom;
        QSharedPointer<FaceModel> model;
    };

    // The probe must outlive the object.
    SmallPartSupport(const SupportParam& param, const VerticalProbe& probe);

    // Decides the pads from the layout's contacts and the planned trees.
    void plan(const std::vector<SupportPath>& contacts, const std::vector<PathNodePtr>& roots);
    const std::vector<Pad>& pads() const { return pads_; }

private:
    using Key = std::tuple<int64_t, int64_t, int32_t>;
    static Key keyOf(const PathPoint& p) { return Key(p.x, p.y, p.layer); }
    // The free stretch over the whole disc a pillar wide around the contact, mm: the highest
    // ground under it and the lowest model over it; false where the disc meets a model at
    // the height just under the contact.
    bool freeDisc(const PathPoint& contact, double* ground, double* ceiling) const;
    // Whether a disc a pillar wide around (x, y), mm, meets one of those laid so far.
    bool nearLaid(double x, double y) const;

    SupportParam param_;
    const VerticalProbe& probe_;
    std::vector<Pad> pads_;
    std::vector<std::pair<double, double>> laid_;
};
