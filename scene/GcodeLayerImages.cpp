#include "scene/GcodeLayerImages.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <algorithm>
#include <cmath>

namespace {

// A block of fewer layers is not worth a copy.
constexpr std::size_t kMinBlock = 4;
// Bytes of one sample: colour and depth with stencil.
constexpr std::size_t kSampleBytes = 8;

// What the visible counts of the first count layers give.
unsigned long long layersState(const std::vector<int>& visible, std::size_t count) {
    unsigned long long state = count;
    for (std::size_t k = 0; k < count; ++k)
        state = state * 1000003ULL + static_cast<unsigned>(visible[k]);
    return state;
}

} // namespace

bool GcodeLayerImages::Key::operator==(const Key& other) const {
    return modelview == other.modelview && projection == other.projection &&
           viewport == other.viewport && clear == other.clear && light == other.light &&
           samples == other.samples;
}

void GcodeLayerImages::clear() {
    images_.clear();
}

std::size_t GcodeLayerImages::images() const {
    return static_cast<std::size_t>(
        std::count_if(images_.begin(), images_.end(), [](const Image& i) { return bool(i.fbo); }));
}

GcodeLayerImages::Key GcodeLayerImages::currentKey() {
    Key key;
    glGetFloatv(GL_MODELVIEW_MATRIX, key.modelview.data());
    glGetFloatv(GL_PROJECTION_MATRIX, key.projection.data());
    glGetIntegerv(GL_VIEWPORT, key.viewport.data());
    glGetFloatv(GL_COLOR_CLEAR_VALUE, key.clear.data());
    float* light = key.light.data();
    glGetLightfv(GL_LIGHT0, GL_POSITION, light);
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, light + 4);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, light + 8);
    glGetLightfv(GL_LIGHT0, GL_SPECULAR, light + 12);
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, light + 16);
    glGetIntegerv(GL_SAMPLES, &key.samples);
    return key;
}

std::size_t GcodeLayerImages::blockSize(std::size_t layerCount) const {
    // A picture reaches from the window's corner to the far corner of the region: a copy
    // between multisampled buffers keeps its place.
    const std::array<int, 4>& r = region_;
    if (r[2] <= r[0] || r[3] <= r[1])
        return 0;
    const std::size_t bytes = static_cast<std::size_t>(r[2]) * static_cast<std::size_t>(r[3]) *
                              static_cast<std::size_t>(std::max(1, key_.samples)) * kSampleBytes;
    const std::size_t count = budget_ / bytes;
    if (count == 0)
        return 0;
    const std::size_t block = std::max(kMinBlock, (layerCount + count) / (count + 1));
    return block < layerCount ? block : 0;
}

std::array<int, 4> GcodeLayerImages::region(const Key& key, const Vec3& low, const Vec3& high) {
    const std::array<int, 4>& v = key.viewport;
    std::array<int, 4> r = {v[0] + v[2], v[1] + v[3], v[0], v[1]};
    for (int c = 0; c < 8; ++c) {
        const float p[4] = {c & 1 ? high.x : low.x, c & 2 ? high.y : low.y, c & 4 ? high.z : low.z,
                            1.0f};
        float eye[4];
        float clip[4];
        for (int i = 0; i < 4; ++i)
            eye[i] = key.modelview[i] * p[0] + key.modelview[4 + i] * p[1] +
                     key.modelview[8 + i] * p[2] + key.modelview[12 + i] * p[3];
        for (int i = 0; i < 4; ++i)
            clip[i] = key.projection[i] * eye[0] + key.projection[4 + i] * eye[1] +
                      key.projection[8 + i] * eye[2] + key.projection[12 + i] * eye[3];
        // A corner behind the viewer projects nowhere useful: the whole viewport then.
        if (!(clip[3] > 1e-6f) || !std::isfinite(clip[0] / clip[3]) ||
            !std::isfinite(clip[1] / clip[3]))
            return {v[0], v[1], v[0] + v[2], v[1] + v[3]};
        // Clamped first, so that a corner far outside converts to an int.
        const float x = std::clamp(v[0] + (clip[0] / clip[3] + 1.0f) * 0.5f * v[2], float(v[0] - 4),
                                   float(v[0] + v[2] + 4));
        const float y = std::clamp(v[1] + (clip[1] / clip[3] + 1.0f) * 0.5f * v[3], float(v[1] - 4),
                                   float(v[1] + v[3] + 4));
        // A pixel or two more for wide lines and the samples at the edges.
        r[0] = std::min(r[0], static_cast<int>(std::floor(x)) - 2);
        r[1] = std::min(r[1], static_cast<int>(std::floor(y)) - 2);
        r[2] = std::max(r[2], static_cast<int>(std::ceil(x)) + 2);
        r[3] = std::max(r[3], static_cast<int>(std::ceil(y)) + 2);
    }
    r[0] = std::max(r[0], v[0]);
    r[1] = std::max(r[1], v[1]);
    r[2] = std::min(r[2], v[0] + v[2]);
    r[3] = std::min(r[3], v[1] + v[3]);
    return r;
}

