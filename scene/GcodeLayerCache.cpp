/*
 * Keeps each layer's vertices in OpenGL buffers, two entries per layer, so that an unchanged layer
 * is redrawn without going through its segments. beginFrame must come before the draws of a frame:
 * it empties the cache when something the buffers depend on has changed, and sizes the entries
 * that draw looks up. draw rebuilds a stale entry through build, and tries once more if
 * releaseOutside could free room. Finished buffers leave through release, which deletes them or
 * parks them in a list shared by all caches until a frame runs in their context group.
 */
#include "scene/GcodeLayerCache.h"

#include "scene/GcodeModel.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <algorithm>
#include <mutex>
#include <new>
#include <utility>

namespace {

// Floats of building room kept between builds.
constexpr std::size_t kScratchKeep = std::size_t(1) << 20;

// Buffers given up where their context group was not current, waiting for a frame in it.
struct Orphans {
    std::mutex lock;
    std::vector<std::pair<QPointer<QOpenGLContextGroup>, GLuint>> buffers;
};

Orphans& orphans() {
    static Orphans instance;
    return instance;
}

QOpenGLContextGroup* currentGroup() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->shareGroup() : nullptr;
}

// Deletes the buffer now when its group is current, else leaves it to the next frame there.
void deleteBuffer(const QPointer<QOpenGLContextGroup>& group, GLuint buffer) {
    // A group that has been destroyed took its buffers with it, so there is nothing left to
    // delete.
    if (buffer == 0 || group.isNull())
        return;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context && context->shareGroup() == group.data()) {
        context->functions()->glDeleteBuffers(1, &buffer);
        return;
    }
    Orphans& o = orphans();
    std::lock_guard<std::mutex> guard(o.lock);
    o.buffers.emplace_back(group, buffer);
}

// Deletes the orphans of the current group and forgets those whose group has gone.
void deleteOrphans(QOpenGLContext* context) {
    Orphans& o = orphans();
    std::lock_guard<std::mutex> guard(o.lock);
    // Entries that must wait are moved down to keep, and the tail is erased after the loop.
    auto keep = o.buffers.begin();
    for (auto& orphan : o.buffers) {
        if (orphan.first.isNull())
            continue;
        if (orphan.first.data() == context->shareGroup()) {
            context->functions()->glDeleteBuffers(1, &orphan.second);
            continue;
        }
        *keep++ = std::move(orphan);
    }
    o.buffers.erase(keep, o.buffers.end());
}

} // namespace

GcodeLayerCache::~GcodeLayerCache() {
    clear();
}

void GcodeLayerCache::clear() {
    for (Entry& e : entries_)
        release(e);
    entries_.clear();
    bytes_ = 0;
}

void GcodeLayerCache::release(Entry& entry) {
    // group_ must still be the group that made the buffer, which is why beginFrame clears before
    // it stores the new group.
    deleteBuffer(group_, entry.buffer);
    bytes_ -= entry.bytes;
    entry = Entry();
}

void GcodeLayerCache::beginFrame(const GcodeGeometry& geometry, std::size_t layerCount) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context)
        deleteOrphans(context);
    QOpenGLContextGroup* group = context ? context->shareGroup() : nullptr;
    // group_ turns null by itself when its group is destroyed; haveGroup_ still tells that entries
    // were made, so they are dropped even if no context is current now.
    if (!geometry.sameAs(geometry_) || group != group_.data() || haveGroup_ != (group != nullptr) ||
        entries_.size() != 2 * layerCount)
        clear();
    geometry_ = geometry;
    group_ = group;
    haveGroup_ = group != nullptr;
    if (haveGroup_)
        entries_.resize(2 * layerCount);
}

bool GcodeLayerCache::draw(const GcodeLayer& layer, std::size_t index, int code, std::size_t first,
                           std::size_t last) {
    if (!haveGroup_ || group_.isNull() || group_.data() != currentGroup() ||
        2 * index + 1 >= entries_.size())
        return false;
    Entry& e = entry(index, code);
    if (e.visibleCount != layer.visibleCount()) {
        release(e);
        if (!build(e, layer, code) && releaseOutside(first, last))
            build(e, layer, code);
        // Stored after a failed build too: a layer that did not fit is then refused at once, not
        // built again every frame, until its count changes or its entry is cleared.
        e.visibleCount = layer.visibleCount();
    }
    if (e.tooLarge)
        return false;
    if (e.vertices == 0)
        return true;
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glBindBuffer(GL_ARRAY_BUFFER, e.buffer);
    // With a buffer bound, the null pointer means offset 0 in it.
    geometry_.draw(nullptr, e.vertices);
    // Left bound, it would turn the memory pointers of later vertex arrays into offsets.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

bool GcodeLayerCache::build(Entry& e, const GcodeLayer& layer, int code) {
    e.tooLarge = true;
    // The min keeps the unsigned difference from wrapping. With 1000 bytes left there is room for
    // 250 floats: two solid segments of 96 floats, not three.
    const std::size_t room = (budget_ - std::min(budget_, bytes_)) / sizeof(float);
    scratch_.clear();
    try {
        if (!geometry_.appendLayer(layer, code, scratch_, room))
            return false;
    } catch (const std::bad_alloc&) {
        std::vector<float>().swap(scratch_);
        return false;
    }
    const std::size_t bytes = scratch_.size() * sizeof(float);
    e.tooLarge = false;
    e.vertices = scratch_.size() / static_cast<std::size_t>(geometry_.floatsPerVertex());
    ++builds_;
    if (bytes > 0) {
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        // Drains older errors so that the check after the upload sees only its own; bounded, as
        // glGetError may keep reporting one.
        for (int k = 0; k < 8 && gl->glGetError() != GL_NO_ERROR; ++k) {
        }
        GLuint buffer = 0;
        gl->glGenBuffers(1, &buffer);
        gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
        gl->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), scratch_.data(),
                         GL_STATIC_DRAW);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        if (buffer == 0 || gl->glGetError() != GL_NO_ERROR) {
            if (buffer != 0)
                gl->glDeleteBuffers(1, &buffer);
            e = Entry();
            e.tooLarge = true;
        } else {
            e.buffer = buffer;
            e.bytes = bytes;
            bytes_ += bytes;
        }
    }
    // The largest layer's vertices need not stay in memory beside its buffer.
    if (scratch_.capacity() > kScratchKeep)
        std::vector<float>().swap(scratch_);
    return !e.tooLarge;
}

bool GcodeLayerCache::releaseOutside(std::size_t first, std::size_t last) {
    bool released = false;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const std::size_t layer = k / 2;
        // Layers of the current frame keep their buffers, or a range larger than the budget would
        // have its layers push each other out in every frame.
        if ((layer >= first && layer < last) || entries_[k].buffer == 0)
            continue;
        release(entries_[k]);
        released = true;
    }
    return released;
}
