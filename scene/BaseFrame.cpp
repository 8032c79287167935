#include "scene/BaseFrame.h"

#include "scene/FloorShaders.h"
#include "scene/Scene.h"

#include <GL/gl.h>
#include <cmath>
#include <initializer_list>

namespace {

const float kTolerance = 0.001f;
// How far a model may cross a face of the volume before the face turns red.
const float kOutsideTolerance = 0.01f;
// Half the width of a grid line, in millimetres.
const float kHalfLine = 0.3f;
// Just below the platform top, so the floor does not fight with faces lying on it.
const float kFloorZ = -0.05f;

void line(float x0, float y0, float z0, float x1, float y1, float z1) {
    glVertex3f(x0, y0, z0);
    glVertex3f(x1, y1, z1);
}

void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glVertex3f(c.x, c.y, c.z);
    glVertex3f(d.x, d.y, d.z);
}

// A letter of two or three strokes at offset, turned by billboard so it faces the viewer.
void drawLetter(const Vec3& offset, const Matrix4& billboard, const float* rgb,
                std::initializer_list<float> strokes) {
    glPushMatrix();
    glTranslatef(offset.x, offset.y, offset.z);
    multGLMatrix(billboard);
    glColor3fv(rgb);
    glBegin(GL_LINES);
    for (auto it = strokes.begin(); it != strokes.end(); it += 4)
        line(it[0], 0.0f, it[1], it[2], 0.0f, it[3]);
    glEnd();
    glPopMatrix();
}

// The volume's width, depth and height and the floor's height.
struct VolumeExtent {
    float sx;
    float sy;
    float h;
    float z;
};

// Pushes the matrix and moves the volume's corner to the origin.
VolumeExtent pushCornerFrame(const Vec3& size) {
    glPushMatrix();
    glTranslatef(-size.x / 2.0f, -size.y / 2.0f, 0.0f);
    return {size.x, size.y, size.z, kFloorZ};
}

} // namespace

BaseFrame::BaseFrame(const Vec3& size, Scene* scene) : size_(size), scene_(scene) {
    updateBox();
    update(BoundingBox());
}

void BaseFrame::setSize(const Vec3& size) {
    size_ = size;
    updateBox();
}

void BaseFrame::updateBox() {
    const float r = 1.75f * size_.length();
    box_ = BoundingBox(Vec3(-r, -r, 0.0f), Vec3(r, r, size_.z));
}

void BaseFrame::update(const BoundingBox& sceneBox) {
    const float buildHeight = box_.max.z;
    float displayed = buildHeight;
    const bool tall =
        buildHeight >= 1.5f * size_.x - kTolerance && buildHeight >= 1.5f * size_.y - kTolerance;
    if (tall) {
        // A tall volume is drawn only a little above the highest model.
        float h = 5.0f;
        if (sceneBox.max.z > kTolerance)
            h = sceneBox.max.z + 5.0f;
        displayed = h - buildHeight <= kTolerance ? h : buildHeight;
    }
    size_.z = displayed;
    gridSpacing_ = size_.x < 100.0f && size_.y < 100.0f ? 5 : 10;
    fullHeight_ = displayed - buildHeight >= -kTolerance;

    clearOutside();
    if (!outsideCheck_)
        return;
    const float hx = size_.x / 2.0f;
    const float hy = size_.y / 2.0f;
    outside_[Left] = sceneBox.min.x + hx < -kOutsideTolerance;
    outside_[Right] = sceneBox.max.x - hx > kOutsideTolerance;
    outside_[Front] = sceneBox.min.y + hy < -kOutsideTolerance;
    outside_[Back] = sceneBox.max.y - hy > kOutsideTolerance;
    outside_[Bottom] = sceneBox.min.z < -kOutsideTolerance;
    outside_[Top] = sceneBox.max.z - buildHeight > kOutsideTolerance;
}

void BaseFrame::clearOutside() {
    for (bool& flag : outside_)
        flag = false;
}

