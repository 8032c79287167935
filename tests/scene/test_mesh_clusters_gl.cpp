#include "../geometry/MeshTestUtil.h"
#include "GlSuiteTest.h"
#include "geometry/Mesh.h"
#include "scene/MeshClusters.h"
#include "scene/ViewerPosition.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSharedPointer>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

// A mesh drawn through its clusters shows exactly what every face drawn with back-face culling
// shows, from wherever it is seen; only the clusters turned away from the viewer are skipped.

namespace {

constexpr int kSize = 128;

// A torus about the z axis, wound counter-clockwise seen from outside: its inner side turns
// towards the axis, so clusters face every way. One face without area is added, and a few
// faces are wound against their normals, as in files from careless exporters.
QSharedPointer<Mesh> torusMesh() {
    const int rings = 90;
    const int sides = 40;
    const float major = 6.0f;
    const float minor = 2.5f;
    auto mesh = QSharedPointer<Mesh>::create("torus");
    const float pi = 3.14159265f;
    for (int i = 0; i < rings; ++i) {
        const float u = 2 * pi * i / rings;
        for (int j = 0; j < sides; ++j) {
            const float v = 2 * pi * j / sides;
            const float radius = major + minor * std::cos(v);
            meshtest::addVertex(
                *mesh, Vec3(radius * std::cos(u), radius * std::sin(u), minor * std::sin(v)));
        }
    }
    const auto at = [](int i, int j) {
        return static_cast<uint32_t>((i % rings) * sides + (j % sides));
    };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < sides; ++j) {
            // Every 97th face is wound the wrong way round but keeps its outward normal.
            if ((i * sides + j) % 97 == 0) {
                const Triangle outward(mesh->vertex(at(i, j)), mesh->vertex(at(i + 1, j)),
                                       mesh->vertex(at(i + 1, j + 1)));
                meshtest::addFace(*mesh, at(i, j), at(i + 1, j + 1), at(i + 1, j),
                                  outward.normal());
            } else {
                meshtest::addFace(*mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1));
            }
            meshtest::addFace(*mesh, at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    meshtest::addFace(*mesh, at(0, 0), at(0, 0), at(1, 1), Vec3(0, 0, 1));
    mesh->updateBoundingBox();
    return mesh;
}

// Every face in the mesh's own order, as a mesh's own display lists draw it.
void drawEveryFace(const Mesh& mesh) {
    glBegin(GL_TRIANGLES);
    for (uint32_t f = 0; f < mesh.faceCount(); ++f) {
        glNormal3fv(&mesh.faceNormals[3 * f]);
        for (int k = 0; k < 3; ++k)
            glVertex3fv(&mesh.vertices[3 * mesh.indices[3 * f + k]]);
    }
    glEnd();
}

struct View {
    const char* name;
    bool perspective;
    Vec3 eye;      // perspective: the eye; orthographic: the direction it looks back along
    float mirrorX; // -1 mirrors the model-view matrix
    bool cullBack; // back faces culled, as the scene draws models
};

void PrintTo(const View& view, std::ostream* out) {
    *out << view.name;
}

class MeshClustersTest : public GlSuiteTest<kSize>, public ::testing::WithParamInterface<View> {
protected:
    static void setView(const View& view) {
        gl_->begin(Qt::black);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (view.perspective)
            gluPerspective(60.0, 1.0, 0.5, 200.0);
        else
            glOrtho(-10, 10, -10, 10, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        const GLfloat light[4] = {0.3f, -0.5f, 1.0f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        // Faces turned from the light still show.
        const GLfloat ambient[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        const Vec3 eye = view.eye;
        const Vec3 up = std::fabs(eye.z) > 0.9f * eye.length() ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
        gluLookAt(eye.x, eye.y, eye.z, 0, 0, 0, up.x, up.y, up.z);
        glRotatef(23.0f, 1, 2, 3);
        glScalef(view.mirrorX, 1.0f, 1.0f);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_NORMALIZE);
        glEnable(GL_DEPTH_TEST);
        if (view.cullBack) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }

    // Draws the mesh through its clusters and face by face, and counts the pixels that differ.
    static int differingPixels(const QSharedPointer<Mesh>& mesh, const View& view) {
        MeshClusters clusters(mesh);
        setView(view);
        drawEveryFace(*mesh);
        const QImage expected = gl_->grab();
        setView(view);
        EXPECT_TRUE(clusters.draw());
        const QImage shown = gl_->grab();
        EXPECT_GT(GlTestContext::countPixels(expected, [](QRgb c) { return qGray(c) > 10; }), 500);
        return GlTestContext::differingPixels(expected, shown);
    }
};

TEST_P(MeshClustersTest, ShowsWhatEveryFaceShows) {
    EXPECT_EQ(differingPixels(torusMesh(), GetParam()), 0);
}

// OpenGL culls by the winding: a sheet wound to face down while its normals say up shows from
// below.
TEST_F(MeshClustersTest, FacesShowByTheirWindingNotTheirNormals) {
    auto sheet = QSharedPointer<Mesh>::create("sheet");
    const int cells = 40;
    for (int i = 0; i <= cells; ++i) {
        for (int j = 0; j <= cells; ++j)
            meshtest::addVertex(*sheet, Vec3(-8 + 0.4f * i, -8 + 0.4f * j, 0));
    }
    const auto at = [](int i, int j) { return static_cast<uint32_t>(i * (cells + 1) + j); };
    for (int i = 0; i < cells; ++i) {
        for (int j = 0; j < cells; ++j) {
            meshtest::addFace(*sheet, at(i, j), at(i + 1, j + 1), at(i + 1, j), Vec3(0, 0, 1));
            meshtest::addFace(*sheet, at(i, j), at(i, j + 1), at(i + 1, j + 1), Vec3(0, 0, 1));
        }
    }
    sheet->updateBoundingBox();
    EXPECT_EQ(differingPixels(sheet, {"below", true, Vec3(2, 3, -20), 1, true}), 0);
}

const View kViews[] = {
    {"PerspectiveAbove", true, Vec3(0, 0, 25), 1, true},
    {"PerspectiveClose", true, Vec3(3, -9, 4), 1, true},
    {"PerspectiveInsideTheHole", true, Vec3(0.5f, 0.2f, 0.3f), 1, true},
    {"PerspectiveFarBelow", true, Vec3(-20, 35, -15), 1, true},
    {"OrthographicSide", false, Vec3(1, 0, 0), 1, true},
    {"OrthographicSlanted", false, Vec3(-1, 2, 3), 1, true},
    {"Mirrored", true, Vec3(5, 15, 10), -1, true},
    {"NothingCulled", true, Vec3(5, 15, 10), 1, false},
};

INSTANTIATE_TEST_SUITE_P(Views, MeshClustersTest, ::testing::ValuesIn(kViews),
                         [](const ::testing::TestParamInfo<View>& info) {
                             return std::string(info.param.name);
                         });

// Drawing leaves the caller's buffer binding and client arrays as they were, an OpenGL error
// pending before the buffer is filled makes the filling fail with nothing kept and nothing
// left pending, and the set deletes its buffer when it goes.
TEST_F(MeshClustersTest, LeavesTheContextAsItFoundIt) {
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    setView(kViews[0]);
    GLuint theirs = 0;
    gl->glGenBuffers(1, &theirs);
    gl->glBindBuffer(GL_ARRAY_BUFFER, theirs);
    const GLfloat colours[4] = {};
    glColorPointer(4, GL_FLOAT, 0, colours);
    glEnableClientState(GL_COLOR_ARRAY);
    const auto expectTheirs = [&] {
        GLint bound = 0;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
        EXPECT_EQ(GLuint(bound), theirs);
        EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    };

    // Names are given out in ascending order: the buffers among those taken since a name.
    const auto buffersSince = [&](GLuint name, GLuint* probe) {
        gl->glGenBuffers(1, probe);
        gl->glDeleteBuffers(1, probe);
        int buffers = 0;
        for (GLuint n = name + 1; n < *probe; ++n)
            buffers += gl->glIsBuffer(n) ? 1 : 0;
        return buffers;
    };

    GLuint failed = 0;
    GLuint drawn = 0;
    {
        MeshClusters clusters(torusMesh());
        glEnable(GL_INVALID_ENUM);
        EXPECT_FALSE(clusters.compile());
        expectTheirs();
        EXPECT_EQ(buffersSince(theirs, &failed), 0);

        EXPECT_TRUE(clusters.draw());
        expectTheirs();
        EXPECT_TRUE(clusters.draw());
        expectTheirs();
        EXPECT_EQ(buffersSince(failed, &drawn), 1);
    }
    GLuint gone = 0;
    EXPECT_EQ(buffersSince(failed, &gone), 0);
    glDisableClientState(GL_COLOR_ARRAY);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glDeleteBuffers(1, &theirs);
}

TEST(MeshClusters, AViewerOutsideSkipsTheFarSide) {
    const QSharedPointer<Mesh> mesh = torusMesh();
    MeshClusters clusters(mesh);
    ASSERT_GT(clusters.clusterCount(), 6);
    const int above = clusters.countSeenBy(ViewerPosition(Vec3(0, 0, 1), 0.0f));
    EXPECT_LT(above, clusters.clusterCount() * 3 / 4);
    EXPECT_GT(above, 0);
    const int far = clusters.countSeenBy(ViewerPosition(Vec3(40, -30, 1000), 1.0f));
    const int near = clusters.countSeenBy(ViewerPosition(Vec3(0, 9, 3), 1.0f));
    EXPECT_LT(far, clusters.clusterCount());
    EXPECT_LT(near, clusters.clusterCount());
}

TEST(MeshClusters, ModelsOfOneMeshShareOneSet) {
    const QSharedPointer<Mesh> mesh = torusMesh();
    const std::shared_ptr<MeshClusters> first = MeshClusters::of(mesh);
    EXPECT_EQ(MeshClusters::of(mesh), first);
    EXPECT_NE(MeshClusters::of(torusMesh()), first);
}

} // namespace
