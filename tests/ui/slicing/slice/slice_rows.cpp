/*
 * Checks which rows and items the slice panel offers for each slicing program, and which codes
 * fillParam() puts into the request for them. Engine, editable supports, wall, support and raft
 * act on one another, so the tests reach a state both by loading settings and by changing the
 * controls. A change in the panel leaves the settings as they are until a save, which lets a test
 * load the stored choice again later. The profiles are the built-in ones here, so expected
 * temperatures and speeds are those of the tables.
 */
#include "SliceTestUtil.h"

using namespace slicetest;

namespace {

class SliceRows : public SliceTest {};

// What each slicing program offers, reached by loading it from the settings and by switching to
// it from each other program: the same rows either way.
TEST_F(SliceRows, EachEngineShowsItsOwnRows) {
    struct Rows {
        const char* what;
        int engine;
        // The value stored or set by the test, while stlChecked and stlEnabled tell what the box
        // shows. They part for zkslicer, where a stored false still gives a checked box that
        // cannot be changed.
        bool stlSupport;
        std::vector<int> support;
        bool raftShown;
        // Empty where the row is hidden, as the items are then not compared.
        std::vector<int> raft;
        bool wall, skirt, stlChecked, stlEnabled;
        std::vector<int> patterns;
        bool firstLayer, supportSpeed, exterior, overhang;
    } cases[] = {
        {"Slic3r",
         Slic3r,
         false,
         {Off, OnRight, OnLeft},
         false,
         {},
         true,
         true,
         false,
         true,
         {Hexagon, Line, Rectangle},
         true,
         true,
         false,
         true},
        {"Slic3r, editable supports",
         Slic3r,
         true,
         {Off, OnRight, OnLeft},
         false,
         {},
         true,
         true,
         true,
         true,
         {Hexagon, Line, Rectangle},
         true,
         true,
         false,
         true},
        {"Skeinforge",
         Skeinforge,
         false,
         {Off, On},
         true,
         {Off, On},
         false,
         true,
         false,
         true,
         {Hexagon, Line, Rectangle},
         false,
         false,
         true,
         true},
        {"Skeinforge, editable supports",
         Skeinforge,
         true,
         {Off, OnRight, OnLeft},
         true,
         {Off, On},
         false,
         true,
         true,
         true,
         {Hexagon, Line, Rectangle},
         false,
         false,
         true,
         true},
        {"zkslicer",
         Zkslicer,
         false,
         {Off, OnRight, OnLeft},
         true,
         {Off, OnRight, OnLeft},
         true,
         false,
         true,
         false,
         {Hexagon, Line},
         true,
         false,
         false,
         false},
    };
    for (const Rows& c : cases) {
        // -1 loads the engine straight from the settings; the others load that engine first and
        // switch in the combo. Five rows with four starts make twenty runs, less the three skipped
        // below.
        for (int from : {-1, int(Slic3r), int(Skeinforge), int(Zkslicer)}) {
            const std::string what = std::string(c.what) + " from " + std::to_string(from);
            AppSettings::instance().slice.engine = from < 0 ? c.engine : from;
            AppSettings::instance().slice.stlSupport = c.stlSupport;
            newPanel();
            if (from >= 0) {
                // zkslicer forces editable supports on; leaving it keeps them on.
                if (from != Zkslicer)
                    box("stlSupportBox")->setChecked(c.stlSupport);
                // The box would still be checked after the switch, so a row that wants it
                // unchecked cannot be reached from zkslicer. Only the two rows with editable
                // supports take this way.
                if (from == Zkslicer && !c.stlSupport)
                    continue;
                ASSERT_TRUE(select("engineCombo", c.engine)) << what;
            }
            // The vectors are compared in order, so the order of the items in the combo counts
            // too.
            EXPECT_EQ(items("supportCombo"), c.support) << what;
            EXPECT_EQ(shown("raftCombo"), c.raftShown) << what;
            EXPECT_EQ(shown("raftLabel"), c.raftShown) << what;
            if (c.raftShown) {
                EXPECT_EQ(items("raftCombo"), c.raft) << what;
            }
            EXPECT_EQ(shown("wallBox"), c.wall) << what;
            EXPECT_EQ(shown("skirtBox"), c.skirt) << what;
            EXPECT_EQ(box("stlSupportBox")->isChecked(), c.stlChecked) << what;
            EXPECT_EQ(box("stlSupportBox")->isEnabled(), c.stlEnabled) << what;
            EXPECT_EQ(items("patternCombo"), c.patterns) << what;
            EXPECT_EQ(shown("firstLayerSpin"), c.firstLayer) << what;
            EXPECT_EQ(shown("firstLayerLabel"), c.firstLayer) << what;
            EXPECT_EQ(shown("supportSpeedSpin"), c.supportSpeed) << what;
            EXPECT_EQ(shown("exteriorBox"), c.exterior) << what;
            EXPECT_EQ(shown("overhangSpin"), c.overhang) << what;
            EXPECT_EQ(selected("engineCombo"), c.engine) << what;
            EXPECT_TRUE(panel().checkLeftExtruder()) << what;
        }
    }
}

TEST_F(SliceRows, EngineItemsCarryTheirStoredNumbers) {
    QComboBox* engines = combo("engineCombo");
    ASSERT_EQ(engines->count(), 3);
    // Item i carries the number i of the Engine enum, so the item reading rududoze is the one
    // stored as 2, Zkslicer.
    const char* texts[] = {"Slic3r", "Skeinforge", "rududoze"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(engines->itemText(i).toStdString(), texts[i]);
        EXPECT_EQ(engines->itemData(i).toInt(), i);
    }
    EXPECT_EQ(combo("materialRCombo")->count(),
              static_cast<int>(BuiltinTables::materials().size()));
    // shown() asks isHidden(), which tells whether a widget was hidden itself. It works although
    // the panel is not put on the screen, where isVisible() would be false for each widget.
    EXPECT_TRUE(shown("materialLCombo"));
    EXPECT_FALSE(shown("moreTab"));
    EXPECT_FALSE(shown("defaultBtn"));
    loadedPanel();
    find<QPushButton>("moreBtn")->setChecked(true);
    EXPECT_TRUE(shown("moreTab"));
    EXPECT_TRUE(shown("defaultBtn"));
    find<QPushButton>("moreBtn")->setChecked(false);
    EXPECT_FALSE(shown("moreTab"));
}

// Skeinforge offers supports per extruder only with editable supports; a choice the new items
// do not carry becomes "Disable", one they carry is kept.
TEST_F(SliceRows, EditableSupportsSwitchTheSkeinforgeSupportItems) {
    AppSettings::instance().slice.engine = Skeinforge;
    loadedPanel();
    ASSERT_EQ(items("supportCombo"), (std::vector<int>{Off, On}));
    box("stlSupportBox")->setChecked(true);
    EXPECT_EQ(items("supportCombo"), (std::vector<int>{Off, OnRight, OnLeft}));
    // Off is in both lists, so the change of items keeps it.
    EXPECT_EQ(selected("supportCombo"), Off);
    ASSERT_TRUE(select("supportCombo", OnLeft));
    box("stlSupportBox")->setChecked(false);
    EXPECT_EQ(items("supportCombo"), (std::vector<int>{Off, On}));
    // OnLeft is missing from the two items left, and the choice must become Off, not On, which
    // would print supports that were not asked for.
    EXPECT_EQ(selected("supportCombo"), Off);

    // A stored per-extruder support under Skeinforge without editable supports: "Disable".
    AppSettings::instance().slice.support = OnRight;
    AppSettings::instance().slice.stlSupport = false;
    loadedPanel();
    EXPECT_EQ(selected("supportCombo"), Off);

    // Stored with editable supports, loaded into a panel that showed another engine: the
    // support choice survives, whatever order the rows are derived in.
    AppSettings::instance().slice.stlSupport = true;
    AppSettings::instance().slice.support = OnLeft;
    // Only the panel leaves Skeinforge; the settings still hold Skeinforge with editable supports
    // on the left.
    ASSERT_TRUE(select("engineCombo", Slic3r));
    box("stlSupportBox")->setChecked(false);
    loadedPanel();
    EXPECT_EQ(selected("engineCombo"), Skeinforge);
    // The items for editable supports have to be in the combo before the stored choice is looked
    // up. Looked up among Off and On alone, OnLeft would not be found and would end as Off.
    EXPECT_EQ(selected("supportCombo"), OnLeft);
    EXPECT_EQ(param().support, 3);
}

TEST_F(SliceRows, WallHidesTheSlic3rSkirt) {
    placeModels(true, false);
    loadedPanel();
    ASSERT_TRUE(shown("skirtBox"));
    box("wallBox")->setChecked(true);
    EXPECT_FALSE(shown("skirtBox"));
    SliceParam p = param();
    EXPECT_EQ(p.wall, 1);
    // The skirt box is hidden but still checked, so the request has to heed the wall as well as
    // the check mark.
    EXPECT_FALSE(p.skirt);
    box("wallBox")->setChecked(false);
    EXPECT_TRUE(shown("skirtBox"));
    p = param();
    EXPECT_EQ(p.wall, 0);
    // The skirt returns without a click on its box, so hiding the row must not clear the check
    // mark.
    EXPECT_TRUE(p.skirt);
    box("skirtBox")->setChecked(false);
    EXPECT_FALSE(param().skirt);
}

// The request's codes for every choice of the panel.
TEST_F(SliceRows, FillParamCodesEveryChoice) {
    struct Case {
        const char* what;
        int engine;
        bool stlSupport;
        int support, raft;
        bool wall;
        bool modelRight;
        // The request numbers differ from the item data: Slic3r 0 becomes 1 and Skeinforge 1
        // becomes 0, Off 1 becomes 0 and On 0 becomes 1, while right stays 2 and left 3. A choice
        // whose row the engine hides becomes 0, such as a stored left raft under Slic3r. The wall
        // is 1 for Slic3r; for zkslicer it names the side of the model, 2 or 3.
        int wantEngine, wantSupport, wantRaft, wantWall;
    } cases[] = {
        {"Slic3r", Slic3r, false, Off, Off, false, true, 1, 0, 0, 0},
        {"Slic3r support right, raft hidden", Slic3r, false, OnRight, OnLeft, false, true, 1, 2, 0,
         0},
        {"Slic3r support left, wall", Slic3r, false, OnLeft, Off, true, true, 1, 3, 0, 1},
        {"Skeinforge support and raft on", Skeinforge, false, On, On, true, true, 0, 1, 1, 0},
        {"Skeinforge editable, support right", Skeinforge, true, OnRight, Off, false, true, 0, 2, 0,
         0},
        {"zkslicer raft right, wall on a right model", Zkslicer, true, Off, OnRight, true, true, 2,
         0, 2, 2},
        {"zkslicer raft left, wall on a left model", Zkslicer, true, OnRight, OnLeft, true, false,
         2, 2, 3, 3},
    };
    for (const Case& c : cases) {
        // Exactly one extruder gets a model. In the last case the wall is 3 for the left model
        // although the support uses the right extruder.
        placeModels(c.modelRight, !c.modelRight);
        SliceSettings& s = AppSettings::instance().slice;
        // Resets the whole record, so that no option of the case before carries over; s stays a
        // reference into the settings.
        s = SliceSettings();
        s.engine = c.engine;
        s.stlSupport = c.stlSupport;
        s.support = c.support;
        s.raft = c.raft;
        s.wall = c.wall;
        s.materialR = kPla;
        s.materialL = kDissolvable;
        newPanel();
        const SliceParam p = param();
        EXPECT_EQ(p.engine.engine, c.wantEngine) << c.what;
        EXPECT_EQ(p.support, c.wantSupport) << c.what;
        EXPECT_EQ(p.raft, c.wantRaft) << c.what;
        EXPECT_EQ(p.wall, c.wantWall) << c.what;
        EXPECT_EQ(p.stlSupport, c.stlSupport || c.engine == Zkslicer) << c.what;
        // Skeinforge keeps its skirt with a stored wall, because it has no wall row and the wall
        // does not count there.
        EXPECT_EQ(p.skirt, c.engine != Zkslicer && !(c.engine == Slic3r && c.wall)) << c.what;
        EXPECT_EQ(p.materialRight, kPla) << c.what;
        // The materials of both extruders are passed on, also that of the one without a model.
        EXPECT_EQ(p.materialLeft, kDissolvable) << c.what;
    }
}

// Supports and rafts printed with an extruder put it in use; a raft only where the engine
// offers one.
TEST_F(SliceRows, SupportAndRaftPutTheirExtruderInUse) {
    placeModels(true, false);
    SliceSettings& s = AppSettings::instance().slice;
    s.engine = Zkslicer;
    s.materialR = kAbs;
    s.materialL = kPla;
    loadedPanel();
    EXPECT_FALSE(shown("leftTempSpin"));
    EXPECT_EQ(param().leftTemp, 0);

    // The raft alone brings the left extruder into use, at once and without a new load.
    ASSERT_TRUE(select("raftCombo", OnLeft));
    EXPECT_TRUE(shown("leftTempSpin"));
    EXPECT_TRUE(shown("leftTempLabel"));
    SliceParam p = param();
    EXPECT_EQ(p.rightTemp, 220);
    EXPECT_EQ(p.leftTemp, 220);
    // Both temperatures of this pair are 220, so it is the speed that is compared with the profile
    // of ABS and PLA at quality 1.
    EXPECT_EQ(p.printSpeed, BuiltinTables::mixedMaterials()[0].profiles[1].printSpeed);

    // Slic3r hides the raft row: its extruder no longer counts.
    ASSERT_TRUE(select("engineCombo", Slic3r));
    EXPECT_FALSE(shown("leftTempSpin"));
    EXPECT_EQ(param().leftTemp, 0);
    // The stored choice was not turned off by hand; hiding the row is enough to take the raft out
    // of the request.
    EXPECT_EQ(param().raft, 0);

    ASSERT_TRUE(select("supportCombo", OnLeft));
    EXPECT_TRUE(shown("leftTempSpin"));
    EXPECT_NE(param().leftTemp, 0);
    // With the support off and the raft hidden, nothing prints with the left extruder any more.
    ASSERT_TRUE(select("supportCombo", Off));
    EXPECT_FALSE(shown("leftTempSpin"));
}

} // namespace