bool BaseFrame::isAnyOutside() const {
    for (bool flag : outside_) {
        if (flag)
            return true;
    }
    return false;
}

int BaseFrame::gridExtent() const {
    const int r = static_cast<int>(std::floor(box_.max.x));
    return (r / gridSpacing_ + 1) * gridSpacing_;
}

void BaseFrame::draw() {
    Matrix4 view;
    if (scene_) {
        update(scene_->sceneBox());
        view = scene_->viewMatrix();
    }
    beginDraw();
    drawGrid();
    drawVolume();
    drawAxes(view);
    for (int face = 0; face < FaceCount; ++face) {
        if (outside_[face])
            drawFace(static_cast<Face>(face));
    }
    endDraw();
}

void BaseFrame::beginDraw() const {
    glPushMatrix();
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT);
    // The depth mask is not among the pushed attributes: depth writes stay off until the
    // frame's own attribute push is popped.
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void BaseFrame::endDraw() const {
    glPopAttrib();
    glPopMatrix();
}

void BaseFrame::drawGrid() const {
    const float r = box_.max.x;
    const float e = static_cast<float>(gridExtent());
    const float z = kFloorZ;
    FloorShaders& shaders = FloorShaders::instance();
    // Without the program the grid is still drawn, only without the fade.
    const bool faded = shaders.bindGridFloor(r);

    glColor4f(0.4f, 0.4f, 0.4f, 0.25f);
    glBegin(GL_TRIANGLE_FAN);
    quad(Vec3(-e, -e, z), Vec3(-e, e, z), Vec3(e, e, z), Vec3(e, -e, z));
    glEnd();

    // The lines are 0.6 mm quads, which may be thinner than a pixel and then break up
    // without multisampling; a one-pixel line along each keeps it whole. The stencil lets
    // every pixel be blended once, whichever of the two covers it.
    glPushAttrib(GL_STENCIL_BUFFER_BIT);
    glClearStencil(0);
    glStencilMask(0xFF);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glColor4f(1.0f, 1.0f, 1.0f, 0.75f);
    const float w = kHalfLine;
    const int step = gridSpacing_;
    const int extent = gridExtent();
    glBegin(GL_QUADS);
    for (int i = -extent; i <= extent; i += step) {
        const float p = static_cast<float>(i);
        quad(Vec3(-e - w, p - w, z), Vec3(e + w, p - w, z), Vec3(e + w, p + w, z),
             Vec3(-e - w, p + w, z));
        quad(Vec3(p - w, -e - w, z), Vec3(p - w, e + w, z), Vec3(p + w, e + w, z),
             Vec3(p + w, -e - w, z));
    }
    glEnd();
    glBegin(GL_LINES);
    for (int i = -extent; i <= extent; i += step) {
        const float p = static_cast<float>(i);
        line(-e, p, z, e, p, z);
        line(p, -e, z, p, e, z);
    }
    glEnd();
    glPopAttrib();

    if (faded)
        shaders.releaseGridFloor();
}

void BaseFrame::drawVolume() const {
    const auto [sx, sy, h, z] = pushCornerFrame(size_);

    // Below the full build height the top rectangle is dashed: the volume goes on above it.
    if (!fullHeight_) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x00FF);
    }
    glLineWidth(1.0f);
    glColor3f(0.4f, 0.4f, 0.4f);
    glBegin(GL_LINE_LOOP);
    quad(Vec3(0, 0, h), Vec3(sx, 0, h), Vec3(sx, sy, h), Vec3(0, sy, h));
    glEnd();
    if (!fullHeight_)
        glDisable(GL_LINE_STIPPLE);

    glBegin(GL_LINES);
    line(0, 0, z, 0, 0, h);
    line(sx, 0, z, sx, 0, h);
    line(sx, sy, z, sx, sy, h);
    line(0, sy, z, 0, sy, h);
    glEnd();

    const float m = 0.05f * sx;
    glBegin(GL_QUADS);
    glColor4f(0.06f, 0.39f, 0.71f, 0.5f);
    quad(Vec3(m, 0, z), Vec3(m, m, z), Vec3(sx - m, m, z), Vec3(sx - m, 0, z));
    glColor4f(0.0f, 0.0f, 0.0f, 0.45f);
    quad(Vec3(sx, 0, z), Vec3(sx - m, 0, z), Vec3(sx - m, sy, z), Vec3(sx, sy, z));
    quad(Vec3(sx - m, sy, z), Vec3(sx - m, sy - m, z), Vec3(m, sy - m, z), Vec3(m, sy, z));
    quad(Vec3(0, sy, z), Vec3(m, sy, z), Vec3(m, 0, z), Vec3(0, 0, z));
    glEnd();
    glPopMatrix();
}

