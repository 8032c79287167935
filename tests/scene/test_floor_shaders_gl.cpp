#include "GlSuiteTest.h"
#include "scene/FloorShaders.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 64;

class FloorShadersTest : public GlSuiteTest<kSize> {
protected:
    // Looking straight down on the square -10..10, lit from above with a red material.
    void SetUp() override {
        gl_->begin();
        // The read-back divides by the framebuffer's alpha; keeping it at 1 keeps blended
        // colours as drawn.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        loadOrthoView(-10, 10, -10, 10, -100, 100);
        lightFromViewer();
        const float red[4] = {1, 0, 0, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, red);
    }

    // A horizontal square over x in [x0, x1] at height z.
    static void square(float x0, float x1, float z) {
        glBegin(GL_QUADS);
        glNormal3f(0, 0, 1);
        glVertex3f(x0, -10, z);
        glVertex3f(x1, -10, z);
        glVertex3f(x1, 10, z);
        glVertex3f(x0, 10, z);
        glEnd();
    }
};

Matrix4 lift(float dz) {
    return Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, dz, 0, 0, 0, 1);
}

// Faces whose world height is within 0.01 of the platform take the floor colour, all
// others keep their lit colour. The world height comes from the model matrix, which must
// reach the program the right way round (its translation moves the face).
TEST_F(FloorShadersTest, FacesOnThePlatformTakeTheFloorColour) {
    FloorShaders shaders;
    ASSERT_TRUE(shaders.initialize());
    const float blue[4] = {0, 0, 1, 1};
    struct Case {
        float modelZ;
        float lift;
        bool onFloor;
    };
    const Case cases[] = {
        {0.0f, 0.0f, true},  {0.005f, 0.0f, true}, {-0.005f, 0.0f, true}, {0.02f, 0.0f, false},
        {5.0f, 0.0f, false}, {3.0f, -3.0f, true},  {0.0f, 3.0f, false},   {-0.02f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SetUp();
        ASSERT_TRUE(shaders.bindColorOnFloor(blue, lift(c.lift)));
        square(-10, 10, c.modelZ);
        shaders.releaseColorOnFloor();
        const QRgb pixel = gl_->grab().pixel(kSize / 2, kSize / 2);
        if (c.onFloor)
            EXPECT_TRUE(GlTestContext::near(pixel, 0, 0, 255))
                << "z " << c.modelZ << " lift " << c.lift;
        else
            EXPECT_TRUE(GlTestContext::near(pixel, 255, 0, 0))
                << "z " << c.modelZ << " lift " << c.lift;
    }
}

// The grid program fades the alpha with the distance from the origin, to nothing at the
// radius.
TEST_F(FloorShadersTest, GridFadesWithTheDistance) {
    FloorShaders shaders;
    ASSERT_TRUE(shaders.initialize());
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ASSERT_TRUE(shaders.bindGridFloor(10.0f));
    glColor4f(1, 1, 1, 1);
    square(-10, 10, 0);
    shaders.releaseGridFloor();
    const QImage image = gl_->grab();
    const int centre = qGreen(image.pixel(kSize / 2, kSize / 2));
    const int half = qGreen(image.pixel(kSize / 2 + kSize / 4, kSize / 2));
    const int edge = qGreen(image.pixel(kSize - 1, kSize / 2));
    EXPECT_GT(centre, 240);
    EXPECT_NEAR(half, 128, 12);
    EXPECT_LT(edge, 12);
}

TEST_F(FloorShadersTest, InitializeOnlyOnce) {
    FloorShaders shaders;
    ASSERT_TRUE(shaders.initialize());
    testing::internal::CaptureStdout();
    EXPECT_TRUE(shaders.initialize());
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(shaders.isInitialized());
}

struct Broken {
    const char* what;
    FloorShaders::Sources sources;
    const char* message;
};

std::vector<Broken> brokenSources() {
    const FloorShaders::Sources good = FloorShaders::Sources::builtIn();
    std::vector<Broken> cases(5, Broken{"", good, ""});
    cases[0].what = "vertex does not compile";
    cases[0].sources.gridVertex = "void main() { gl_Position = ; }";
    cases[0].message = "Fail To Initialize GridFloorShader!\n";
    cases[1].what = "fragment does not compile";
    cases[1].sources.floorFragment = "void main() { gl_FragColor = vec4(1.0) }";
    cases[1].message = "Fail To Initialize ColorOnFloor Shader!\n";
    cases[2].what = "does not link";
    cases[2].sources.gridVertex = "void helper() { }";
    cases[2].message = "Fail To Link Shader Program!";
    cases[3].what = "no Radius";
    cases[3].sources.gridFragment = "void main() { gl_FragColor = gl_Color; }";
    cases[3].message = "Unable To Locate \"Radius\" In GridFloor Shader!\n";
    cases[4].what = "no ModelTransform";
    cases[4].sources.floorVertex = "varying vec3 transformedVertex;\n"
                                   "void main() { transformedVertex = gl_Vertex.xyz;"
                                   " gl_FrontColor = gl_Color; gl_Position = ftransform(); }";
    cases[4].message = "Unable To Locate \"ModelTransform\" In ColorOnFloor Shader!\n";
    return cases;
}

// A program that fails to compile, link or show its uniforms is reported as a failure, and
// the callers can go on: binding says no (once, not on every frame) and leaves the fixed
// pipeline in place, so drawing still works.
TEST_F(FloorShadersTest, FailuresAreReportedAndCallersStaySafe) {
    const float blue[4] = {0, 0, 1, 1};
    for (const Broken& c : brokenSources()) {
        SCOPED_TRACE(c.what);
        FloorShaders shaders(c.sources);
        testing::internal::CaptureStdout();
        const bool initialized = shaders.initialize();
        std::fflush(stdout);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(initialized);
        EXPECT_FALSE(shaders.isInitialized());
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_EQ(log.find("Success"), std::string::npos) << log;

        SetUp();
        testing::internal::CaptureStdout();
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_FALSE(shaders.bindGridFloor(10.0f));
            shaders.releaseGridFloor();
            EXPECT_FALSE(shaders.bindColorOnFloor(blue, Matrix4()));
            shaders.releaseColorOnFloor();
        }
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Fail To bind GridFloor Shader Program!\n"
                  "Fail To bind ColorOnFloor Shader Program!\n");
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0);
        // The face on the platform is drawn by the fixed pipeline, lit red.
        square(-10, 10, 0);
        EXPECT_TRUE(GlTestContext::near(gl_->grab().pixel(kSize / 2, kSize / 2), 255, 0, 0));
    }
}

} // namespace