bool GcodeLayerImages::copy(unsigned from, unsigned to) const {
    QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
    for (int k = 0; k < 8 && gl->glGetError() != GL_NO_ERROR; ++k) {
    }
    GLint drawBinding = 0;
    GLint readBinding = 0;
    gl->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    gl->glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    const std::array<int, 4>& r = region_;
    if (r[2] > r[0] && r[3] > r[1])
        gl->glBlitFramebuffer(r[0], r[1], r[2], r[3], r[0], r[1], r[2], r[3],
                              GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    const bool copied = gl->glGetError() == GL_NO_ERROR;
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBinding));
    return copied;
}

bool GcodeLayerImages::capture(Image& image, unsigned drawn) {
    const QSize size(region_[2], region_[3]);
    // The depth formats of both sides of a copy must match: the first attachment that copies
    // is kept for every later picture.
    const QOpenGLFramebufferObject::Attachment attachments[2] = {
        QOpenGLFramebufferObject::CombinedDepthStencil, QOpenGLFramebufferObject::Depth};
    for (int a = 0; a < 2; ++a) {
        if (attachment_ >= 0 && a != attachment_)
            continue;
        if (!image.fbo) {
            QOpenGLFramebufferObjectFormat format;
            format.setAttachment(attachments[a]);
            format.setSamples(key_.samples);
            // Making a frame buffer binds another one: the frame's are bound again after.
            GLint readBinding = 0;
            glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
            image.fbo = std::make_unique<QOpenGLFramebufferObject>(size, format);
            QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
            gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
            gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawn);
        }
        if (image.fbo->isValid() && image.fbo->format().samples() == key_.samples &&
            copy(drawn, image.fbo->handle())) {
            attachment_ = a;
            return true;
        }
        image.fbo.reset();
    }
    attachment_ = -2;
    return false;
}

bool GcodeLayerImages::draw(std::size_t count, const std::vector<int>& visible,
                            const std::vector<float>& look, const Vec3& low, const Vec3& high,
                            const DrawLayers& drawLayers) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || attachment_ == -2 || !QOpenGLFramebufferObject::hasOpenGLFramebufferBlit())
        return false;
    const Key key = currentKey();
    if (context != context_.data() || !(key == key_) || look != look_ ||
        visible.size() != layerCount_) {
        clear();
        context_ = context;
        key_ = key;
        region_ = region(key, low, high);
        look_ = look;
        layerCount_ = visible.size();
    }
    // The scissor test is the one fragment operation that limits a copy: a frame cut to less
    // than the region neither gives nor takes a whole picture.
    if (glIsEnabled(GL_SCISSOR_TEST)) {
        GLint box[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        const std::array<int, 4>& r = region_;
        if (box[0] > r[0] || box[1] > r[1] || box[0] + box[2] < r[2] || box[1] + box[3] < r[3])
            return false;
    }
    count = std::min(count, layerCount_);
    const std::size_t block = blockSize(layerCount_);
    const std::size_t blocks = block == 0 ? 0 : count / block;
    if (blocks == 0)
        return false;
    if (images_.size() < blocks)
        images_.resize(blocks);
    GLint drawn = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);

    // The frame starts from the picture of the most blocks that is still right.
    std::size_t have = blocks;
    while (have > 0) {
        Image& image = images_[have - 1];
        if (image.fbo && image.layersState == layersState(visible, have * block))
            break;
        image.fbo.reset();
        --have;
    }
    if (have > 0 && !copy(images_[have - 1].fbo->handle(), static_cast<unsigned>(drawn))) {
        // Nothing was drawn: the caller draws every layer.
        clear();
        attachment_ = -2;
        return false;
    }
    if (have > 0)
        ++copies_;
    for (; have < blocks; ++have) {
        drawLayers(have * block, (have + 1) * block);
        Image& image = images_[have];
        if (!capture(image, static_cast<unsigned>(drawn))) {
            clear();
            drawLayers((have + 1) * block, count);
            return true;
        }
        image.layersState = layersState(visible, (have + 1) * block);
    }
    drawLayers(blocks * block, count);
    return true;
}
