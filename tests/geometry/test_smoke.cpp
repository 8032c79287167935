/*
 * Merging a box into a default-built one leaves the origin inside the result.
 */
#include "geometry/BoundingBox.h"

#include <gtest/gtest.h>

TEST(BoundingBox, MergeOfDefaultBoxKeepsOrigin) {
    BoundingBox box;
    box.merge(BoundingBox(Vec3(1, 1, 1), Vec3(2, 2, 2)));
    EXPECT_EQ(box.min.z, 0.0f);
    EXPECT_EQ(box.max.z, 2.0f);
}
