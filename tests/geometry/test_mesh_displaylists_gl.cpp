#include "GlTestContext.h"
#include "MeshTestUtil.h"
#include "geometry/Mesh.h"

#include <QGLWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using meshtest::addFace;
using meshtest::addRect;
using meshtest::addVertex;

namespace {

// Draws into the framebuffer with one unit per pixel, x right and y up from the lower left.
void beginPixelFrame(GlTestContext& gl) {
    gl.begin(Qt::black);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, gl.width(), 0, gl.height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Colour of the pixel whose lower left corner is (x, y) in OpenGL window coordinates.
QRgb pixelAt(const QImage& image, int x, int y) {
    return image.pixel(x, image.height() - 1 - y);
}

bool isBlack(QRgb c) {
    return GlTestContext::near(c, 0, 0, 0);
}

// cols x rows square cells of the given size, row by row from the bottom, two faces a
// cell: first the lower right half, then the upper left one. All face up.
void addGrid(Mesh& mesh, int cols, int rows, float cell) {
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= cols; ++c)
            addVertex(mesh, Vec3(c * cell, r * cell, 0));
    }
    const auto at = [cols](int c, int r) { return static_cast<uint32_t>(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            addFace(mesh, at(c, r), at(c + 1, r), at(c + 1, r + 1));
            addFace(mesh, at(c, r), at(c + 1, r + 1), at(c, r + 1));
        }
    }
}

// The list that holds face f: the first holds 10001 faces, every further one 10000.
size_t listOfFace(int f) {
    return f <= 10000 ? 0 : 1 + static_cast<size_t>(f - 10001) / 10000;
}

} // namespace

TEST(MeshDisplayLists, ListsDrawTheMesh) {
    GlTestContext gl(64, 64);
    beginPixelFrame(gl);
    Mesh mesh("triangle");
    addFace(mesh, Vec3(0, 0, 0), Vec3(64, 0, 0), Vec3(0, 64, 0));
    const std::vector<uint32_t>& lists = mesh.getDisplayLists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(glIsList(lists[0]));
    glColor3f(1, 1, 1);
    glCallList(lists[0]);
    const QImage image = gl.grab();
    EXPECT_TRUE(GlTestContext::near(pixelAt(image, 5, 5), 255, 255, 255));
    EXPECT_TRUE(GlTestContext::near(pixelAt(image, 40, 10), 255, 255, 255));
    EXPECT_TRUE(isBlack(pixelAt(image, 40, 40)));
    const int white = GlTestContext::countPixels(
        image, [](QRgb c) { return GlTestContext::near(c, 255, 255, 255); });
    EXPECT_NEAR(white, 64 * 64 / 2, 64);
}

// 21000 faces in 2 x 2 pixel cells covering the whole frame; each list drawn in its own
// colour must cover exactly the cells of its faces, and together they leave no gap.
TEST(MeshDisplayLists, ChunkedMeshDrawsEveryFaceOnce) {
    const int cols = 100, rows = 105, cell = 2;
    GlTestContext gl(cols * cell, rows * cell);
    beginPixelFrame(gl);
    Mesh mesh("grid");
    addGrid(mesh, cols, rows, cell);
    ASSERT_EQ(mesh.faceCount(), 21000u);
    ASSERT_TRUE(mesh.buildDisplayLists());
    ASSERT_EQ(mesh.displayLists.size(), 3u);

    const QColor colours[3] = {Qt::red, Qt::green, Qt::blue};
    for (size_t i = 0; i < mesh.displayLists.size(); ++i) {
        glColor3f(colours[i].redF(), colours[i].greenF(), colours[i].blueF());
        glCallList(mesh.displayLists[i]);
    }
    const QImage image = gl.grab();
    EXPECT_EQ(GlTestContext::countPixels(image, isBlack), 0);

    int checked = 0;
    for (int y = 0; y < gl.height(); ++y) {
        for (int x = 0; x < gl.width(); ++x) {
            // Pixel centres on a cell's diagonal may go to either of its faces.
            const int lx = x % cell, ly = y % cell;
            if (lx == ly)
                continue;
            const int face = 2 * ((y / cell) * cols + x / cell) + (lx > ly ? 0 : 1);
            const QColor want = colours[listOfFace(face)];
            const QRgb got = pixelAt(image, x, y);
            if (!GlTestContext::near(got, want.red(), want.green(), want.blue())) {
                ADD_FAILURE() << "pixel " << x << ", " << y << " of face " << face;
                return;
            }
            ++checked;
        }
    }
    EXPECT_EQ(checked, gl.width() * gl.height() / 2);
}

