#pragma once

#include "scene/GcodeGeometry.h"

#include <QPointer>
#include <cstddef>
#include <vector>

class GcodeLayer;
class QOpenGLContextGroup;

// The G-code preview's geometry kept in OpenGL buffer objects: for each layer and extruder
// code, the vertices that GcodeGeometry gives, built when the layer is first drawn and drawn
// from the buffer while the geometry (draw mode, order and, for solid drawing, the viewer) and
// the layer's visible count stay the same. So a frame that changes none of them does no work
// per segment. The buffers take at most a byte budget; a layer that does not fit is left to
// the caller, who draws it without a buffer.
//
// The buffers live in the context group that was current when they were built. They are
// deleted where that group is current: at once, or by the next frame drawn in the group when
// the cache is dropped or rebuilt elsewhere (the group's teardown frees what is left).
class GcodeLayerCache {
public:
    static constexpr std::size_t kDefaultBudget = std::size_t(256) * 1024 * 1024;

    explicit GcodeLayerCache(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}
    ~GcodeLayerCache();
    GcodeLayerCache(const GcodeLayerCache&) = delete;
    GcodeLayerCache& operator=(const GcodeLayerCache&) = delete;

    // Starts a frame of a model with layerCount layers drawn with the geometry: drops the
    // buffers that another geometry, another context group or another layer count made.
    // Needs a current OpenGL context to use buffers at all.
    void beginFrame(const GcodeGeometry& geometry, std::size_t layerCount);
    // Draws the extrusions of the extruder code in the layer (number index of the layers
    // first to last that the frame draws) from its buffer, building the buffer first when it
    // is stale. False when the layer does not fit in the budget or no buffer can be made: the
    // caller then draws it.
    bool draw(const GcodeLayer& layer, std::size_t index, int code, std::size_t first,
              std::size_t last);
    // Gives up every buffer (to be deleted where their group is current).
    void clear();

    std::size_t budget() const { return budget_; }
    // Bytes held in buffers now.
    std::size_t bytes() const { return bytes_; }
    // Buffers built so far.
    long long builds() const { return builds_; }

private:
    struct Entry {
        unsigned buffer = 0;
        std::size_t vertices = 0;
        std::size_t bytes = 0;
        int visibleCount = -1; // that the buffer was built for; -1 when none was
        bool tooLarge = false; // the visible count did not fit in the budget
    };

    Entry& entry(std::size_t index, int code) { return entries_[2 * index + (code == 1 ? 0 : 1)]; }
    // Builds the entry's buffer; false when it does not fit.
    bool build(Entry& entry, const GcodeLayer& layer, int code);
    // Gives up the entry's buffer.
    void release(Entry& entry);
    // Gives up the buffers of layers outside first to last; whether any went.
    bool releaseOutside(std::size_t first, std::size_t last);

    std::size_t budget_;
    std::size_t bytes_ = 0;
    long long builds_ = 0;
    GcodeGeometry geometry_{false, ViewerPosition::unknown(), false};
    QPointer<QOpenGLContextGroup> group_;
    bool haveGroup_ = false;
    std::vector<Entry> entries_;
    std::vector<float> scratch_;
};
