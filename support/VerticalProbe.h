#pragma once

#include <QSharedPointer>
#include <cstdint>
#include <unordered_map>
#include <vector>

class FaceModel;

// Where vertical lines run through the placed models: the faces of their meshes in world
// millimetres, found by an xy grid. A line enters a model through a face turned down and
// leaves it through one turned up; the models are one solid where they overlap.
class VerticalProbe {
public:
    explicit VerticalProbe(const std::vector<QSharedPointer<FaceModel>>& models);

    // The free stretch of the vertical line through (x, y) around the height z, mm: below is
    // the top of what lies under z (0, the plate, for nothing), above the bottom of what lies
    // over it (a very large height for nothing). False when z lies inside a model.
    bool freeSpan(double x, double y, double z, double* below, double* above) const;

private:
    struct Face {
        double x[3];
        double y[3];
        double z[3];
        // +1 for a face turned down (the line enters), -1 for one turned up.
        int enters;
    };
    int64_t cellKey(int64_t col, int64_t row) const;

    std::vector<Face> faces_;
    std::unordered_map<int64_t, std::vector<uint32_t>> cells_;
};