// Each list is tested for being full after a face is emitted, so the first holds 10001
// faces and a count of 10001 plus a multiple of 10000 leaves an empty last list.
TEST(MeshDisplayLists, ChunkSizes) {
    GlTestContext gl(32, 32);
    struct Case {
        uint32_t faces;
        size_t lists;
        bool lastDrawsSomething;
    };
    const Case cases[] = {{0, 1, false},    {1, 1, true},      {10000, 1, true}, {10001, 2, false},
                          {10002, 2, true}, {20001, 3, false}, {20002, 3, true}};
    for (const Case& c : cases) {
        Mesh mesh;
        // The same triangle over the whole frame, again and again.
        const uint32_t a = addVertex(mesh, Vec3(-1, -1, 0));
        const uint32_t b = addVertex(mesh, Vec3(100, -1, 0));
        const uint32_t d = addVertex(mesh, Vec3(-1, 100, 0));
        for (uint32_t f = 0; f < c.faces; ++f)
            addFace(mesh, a, b, d, Vec3(0, 0, 1));
        beginPixelFrame(gl);
        ASSERT_TRUE(mesh.buildDisplayLists()) << c.faces;
        ASSERT_EQ(mesh.displayLists.size(), c.lists) << c.faces;
        glColor3f(1, 1, 1);
        glCallList(mesh.displayLists.back());
        const QImage image = gl.grab();
        EXPECT_EQ(GlTestContext::near(pixelAt(image, 16, 16), 255, 255, 255), c.lastDrawsSomething)
            << c.faces;
    }
}

// The lists carry each face's stored normal, so lighting tells the faces apart.
TEST(MeshDisplayLists, FaceNormalsReachTheLighting) {
    GlTestContext gl(64, 32);
    beginPixelFrame(gl);
    Mesh mesh;
    addRect(mesh, 0, 0, 32, 32, 0, Vec3(0, 0, 1));   // towards the light
    addRect(mesh, 32, 0, 64, 32, 0, Vec3(0, 0, -1)); // away from it
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat direction[4] = {0, 0, 1, 0};
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    for (uint32_t list : mesh.getDisplayLists())
        glCallList(list);
    glDisable(GL_LIGHTING);
    const QImage image = gl.grab();
    EXPECT_GT(qGray(pixelAt(image, 16, 16)), 150);
    EXPECT_LT(qGray(pixelAt(image, 48, 16)), 40);
}

TEST(MeshDisplayLists, RebuildingClearingAndDestroyingDeleteTheLists) {
    GlTestContext gl(16, 16);
    gl.begin();
    auto mesh = std::make_unique<Mesh>("lists");
    addGrid(*mesh, 150, 50, 1); // 15000 faces, two lists
    const std::vector<uint32_t> first = mesh->getDisplayLists();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(mesh->getDisplayLists(), first); // built once, then reused

    mesh->deleteDisplayLists();
    EXPECT_TRUE(mesh->displayLists.empty());
    for (uint32_t list : first)
        EXPECT_FALSE(glIsList(list));

    ASSERT_TRUE(mesh->buildDisplayLists());
    const std::vector<uint32_t> second = mesh->displayLists;
    ASSERT_TRUE(mesh->buildDisplayLists());
    for (uint32_t list : second) {
        if (std::find(mesh->displayLists.begin(), mesh->displayLists.end(), list) ==
            mesh->displayLists.end()) {
            EXPECT_FALSE(glIsList(list));
        }
    }

    const std::vector<uint32_t> last = mesh->displayLists;
    mesh->clear();
    EXPECT_TRUE(mesh->displayLists.empty());
    for (uint32_t list : last)
        EXPECT_FALSE(glIsList(list));

    ASSERT_TRUE(mesh->buildDisplayLists());
    const std::vector<uint32_t> owned = mesh->displayLists;
    mesh.reset();
    for (uint32_t list : owned)
        EXPECT_FALSE(glIsList(list));
}

TEST(MeshDisplayLists, WithoutAContextTheBuildFailsAndSaysSo) {
    GlTestContext gl(16, 16);
    Mesh mesh;
    addFace(mesh, Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0));
    gl.view().doneCurrent();
    testing::internal::CaptureStdout();
    const bool built = mesh.buildDisplayLists();
    const std::string out = testing::internal::GetCapturedStdout();
    gl.view().makeCurrent();
    EXPECT_FALSE(built);
    EXPECT_TRUE(mesh.displayLists.empty());
    EXPECT_EQ(out.rfind("[geometry/Mesh.cpp ", 0), 0u) << out;
    EXPECT_NE(out.find("]: Unable To Generate Display List!\n"), std::string::npos) << out;
    // Geometry stays usable, and a later draw with a context builds the lists.
    EXPECT_EQ(mesh.faceCount(), 1u);
    EXPECT_EQ(mesh.getDisplayLists().size(), 1u);
}
