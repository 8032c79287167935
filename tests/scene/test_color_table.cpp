/*
 * Checks the colour table through its own setters and getters: the defaults, the choice of a
 * pair's member by an extruder pointer, and addresses that stay attached to the stored colours.
 * Each of those tests builds a table of its own, so a colour changed in one cannot reach another.
 * The shared instance is only asked for its address and never written to.
 */
#include "scene/ColorTable.h"

#include <gtest/gtest.h>

namespace {

using Rgba = ColorTable::Rgba;

struct DefaultCase {
    ColorTable::Id id;
    Rgba colour;
};

// The defaults the drawing code starts with, one row per table entry.
const DefaultCase kDefaults[] = {
    {ColorTable::Model, {0.5f, 0.5f, 0.5f, 1}},
    {ColorTable::ModelLeft, {0.4f, 0.4f, 0.7f, 1}},
    {ColorTable::Picked, {0.6f, 0.6f, 0.7f, 1}},
    {ColorTable::PickedLeft, {0.5f, 0.5f, 0.8f, 1}},
    {ColorTable::Hover, {0.7f, 0.7f, 0.8f, 1}},
    {ColorTable::HoverLeft, {0.6f, 0.6f, 0.9f, 1}},
    {ColorTable::Highlight, {0.7f, 0.7f, 0.8f, 1}},
    {ColorTable::HighlightLeft, {0.6f, 0.6f, 0.9f, 1}},
    {ColorTable::Gcode, {0.4f, 0.4f, 0.5f, 1}},
    {ColorTable::GcodeLeft, {0.4f, 0.4f, 0.7f, 1}},
    {ColorTable::Outline, {1, 1, 1, 1}},
    {ColorTable::Overhang, {1, 0, 0, 1}},
    {ColorTable::Extra, {0, 0, 1, 1}},
    {ColorTable::Error, {1, 0, 0, 1}},
    {ColorTable::Support, {0, 0.7f, 0, 1}},
    {ColorTable::PickedSupport, {0, 0.7f, 0.7f, 1}},
    {ColorTable::HoverSupport, {0, 1, 1, 1}},
    {ColorTable::SupportColor2, {0, 1, 1, 1}},
    {ColorTable::SupportColor3, {0, 0.7f, 0, 1}},
    {ColorTable::HighlightSupport, {1, 0, 0, 1}},
};

TEST(ColorTable, StartsWithTheDefaults) {
    const ColorTable table;
    // Ties the number of rows to the enumeration at compile time, so a colour added there stops
    // the build until it gets a default here.
    static_assert(sizeof(kDefaults) / sizeof(kDefaults[0]) == ColorTable::ColorCount,
                  "one row per colour");
    for (const DefaultCase& c : kDefaults)
        EXPECT_EQ(table.getColor(c.id), c.colour) << "colour " << c.id;
    EXPECT_FLOAT_EQ(table.getTransparency(), 0.2f);
}

// Extruder 1 (left) takes the second member of a pair; 2, 0, any other value and no value
// at all take the first.
TEST(ColorTable, ExtruderChoosesThePairMember) {
    ColorTable table;
    // The two colours differ in every component, alpha included, so a swapped pair or a component
    // that was not copied shows up in the comparisons below.
    const Rgba left = {0.1f, 0.2f, 0.3f, 0.4f};
    const Rgba right = {0.9f, 0.8f, 0.7f, 0.6f};
    const int one = 1;
    const int two = 2;
    table.setHighlightColor(&one, left.data());
    table.setHighlightColor(&two, right.data());
    EXPECT_EQ(table.getHighlightColor(&one), left);
    EXPECT_EQ(table.getColor(ColorTable::HighlightLeft), left);
    for (int other : {0, 2, 3, -1})
        EXPECT_EQ(table.getHighlightColor(&other), right) << "extruder " << other;
    EXPECT_EQ(table.getHighlightColor(nullptr), right);
    // Neighbouring pairs are untouched.
    EXPECT_EQ(table.getHoverColor(&one), (Rgba{0.6f, 0.6f, 0.9f, 1}));
    // Hover is read for extruder 1 and G-code for extruder 2, so a second and a first member are
    // both compared with their defaults.
    EXPECT_EQ(table.getGcodeColor(&two), (Rgba{0.4f, 0.4f, 0.5f, 1}));
}

// Drawing code holds the address of a colour; it must see later changes.
TEST(ColorTable, AddressGettersFollowChanges) {
    ColorTable table;
    const int one = 1;
    // Both addresses are taken before the setters run. Reading the new values through them shows
    // that a setter writes into the same storage.
    const float* model = table.modelColorPtr(&one);
    const float* outline = table.outlineColorPtr();
    const float yellow[4] = {1, 1, 0, 1};
    const float grey[4] = {0.3f, 0.3f, 0.3f, 1};
    table.setOutlineColor(yellow);
    table.setModelColor(&one, grey);
    EXPECT_EQ(Rgba({outline[0], outline[1], outline[2], outline[3]}), Rgba({1, 1, 0, 1}));
    EXPECT_FLOAT_EQ(model[0], 0.3f);
    // A null extruder reads the first member, still at its default 0.5, because only the member of
    // extruder 1 was set to 0.3.
    EXPECT_EQ(table.getModelColor(nullptr), (Rgba{0.5f, 0.5f, 0.5f, 1}));
}

TEST(ColorTable, InstanceIsShared) {
    EXPECT_EQ(&ColorTable::instance(), &ColorTable::instance());
}

} // namespace
