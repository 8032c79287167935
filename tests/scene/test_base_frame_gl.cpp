#include "scene/BaseFrame.h"
#include "scene/FloorShaders.h"
#include "test_base_frame_view.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class BaseFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        view_ = std::make_unique<PlatformView>();
        view_->begin();
        ASSERT_TRUE(FloorShaders::instance().initialize());
    }
    static void TearDownTestSuite() { view_.reset(); }

    static std::unique_ptr<PlatformView> view_;
};

std::unique_ptr<PlatformView> BaseFrameTest::view_;

const Vec3 kVolume(100, 100, 100);
const BoundingBox kModel(Vec3(-10, -10, 0), Vec3(10, 10, 20));

// At 1.6 mm a pixel the grid's 0.6 mm lines fall between pixel centres; they must still show
// as whole lines, brightest near the centre and fading towards the platform's edge.
TEST_F(BaseFrameTest, GridLinesAreWholeAndFadeOut) {
    view_->topView(320);
    BaseFrame frame(kVolume, nullptr);
    frame.update(kModel);
    frame.draw();
    const QImage image = view_->grab();

    // The line y = 0 against the floor beside it (y = 5), between the crossing lines.
    auto lineAt = [&](float x) { return gridLineAt(image, x); };
    for (int cell = 60; cell < 250; cell += 10) {
        for (float x : {cell + 2.5f, cell + 5.0f, cell + 7.5f}) {
            const int floor = qGreen(image.pixel(toPixel(Vec3(x, 5, 0))));
            ASSERT_GT(lineAt(x), floor + 8) << "no grid line at x " << x;
        }
    }
    EXPECT_GT(lineAt(65), lineAt(125));
    EXPECT_GT(lineAt(125), lineAt(185));
    EXPECT_GT(lineAt(185), lineAt(245));
    EXPECT_GT(lineAt(65), 3 * lineAt(245));
    // Nothing beyond the fade radius (1.75 x the volume's diagonal).
    EXPECT_LT(lineAt(310), 6);
}

// The volume's top rectangle at the displayed height: solid at the full build height,
// dashed when a tall volume is drawn only a little above the models.
TEST_F(BaseFrameTest, VolumeOutlineAtTheDisplayedHeight) {
    struct Case {
        Vec3 volume;
        float modelTop;
        float height;
        bool dashed;
    };
    const Case cases[] = {
        {Vec3(100, 100, 100), 20, 100, false},
        {Vec3(100, 100, 150), 20, 25, true},
        {Vec3(100, 100, 150), 148, 150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        view_->perspectiveView(Vec3(0, -320, 260), Vec3(0, 0, 40));
        BaseFrame frame(c.volume, nullptr);
        frame.update(BoundingBox(Vec3(-10, -10, 0), Vec3(10, 10, c.modelTop)));
        frame.draw();
        const QImage image = view_->grab();
        // Along the top front edge, away from its corners.
        int hits = 0;
        int samples = 0;
        for (float x = -40; x <= 40; x += 0.5f, ++samples) {
            if (colourNear(image, toPixel(Vec3(x, -50, c.height)), 102, 102, 102, 6))
                ++hits;
        }
        if (c.dashed) {
            EXPECT_GT(hits, samples / 5);
            EXPECT_LT(hits, samples * 4 / 5);
        } else {
            EXPECT_EQ(hits, samples);
        }
        // The vertical edges reach the displayed height.
        EXPECT_TRUE(colourNear(image, toPixel(Vec3(-50, -50, c.height * 0.5f)), 102, 102, 102));
    }
}

// Red, green and blue axes near the front left corner, 1 mm above the platform, with their
// letters beyond their ends; the blue band marks the front of the platform.
TEST_F(BaseFrameTest, AxesAndFrontBand) {
    view_->perspectiveView(Vec3(-20, -90, 40), Vec3(-40, -40, 0));
    BaseFrame frame(kVolume, nullptr);
    frame.update(kModel);
    frame.draw();
    const QImage image = view_->grab();
    const Vec3 origin(3.82f - 50, 3.82f - 50, 1);
    const float length = 0.05f * kVolume.length();
    EXPECT_TRUE(colourNear(image, toPixel(origin + Vec3(length / 2, 0, 0)), 255, 0, 0));
    EXPECT_TRUE(colourNear(image, toPixel(origin + Vec3(0, length / 2, 0)), 0, 255, 0));
    EXPECT_TRUE(colourNear(image, toPixel(origin + Vec3(0, 0, length / 2)), 0, 0, 255));
    // Letter X ends at (length + 1 +- 0.8, 0, +-1), turned to face the viewer.
    EXPECT_TRUE(colourNear(image, toPixel(origin + Vec3(length + 1, 0, 0)), 255, 0, 0));
    EXPECT_TRUE(colourNear(image, toPixel(origin + Vec3(0, 0, length + 2)), 0, 0, 255));

    // The front band, blended at half strength over the floor.
    const QRgb band = image.pixel(toPixel(Vec3(-30, -47.5f, 0)));
    EXPECT_GT(qBlue(band), qRed(band) + 40);
    // The left band is dark.
    const QRgb left = image.pixel(toPixel(Vec3(-47.5f, -25, 0)));
    EXPECT_LT(qBlue(left), qBlue(band) / 2);
}

// A model crossing a side of the volume by more than 0.01 mm turns that side red.
TEST_F(BaseFrameTest, SideCrossedByAModelTurnsRed) {
    struct Case {
        float beyond;
        bool red;
    };
    for (const Case& c : {Case{0.005f, false}, Case{0.02f, true}}) {
        SCOPED_TRACE(c.beyond);
        view_->perspectiveView(Vec3(320, -260, 200), Vec3(0, 0, 40));
        BaseFrame frame(kVolume, nullptr);
        frame.update(kModel);
        frame.draw();
        const QPoint face = toPixel(Vec3(50, 0, 50));
        const QRgb inside = view_->grab().pixel(face);

        view_->perspectiveView(Vec3(320, -260, 200), Vec3(0, 0, 40));
        frame.update(BoundingBox(Vec3(30, -10, 0), Vec3(50 + c.beyond, 10, 20)));
        EXPECT_EQ(frame.isOutside(BaseFrame::Right), c.red);
        frame.draw();
        const QRgb crossed = view_->grab().pixel(face);
        if (c.red) {
            EXPECT_GT(qRed(crossed) - qGreen(crossed), qRed(inside) - qGreen(inside) + 10);
        } else {
            EXPECT_EQ(crossed, inside);
        }
    }
}

} // namespace
