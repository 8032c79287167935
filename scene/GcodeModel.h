#pragma once

#include "geometry/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct GcodePoint;
class GcodeLayerCache;
class GcodeLayerImages;
class GcodeStats;

// One move between two consecutive points of a layer, 32 bytes with no heap storage. The box
// that shows an extrusion (eight corners, four faces) is derived from the ends, the width and
// the layer's height when it is drawn instead of being stored, so that the preview of a
// 100 MB file stays compact.
struct GcodeSegment {
    enum Kind : std::uint8_t { Extrusion = 0, Travel = 1 };

    Vec3 start;
    Vec3 end;
    float width = 0.0f; // of an extrusion's box, millimetres; 0 for a travel move
    std::uint8_t kind = Travel;
    std::uint8_t extruderCode = 2;

    bool isExtrusion() const { return kind == Extrusion; }

    // The segment of the move from a to b in a layer h thick; false (no segment) when the
    // move is not longer than 0.001 mm.
    static bool build(const GcodePoint& a, const GcodePoint& b, float h, GcodeSegment* out);
    // The box around the move, extended 0.2 mm beyond both ends and hanging h below the
    // path: its corners and the normals of its four faces (-side, bottom, side, top).
    void buildBox(float h, Vec3 corners[8], Vec3 normals[4]) const;
};

// The moves of one layer of the path, in path order.
class GcodeLayer {
public:
    explicit GcodeLayer(float height = 0.0f) : height_(height) {}

    // Builds the segments of consecutive pairs of the count points; all of them are visible.
    void fill(const GcodePoint* points, std::size_t count);
    // The same, appended after the segments the layer has; all of them are visible.
    void append(const GcodePoint* points, std::size_t count);
    // No segments: travel only, none visible.
    void clear();
    // Gives back the room that building left unused.
    void shrink();
    // 0 for n < 0, n + 1 while n is below the segment count, else the segment count.
    void setVisibleCount(int n);
    // Appends copies of the other layer's segments; travel only while both were.
    void appendSegments(const GcodeLayer& other);

    bool travelOnly() const { return travelOnly_ != 0; }
    float height() const { return height_; }
    int visibleCount() const { return visibleCount_; }
    int segmentCount() const { return static_cast<int>(segments_.size()); }
    const std::vector<GcodeSegment>& segments() const { return segments_; }

private:
    std::vector<GcodeSegment> segments_;
    float height_;
    int visibleCount_ = 0;
    std::uint8_t travelOnly_ = 1;
};

// The G-code preview: the path of a G-code or ".gx" file cut into layers by height, with its
// print time and material. Built once (on the task thread), then only its current layer, draw
// mode and the layers' visible counts change. Drawing keeps each layer's geometry in OpenGL
// buffers (GcodeLayerCache) of the context group it is drawn in; it may still be deleted on
// any thread, which leaves the buffers to the next preview frame drawn in that group. Who owns
// it: the graph::GcodeId that a load returns, until the scene takes it
// over (SceneManager::setGcodeModel); then the Scene, which deletes it when its preview is
// cleared or replaced.
class GcodeModel {
public:
    enum DrawMode { Lines = 0, Solid = 1 };

    explicit GcodeModel(const std::string& path);
    ~GcodeModel();
    GcodeModel(const GcodeModel&) = delete;
    GcodeModel& operator=(const GcodeModel&) = delete;

    // Builds the layers and the statistics: estimated from the points, or the given time
    // (minutes) and materials (metres) of extruder codes 2 and 1. 0, or -1 when memory ran
    // out (the model is then left empty).
    int build(const std::vector<GcodePoint>& points, bool estimate, float time, float material2,
              float material1);

    // Draws the layers below the current layer; needs a current OpenGL context. A frame that
    // changes neither the view, the layers drawn, their visible counts nor the draw mode draws
    // from what the frame before built.
    void draw() const;
    // The same on a frame that holds nothing but its clear: the lower layers then come from
    // pictures kept of them (GcodeLayerImages) where the frame allows it.
    void drawOnClearedFrame() const;
    // Draws the first segments of one layer alone (see GcodeLayer::setVisibleCount).
    void drawLayerPart(int layer, int count);

    // Number of layers drawn from the bottom, clamped to 0 .. layer count.
    void setCurrentLayer(int n);
    int currentLayer() const { return currentLayer_; }
    void setDrawMode(const int& mode) { drawMode_ = mode; }
    int drawMode() const { return drawMode_; }

    float printTime() const;
    float material(const int& extruderCode) const;
    // Segments in layers 0 to n-1; -1 or n beyond the layer count counts all, other negative
    // n none.
    long long segmentCount(int n) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    const std::vector<GcodeLayer>& layers() const { return layers_; }
    const std::string& path() const { return path_; }
    const GcodeStats* stats() const { return stats_.get(); }

    // Gives up the buffers drawing built (with their context current, or they wait for the next
    // frame in their context group) and keeps at most the bytes in buffers from now on; layers
    // beyond are drawn without.
    void setCacheBudget(std::size_t bytes);
    // Keeps at most the bytes in pictures of lower layers; 0 keeps none.
    void setImageBudget(std::size_t bytes);
    // Pictures of lower layers held, and frames that started from one so far.
    std::size_t imageCount() const;
    long long imageCopies() const;
    // Bytes held in buffers, and buffers built so far.
    std::size_t cachedBytes() const;
    long long cacheBuilds() const;

private:
    void buildLayers(const std::vector<GcodePoint>& points);
    void drawLayers(std::size_t first, std::size_t last) const;

    std::string path_;
    int drawMode_ = Solid;
    int currentLayer_ = 0;
    std::unique_ptr<GcodeStats> stats_;
    std::vector<GcodeLayer> layers_;
    std::unique_ptr<GcodeLayerCache> cache_;
    std::unique_ptr<GcodeLayerImages> images_;
    // Bounds of every layer's geometry; empty (low above high) while there is none.
    Vec3 low_{1.0f};
    Vec3 high_{-1.0f};
};