void BaseFrame::drawAxes(const Matrix4& view) const {
    static const float kRed[3] = {1.0f, 0.0f, 0.0f};
    static const float kGreen[3] = {0.0f, 1.0f, 0.0f};
    static const float kBlue[3] = {0.0f, 0.0f, 1.0f};

    glPushMatrix();
    glTranslatef(3.82f - size_.x / 2.0f, 3.82f - size_.y / 2.0f, 1.0f);
    const float l = 0.05f * size_.length();
    glBegin(GL_LINES);
    glColor3fv(kRed);
    line(0, 0, 0, l, 0, 0);
    glColor3fv(kGreen);
    line(0, 0, 0, 0, l, 0);
    glColor3fv(kBlue);
    line(0, 0, 0, 0, 0, l);
    glEnd();

    // The view's rotation undone, so the letters face the viewer however the view turns.
    Matrix4 billboard = view.inverse();
    billboard[3] = 0.0f;
    billboard[7] = 0.0f;
    billboard[11] = 0.0f;
    drawLetter(Vec3(l + 1.0f, 0, 0), billboard, kRed, {-0.8f, 1, 0.8f, -1, 0.8f, 1, -0.8f, -1});
    drawLetter(Vec3(0, l + 1.0f, 0), billboard, kGreen, {-0.8f, 1, 0, 0, 0.8f, 1, -0.8f, -1});
    drawLetter(Vec3(0, 0, l + 2.0f), billboard, kBlue,
               {-0.8f, 1, 0.8f, 1, 0.8f, 1, -0.8f, -1, -0.8f, -1, 0.8f, -1});
    glPopMatrix();
}

void BaseFrame::drawFace(Face face) const {
    const auto [sx, sy, h, z] = pushCornerFrame(size_);
    glColor4f(0.5f, 0.0f, 0.0f, 0.25f);
    glBegin(GL_QUADS);
    switch (face) {
    case Left:
        glNormal3f(-1, 0, 0);
        quad(Vec3(0, 0, z), Vec3(0, 0, h), Vec3(0, sy, h), Vec3(0, sy, z));
        break;
    case Right:
        glNormal3f(1, 0, 0);
        quad(Vec3(sx, 0, z), Vec3(sx, sy, z), Vec3(sx, sy, h), Vec3(sx, 0, h));
        break;
    case Top:
        glNormal3f(0, 0, 1);
        quad(Vec3(0, 0, h), Vec3(sx, 0, h), Vec3(sx, sy, h), Vec3(0, sy, h));
        break;
    case Bottom:
        glNormal3f(0, 0, -1);
        quad(Vec3(0, 0, z), Vec3(sx, 0, z), Vec3(sx, sy, z), Vec3(0, sy, z));
        break;
    case Front:
        glNormal3f(0, -1, 0);
        quad(Vec3(0, 0, z), Vec3(sx, 0, z), Vec3(sx, 0, h), Vec3(0, 0, h));
        break;
    case Back:
        glNormal3f(0, 1, 0);
        quad(Vec3(0, sy, z), Vec3(0, sy, h), Vec3(sx, sy, h), Vec3(sx, sy, z));
        break;
    case FaceCount:
        break;
    }
    glEnd();
    glPopMatrix();
}
