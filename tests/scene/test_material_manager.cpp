/*
 * Checks which colour changes are reported as visible, and so need a redraw, in different states
 * of the scene. A table of setters is run through the manager, and the names of those that return
 * true are compared with an expected list, so the order of the table matters. The scene, the pick
 * set and the colour table are shared by the whole program and are put back after each test. The
 * last test reads colours back, by extruder and with outputs left out.
 */
#include "FaceModelTestUtil.h"
#include "scene/FaceModel.h"
#include "scene/GcodeModel.h"
#include "scene/MaterialManagerImpl.h"
#include "scene/PickSet.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using Setter = bool (*)(graph::MaterialManager&);

// Every setter, with a colour that differs from its default.
struct Slot {
    const char* name;
    Setter set;
};

// The setters take the extruder by pointer, so it needs an address. At namespace scope the lambdas
// can use it without a capture, which they need in order to convert to the plain function pointer
// in Slot.
const int kLeft = 1;

// The setters that always report a change come last and in the order of kAlwaysVisible, because
// the expected lists are built by appending those names.
const Slot kSlots[] = {
    {"model", [](graph::MaterialManager& m) { return m.setModelColor(&kLeft, 1, 0, 0, 1); }},
    {"picked", [](graph::MaterialManager& m) { return m.setPickedColor(&kLeft, 1, 0, 0, 1); }},
    {"hover", [](graph::MaterialManager& m) { return m.setHoverColor(&kLeft, 1, 0, 0, 1); }},
    {"highlight",
     [](graph::MaterialManager& m) { return m.setHighlightColor(&kLeft, 1, 0, 0, 1); }},
    {"outline", [](graph::MaterialManager& m) { return m.setOutlineColor(1, 1, 0, 1); }},
    {"overhang", [](graph::MaterialManager& m) { return m.setOverhangColor(1, 0, 1, 1); }},
    {"extra", [](graph::MaterialManager& m) { return m.setExtraColor(1, 0, 0, 1); }},
    {"gcode", [](graph::MaterialManager& m) { return m.setGcodeColor(&kLeft, 1, 0, 0, 1); }},
    {"error", [](graph::MaterialManager& m) { return m.setErrorColor(1, 1, 0, 1); }},
    {"support", [](graph::MaterialManager& m) { return m.setSupportColor(1, 0, 0, 1); }},
    {"transparency", [](graph::MaterialManager& m) { return m.setTransparency(0.5f); }},
    {"picked support",
     [](graph::MaterialManager& m) { return m.setPickedSupportColor(1, 0, 0, 1); }},
    {"hover support", [](graph::MaterialManager& m) { return m.setHoverSupportColor(1, 0, 0, 1); }},
    {"support 2", [](graph::MaterialManager& m) { return m.setSupportColor2(1, 0, 0, 1); }},
    {"support 3", [](graph::MaterialManager& m) { return m.setSupportColor3(1, 0, 0, 1); }},
    {"highlight support",
     [](graph::MaterialManager& m) { return m.setHighlightSupportColor(1, 0, 0, 1); }},
};

// A scene in one of the states that decide whether a colour change shows.
class MaterialManagerTest : public ::testing::Test {
protected:
    // The picks go before the models they refer to. The colour table is replaced by a fresh one,
    // as each run of the setters overwrites its defaults.
    void TearDown() override {
        Scene* scene = Scene::instance();
        PickSet::instance().clear();
        scene->setShowOutline(false);
        scene->setShowOverhang(false);
        scene->clearModels();
        scene->clearGcodeModel();
        ColorTable::instance() = ColorTable();
    }

    QSharedPointer<FaceModel> addModel() {
        auto model =
            QSharedPointer<FaceModel>::create(modeltest::boxMesh(Vec3(0, 0, 0), Vec3(10, 10, 10)));
        Scene::instance()->addModel(model);
        return model;
    }

    // The names of the setters that report a visible change.
    std::vector<std::string> visibleSetters() {
        std::vector<std::string> names;
        for (const Slot& slot : kSlots) {
            // The setter stores its colour whether or not it reports a change. A false result only
            // means that nothing on show uses the colour.
            if (slot.set(manager_))
                names.push_back(slot.name);
        }
        return names;
    }

