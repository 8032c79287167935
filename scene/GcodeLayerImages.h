#pragma once

#include "geometry/Vec3.h"

#include <QOpenGLFramebufferObject>
#include <QPointer>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QOpenGLContext;

// Pictures (colour and depth) of the G-code preview's lower layers drawn on a cleared frame,
// kept in frame buffers with the current one's samples over the part of it that the preview
// covers: the picture of the first k
// blocks of layers for k = 1, 2, ... So a frame that shows the first n layers copies the
// picture of the blocks below n and draws only the layers above it, instead of every layer;
// stepping through the layers then costs a copy and at most a block of layers per frame. The
// pictures hold while the view, the viewport, the light, the clear colour, the colours, the
// draw mode and the visible counts of their layers stay the same.
//
// The pictures belong to the context in which they were made; with another context current, or
// when a copy fails, the caller draws every layer itself.
class GcodeLayerImages {
public:
    // Draws the layers first to last - 1 of the preview (first to last in the model's order).
    using DrawLayers = std::function<void(std::size_t first, std::size_t last)>;

    static constexpr std::size_t kDefaultBudget = std::size_t(256) * 1024 * 1024;

    explicit GcodeLayerImages(std::size_t budgetBytes = kDefaultBudget) : budget_(budgetBytes) {}
    // Frame buffers given up without their context current wait in its group until one of its
    // contexts is made current.
    ~GcodeLayerImages() = default;
    GcodeLayerImages(const GcodeLayerImages&) = delete;
    GcodeLayerImages& operator=(const GcodeLayerImages&) = delete;

    // Draws the first count layers of a preview on the current frame, which holds nothing but
    // its clear, through drawLayers. visible holds each layer's visible count, look the rest of
    // what the layers' look depends on (draw mode, colours). False when nothing was drawn, the
    // pictures not being usable here: the caller then draws the layers itself.
    // low and high bound every layer's geometry: only the part of the frame they cover is
    // copied.
    bool draw(std::size_t count, const std::vector<int>& visible, const std::vector<float>& look,
              const Vec3& low, const Vec3& high, const DrawLayers& drawLayers);
    // Gives up every picture.
    void clear();

    // Pictures held now.
    std::size_t images() const;
    // Copies from pictures so far.
    long long copies() const { return copies_; }

private:
    struct Key {
        std::array<float, 16> modelview{};
        std::array<float, 16> projection{};
        std::array<int, 4> viewport{};
        std::array<float, 4> clear{};
        std::array<float, 20> light{};
        int samples = 0;
        bool operator==(const Key& other) const;
    };
    struct Image {
        std::unique_ptr<QOpenGLFramebufferObject> fbo;
        unsigned long long layersState = 0; // of the layers it shows
    };

    static Key currentKey();
    // Layers of one block for a preview of layerCount layers; 0 when none are kept.
    std::size_t blockSize(std::size_t layerCount) const;
    // The window rectangle (x0, y0, x1, y1) in which the box low..high shows, within the
    // viewport.
    static std::array<int, 4> region(const Key& key, const Vec3& low, const Vec3& high);
    // Copies the frame buffer read from into the one drawn to, colour and depth, over the
    // region; false on an OpenGL error.
    bool copy(unsigned from, unsigned to) const;
    // Makes the image of the current frame; false when that cannot be done here.
    bool capture(Image& image, unsigned drawn);

    std::size_t budget_;
    QPointer<QOpenGLContext> context_;
    Key key_;
    std::array<int, 4> region_{};
    std::vector<float> look_;
    std::size_t layerCount_ = 0;
    std::vector<Image> images_; // images_[k] shows blocks 0 to k
    int attachment_ = -1;       // the depth attachment that copies work with; -2 when none does
    long long copies_ = 0;
};
