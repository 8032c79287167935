/*
 * Draws a model with fixed-function OpenGL, shaded, as a wireframe or outlined, and lays its steep
 * overhang faces on top when asked. draw() runs the sequence: beginDraw() saves the GL state and
 * multiplies in the world matrix, the routine for the mode sends the mesh through drawMesh(), and
 * two pops undo the saving. The overhang faces are chosen on the CPU and kept in a display list
 * until marked dirty.
 */
#include "scene/FaceModel.h"

#include "geometry/MathConst.h"
#include "geometry/Mesh.h"
#include "scene/ColorTable.h"
#include "scene/FloorShaders.h"
#include "scene/MeshClusters.h"

#include <GL/gl.h>
#include <QOpenGLContext>
#include <QtGlobal>
#include <cmath>

namespace {

// Faces lying on the platform show in this colour.
const float kOnFloorColor[4] = {0.0f, 0.0f, 1.0f, 1.0f};
// The floor program adds specular in full, with no falloff, to vertices that face the light, so a
// zero here keeps models matt.
const float kNoSpecular[4] = {0.0f, 0.0f, 0.0f, 1.0f};

} // namespace

std::vector<uint32_t> steepOverhangFaces(const Mesh& mesh, const Matrix3& normalMatrix) {
    const float limit = std::sin(45.0f * math::kPi / 180.0f);
    std::vector<uint32_t> faces;
    const uint32_t count = mesh.faceCount();
    for (uint32_t i = 0; i < count; ++i) {
        Vec3 n = normalMatrix * mesh.faceNormal(i);
        n.normalize();
        // For a unit normal the horizontal length is the sine of its angle from the vertical:
        // (0.6, 0, -0.8) gives 0.6, below 0.707, and stays, while (0.8, 0, -0.6) is skipped. The
        // negated tests also skip a NaN normal, as these comparisons are false for NaN.
        if (!(n.z < -math::kEpsilon) ||
            !(std::sqrt(n.x * n.x + n.y * n.y) - limit < -math::kEpsilon))
            continue;
        Vec3 p[3];
        mesh.getFaceVertices(i, p[0], p[1], p[2]);
        const bool onOwnFloor =
            std::fabs(p[0].z) <= 0.01f && std::fabs(p[1].z) <= 0.01f && std::fabs(p[2].z) <= 0.01f;
        if (!onOwnFloor)
            faces.push_back(i);
    }
    return faces;
}

void FaceModel::draw() {
    if (!visible_)
        return;
    beginDraw();
    const ColorTable& colors = ColorTable::instance();
    switch (drawMode_) {
    case DrawNormal:
        if (hasOpenEdges_)
            drawOutlined(colors.errorColorPtr());
        else
            drawShaded();
        break;
    case DrawWireframe:
        drawWireframe();
        break;
    case DrawOutline:
        drawOutlined(colors.outlineColorPtr());
        break;
    default:
        break;
    }
    drawSteepOverhang();
    // Both pushes were made in beginDraw(), so whoever calls that must pop the matrix and the
    // attributes.
    glPopMatrix();
    glPopAttrib();
}

bool FaceModel::prepareDrawing() {
    if (!mesh_)
        return false;
    clusters_ = MeshClusters::of(mesh_);
    return QOpenGLContext::currentContext() && clusters_->compile();
}

void FaceModel::beginDraw() const {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (lighting_)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    applyMatrix();
}

void FaceModel::applyMatrix() const {
    multGLMatrix(getMatrix());
}

void FaceModel::drawMesh() const {
    if (!mesh_)
        return;
    if (!clusters_)
        clusters_ = MeshClusters::of(mesh_);
    if (clusters_->draw())
        return;
    // Without lists of its own the model still shows through the mesh's lists.
    for (uint32_t list : mesh_->getDisplayLists())
        glCallList(list);
}

void FaceModel::setMaterial(bool asColor) const {
    // Read at every draw, so a changed colour shows on the next frame.
    const ColorTable& colors = ColorTable::instance();
    const float* color = (state_ & (Hovered | Picked)) ? colors.highlightColorPtr(&extruder_)
                                                       : colors.modelColorPtr(&extruder_);
    if (asColor) {
        glColor4fv(color);
        return;
    }
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kNoSpecular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 0.0f);
}

void FaceModel::drawShaded() const {
    // Without the program (not initialised) the model is still drawn, only without the
    // platform marking.
    FloorShaders& shaders = FloorShaders::instance();
    // The vertices reach the program in mesh coordinates, so it needs the world matrix to tell
    // their height above the platform.
    const bool bound = shaders.bindColorOnFloor(kOnFloorColor, getMatrix());
    setMaterial(!lighting_);
    drawMesh();
    // Released here so that the line pass in drawOutlined() runs without the program and takes its
    // colour from glColor.
    if (bound)
        shaders.releaseColorOnFloor();
}

void FaceModel::drawOutlined(const float* rgba) const {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_LIGHTING);
    // A fresh stencil per model, so outlines of overlapping models do not mask each other.
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    // The filled pass writes 1 wherever a fragment passes the depth test; the line pass then draws
    // only where the value is not 1. Of a line three pixels wide along the silhouette, the part
    // outside the filled shape survives.
    glStencilFunc(GL_ALWAYS, 1, 0xFFFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    drawShaded();

    glDisable(GL_LIGHTING);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFFFF);
    glLineWidth(3.0f);
    glColor4fv(rgba);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawMesh();
    glPopAttrib();
}

void FaceModel::drawWireframe() const {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_LIGHTING);
    glPolygonOffset(-2.5f, -2.5f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(3.0f);
    drawMesh();
    glPopAttrib();
}

void FaceModel::drawSteepOverhang() {
    if (!showOverhang_ || !mesh_)
        return;
    // glIsList() also catches a name that the current context does not know; the list is then
    // built anew.
    if (overhangDirty_ || overhangList_ == 0 || !glIsList(overhangList_)) {
        releaseOverhangList();
        overhangList_ = glGenLists(1);
        if (overhangList_ == 0) {
            qWarning("FaceModel: Failed to Gen Steep Display List!");
            return;
        }
        // The whole world transform turns the normals: placement and the model's own
        // transform alike.
        const std::vector<uint32_t> faces = steepOverhangFaces(*mesh_, normalMatrix(getMatrix()));
        glNewList(overhangList_, GL_COMPILE);
        glBegin(GL_TRIANGLES);
        // Normals and points go in unturned, because the matrix from beginDraw() applies when the
        // list runs. The world matrix only decides which faces are in, so a turn of the model
        // calls for a rebuild.
        for (uint32_t face : faces) {
            const Vec3 n = mesh_->faceNormal(face);
            glNormal3f(n.x, n.y, n.z);
            Vec3 p[3];
            mesh_->getFaceVertices(face, p[0], p[1], p[2]);
            for (const Vec3& v : p)
                glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
        glEndList();
        overhangDirty_ = false;
    }
    // The depth function is in neither of these groups; it comes back with the final glPopAttrib()
    // in draw().
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
    glEnable(GL_DEPTH_TEST);
    // Over the model's own identical faces.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    glColor4fv(ColorTable::instance().overhangColorPtr());
    glCallList(overhangList_);
    glPopAttrib();
}

void FaceModel::releaseOverhangList() {
    // Without a current context (a model dropped on a thread without one) the name cannot be
    // asked about; the context's own teardown frees it.
    if (overhangList_ != 0 && QOpenGLContext::currentContext() && glIsList(overhangList_))
        glDeleteLists(overhangList_, 1);
    overhangList_ = 0;
}