    graph::MaterialManagerImpl manager_;
};

using Names = std::vector<std::string>;

// Reported even with an empty scene, as the first test shows.
const Names kAlwaysVisible = {"support",   "transparency", "picked support",   "hover support",
                              "support 2", "support 3",    "highlight support"};

Names plus(Names names) {
    // The list came by value, so it can be extended without touching the caller's.
    names.insert(names.end(), kAlwaysVisible.begin(), kAlwaysVisible.end());
    return names;
}

TEST_F(MaterialManagerTest, EmptySceneShowsOnlySupportColours) {
    EXPECT_EQ(visibleSetters(), kAlwaysVisible);
}

TEST_F(MaterialManagerTest, ModelsShowTheirColours) {
    addModel();
    // With one plain model, neither picked nor hovered, the outline and overhang colours are not
    // on show until their flags are set below.
    EXPECT_EQ(visibleSetters(), plus({"model", "extra", "error"}));
    Scene::instance()->setShowOutline(true);
    Scene::instance()->setShowOverhang(true);
    // This second run sets the same colours again and still expects them reported: the result
    // depends on what the scene shows, not on whether the value differs from the stored one.
    EXPECT_EQ(visibleSetters(), plus({"model", "outline", "overhang", "extra", "error"}));
}

// Picked models are drawn in the highlight colour too, so changing it must redraw them.
TEST_F(MaterialManagerTest, HighlightShowsOnPickedAndHoveredModels) {
    const QSharedPointer<FaceModel> model = addModel();
    PickSet::instance().pickModel(model);
    EXPECT_EQ(visibleSetters(), plus({"model", "picked", "highlight", "extra", "error"}));
    // Unpicked first, so that the second list shows the effect of hovering alone; "picked" drops
    // out and "hover" takes its place.
    PickSet::instance().clear();
    PickSet::instance().setHoveredModel(model);
    EXPECT_EQ(visibleSetters(), plus({"model", "hover", "highlight", "extra", "error"}));
}

TEST_F(MaterialManagerTest, GcodePreviewShowsItsColour) {
    Scene::instance()->setGcodeModel(std::make_unique<GcodeModel>(""));
    // There is no face model in the scene, so the model, extra and error colours are not reported.
    EXPECT_EQ(visibleSetters(), plus({"gcode"}));
}

TEST_F(MaterialManagerTest, GettersReadTheTablePerExtruder) {
    struct Case {
        const int* extruder;
        float rgb[3];
    };
    const int one = 1;
    const int two = 2;
    const int zero = 0;
    // Extruder 1 has a colour of its own. Extruder 2, the number 0 and a null pointer all give the
    // same grey.
    for (const Case& c : {Case{&one, {0.4f, 0.4f, 0.7f}}, Case{&two, {0.5f, 0.5f, 0.5f}},
                          Case{&zero, {0.5f, 0.5f, 0.5f}}, Case{nullptr, {0.5f, 0.5f, 0.5f}}}) {
        // No colour channel is negative, so an output that was not written would show up.
        float r = -1, g = -1, b = -1, a = -1;
        manager_.getModelColor(c.extruder, &r, &g, &b, &a);
        EXPECT_FLOAT_EQ(r, c.rgb[0]);
        EXPECT_FLOAT_EQ(g, c.rgb[1]);
        EXPECT_FLOAT_EQ(b, c.rgb[2]);
        EXPECT_FLOAT_EQ(a, 1.0f);
    }
    // What a setter stores, the getter gives back; outputs left null are skipped.
    EXPECT_FALSE(manager_.setOutlineColor(1, 1, 0, 1));
    // Both start from values other than the expected ones, 1 and 0. The outlines are switched off,
    // so the setter above reported no change but stored the colour all the same.
    float r = 0, b = -1;
    manager_.getOutlineColor(&r, nullptr, &b, nullptr);
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_FLOAT_EQ(b, 0.0f);
    EXPECT_TRUE(manager_.setTransparency(0.6f));
    EXPECT_FLOAT_EQ(manager_.getTransparency(), 0.6f);
    // The manager and the table agree, so a change made through one is seen through the other.
    EXPECT_FLOAT_EQ(ColorTable::instance().getTransparency(), 0.6f);
}

} // namespace
