#include "scene/BaseFrame.h"

#include <gtest/gtest.h>

namespace {

BoundingBox modelBox(float top) {
    return BoundingBox(Vec3(-10, -10, 0), Vec3(10, 10, top));
}

TEST(BaseFrame, PlatformBoxFollowsTheVolume) {
    BaseFrame frame(Vec3(100, 80, 60), nullptr);
    const float r = 1.75f * Vec3(100, 80, 60).length();
    EXPECT_FLOAT_EQ(frame.box().min.x, -r);
    EXPECT_FLOAT_EQ(frame.box().min.y, -r);
    EXPECT_FLOAT_EQ(frame.box().min.z, 0.0f);
    EXPECT_FLOAT_EQ(frame.box().max.x, r);
    EXPECT_FLOAT_EQ(frame.box().max.z, 60.0f);

    frame.setSize(Vec3(40, 40, 40));
    EXPECT_FLOAT_EQ(frame.box().max.x, 1.75f * Vec3(40, 40, 40).length());
    EXPECT_FLOAT_EQ(frame.box().max.z, 40.0f);
    EXPECT_FLOAT_EQ(frame.size().x, 40.0f);
}

// Spacing 5 only when both sides are below 100 mm; the grid square reaches the first
// multiple of the spacing beyond the platform half size.
TEST(BaseFrame, GridSpacingAndExtent) {
    struct Case {
        Vec3 volume;
        int spacing;
        int extent;
    };
    // Platform half sizes r: 264.2, 284.3, 284.3, 121.2, 121.8 and 120.75.
    const Case cases[] = {
        {Vec3(80, 80, 100), 5, 265}, {Vec3(100, 80, 100), 10, 290}, {Vec3(80, 100, 100), 10, 290},
        {Vec3(40, 40, 40), 5, 125},  {Vec3(40, 40.5f, 40), 5, 125}, {Vec3(69, 0, 0), 5, 125},
    };
    for (const Case& c : cases) {
        BaseFrame frame(c.volume, nullptr);
        EXPECT_EQ(frame.gridSpacing(), c.spacing) << c.volume.x << " x " << c.volume.y;
        EXPECT_EQ(frame.gridExtent(), c.extent) << c.volume.x << " x " << c.volume.y;
    }
}

// A volume at least 1.5 times as tall as wide is drawn only 5 mm above the highest model
// (dashed on top), up to its full height once the models reach it.
TEST(BaseFrame, DisplayedHeight) {
    struct Case {
        Vec3 volume;
        float modelTop;
        float height;
        bool full;
    };
    const Case cases[] = {
        {Vec3(100, 100, 150), 20, 25, false},  {Vec3(100, 100, 150), 0, 5, false},
        {Vec3(100, 100, 150), 148, 150, true}, {Vec3(100, 100, 150), 145, 150, true},
        {Vec3(100, 100, 150), 200, 150, true}, {Vec3(100, 100, 149), 20, 149, true},
        {Vec3(100, 101, 150), 20, 150, true},  {Vec3(101, 100, 150), 20, 150, true},
    };
    for (const Case& c : cases) {
        BaseFrame frame(c.volume, nullptr);
        frame.update(modelBox(c.modelTop));
        EXPECT_FLOAT_EQ(frame.size().z, c.height) << c.volume.z << " / " << c.modelTop;
        EXPECT_EQ(frame.fullHeight(), c.full) << c.volume.z << " / " << c.modelTop;
        // The build height itself is kept.
        EXPECT_FLOAT_EQ(frame.box().max.z, c.volume.z);
    }
}

// A face is marked when the models cross it by more than 0.01 mm.
TEST(BaseFrame, OutsideFlags) {
    struct Case {
        BoundingBox box;
        int face; // -1: none
    };
    const Case cases[] = {
        {BoundingBox(Vec3(-50, -50, 0), Vec3(50, 50, 100)), -1},
        {BoundingBox(Vec3(0, 0, 0), Vec3(50.005f, 10, 10)), -1},
        {BoundingBox(Vec3(0, 0, 0), Vec3(50.02f, 10, 10)), BaseFrame::Right},
        {BoundingBox(Vec3(-50.02f, 0, 0), Vec3(0, 10, 10)), BaseFrame::Left},
        {BoundingBox(Vec3(0, -50.02f, 0), Vec3(10, 0, 10)), BaseFrame::Front},
        {BoundingBox(Vec3(0, 0, 0), Vec3(10, 50.02f, 10)), BaseFrame::Back},
        {BoundingBox(Vec3(0, 0, -0.02f), Vec3(10, 10, 10)), BaseFrame::Bottom},
        {BoundingBox(Vec3(0, 0, -0.005f), Vec3(10, 10, 10)), -1},
        {BoundingBox(Vec3(0, 0, 0), Vec3(10, 10, 100.02f)), BaseFrame::Top},
    };
    for (const Case& c : cases) {
        BaseFrame frame(Vec3(100, 100, 100), nullptr);
        frame.update(c.box);
        EXPECT_EQ(frame.isAnyOutside(), c.face >= 0) << "face " << c.face;
        for (int f = 0; f < BaseFrame::FaceCount; ++f)
            EXPECT_EQ(frame.isOutside(static_cast<BaseFrame::Face>(f)), f == c.face)
                << "face " << c.face << " flag " << f;

        // Without the check (the G-code preview) no face is ever marked.
        frame.setOutsideCheck(false);
        frame.update(c.box);
        EXPECT_FALSE(frame.isAnyOutside());
    }
}

} // namespace
