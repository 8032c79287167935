#include "SceneTestUtil.h"
#include "scene/DuplicatePlacer.h"

#include <gtest/gtest.h>
#include <vector>

using scenetest::boxModel;

namespace {

using ModelList = DuplicatePlacer::ModelList;

// A 100 x 100 plate with a 2 mm gap, as the edit manager sets it up.
class DuplicatePlacerTest : public ::testing::Test {
protected:
    void SetUp() override {
        placer.setPlateSize(Vec2(100, 100));
        placer.setGap(2.0f);
    }

    Vec3 next(const ModelList& models) {
        placer.prepare(models);
        Vec3 p;
        placer.nextPosition(&p);
        return p;
    }

    DuplicatePlacer placer;
};

void expectXY(const Vec3& expected, const Vec3& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
}

TEST_F(DuplicatePlacerTest, CopiesFillTheGridColumnByColumnFromTheLowestCorner) {
    // An 18 mm square in the middle: cells of 20 mm, two whole cells on every side.
    const ModelList selection{boxModel(Vec3(-9, -9, 0), Vec3(9, 9, 5))};
    const std::vector<Vec3> expected = {
        Vec3(-40, -40, 2.5f), Vec3(-40, -20, 2.5f), Vec3(-40, 0, 2.5f),
        Vec3(-40, 20, 2.5f),  Vec3(-40, 40, 2.5f),  Vec3(-20, -40, 2.5f),
    };
    for (const Vec3& e : expected) {
        const Vec3 p = next(selection);
        expectXY(e, p);
        EXPECT_FLOAT_EQ(p.z, 2.5f);
    }
    // The selection's own cell is skipped.
    for (int i = 0; i < 6; ++i)
        next(selection);
    expectXY(Vec3(0, 20, 0), next(selection));
}

TEST_F(DuplicatePlacerTest, AfterTheLastCellOneCopyLandsOnTheSelectionAndTheGridStartsAgain) {
    // 30 mm wide: one cell on each side in x, none in y; three cells, two of them free.
    const ModelList selection{boxModel(Vec3(-15, -40, 0), Vec3(15, 40, 5))};
    expectXY(Vec3(-32, 0, 0), next(selection));
    expectXY(Vec3(32, 0, 0), next(selection));
    expectXY(Vec3(0, 0, 0), next(selection));
    expectXY(Vec3(-32, 0, 0), next(selection));
}

TEST_F(DuplicatePlacerTest, ASelectionAsLargeAsThePlateHasNoOtherCell) {
    const ModelList selection{boxModel(Vec3(-60, -50, 0), Vec3(60, 50, 5))};
    for (int i = 0; i < 3; ++i)
        expectXY(Vec3(0, 0, 0), next(selection));
}

TEST_F(DuplicatePlacerTest, ASelectionOverTheEdgeCountsNoCellOnThatSide) {
    // Half off the plate at the left: the selection's cell is the first column.
    const ModelList selection{boxModel(Vec3(-55, -5, 0), Vec3(-45, 5, 5))};
    expectXY(Vec3(-50, -36, 0), next(selection));
    // The rest of the first column, which holds the selection at its fourth row.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(next(selection).x, -50.0f, 1e-4f);
    expectXY(Vec3(-38, -36, 0), next(selection));
}

TEST_F(DuplicatePlacerTest, AForgottenOrDifferentSelectionLaysOutAFreshGrid) {
    const auto a = boxModel(Vec3(-9, -9, 0), Vec3(9, 9, 5));
    const auto b = boxModel(Vec3(20, 20, 0), Vec3(30, 30, 5));
    const Vec3 first = next({a});
    placer.forget();
    expectXY(first, next({a}));

    // The same models in another order are the same selection; others are not.
    const Vec3 pair = next({a, b});
    EXPECT_FALSE(placer.isSameSelection({a}));
    EXPECT_TRUE(placer.isSameSelection({b, a}));
    EXPECT_FALSE(placer.isSameSelection({a, a}));
    placer.prepare({b, a});
    Vec3 second;
    placer.nextPosition(&second);
    EXPECT_GT(std::fabs(second.x - pair.x) + std::fabs(second.y - pair.y), 1.0f);
    // Nothing to lay out for no models; nothing remembered gives the origin.
    placer.forget();
    EXPECT_TRUE(placer.isSameSelection({}));
    const Vec3 none = next({});
    expectXY(Vec3(0, 0, 0), none);
    EXPECT_FLOAT_EQ(none.z, 0.0f);
}

TEST_F(DuplicatePlacerTest, CellsWithoutWidthGiveNoColumns) {
    // A selection flat in x with no gap makes cells of no width: copies go along y only.
    placer.setGap(0.0f);
    const ModelList flat{boxModel(Vec3(0, -5, 0), Vec3(0, 5, 5))};
    expectXY(Vec3(0, -40, 0), next(flat));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(next(flat).x, 0.0f);
}

} // namespace
