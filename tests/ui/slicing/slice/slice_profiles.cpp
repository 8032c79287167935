/*
 * Checks how the slice panel picks a material profile, shows it in its boxes, takes edits and
 * writes them back. The fixture first marks the profiles in the settings with print speeds and
 * temperatures of their own, so that one number read back through param() names the profile behind
 * the boxes. The tests then place models, store materials and a quality, load a panel, and compare
 * the boxes, the filled request and the settings. Scene and settings have to be ready before the
 * load, as the panel derives the profile from both.
 */
#include "SliceTestUtil.h"

using namespace slicetest;

namespace {

// Every settings profile carries marks of its own: a print speed and two temperatures that
// tell which single or merged profile, at which quality, the boxes show.
class SliceProfiles : public SliceTest {
protected:
    void SetUp() override {
        // The base has to run first: it keeps the old settings for TearDown and fills both groups
        // with the built-in profiles, which would overwrite marks made earlier.
        SliceTest::SetUp();
        MaterialSettings& m = AppSettings::instance().material;
        for (size_t i = 0; i < m.single.size(); ++i)
            for (size_t q = 0; q < m.single[i].size(); ++q) {
                m.single[i][q].printSpeed = singleSpeed(static_cast<int>(i), static_cast<int>(q));
                // A single profile gets the same temperature in both fields, 201 for material 1,
                // so it reads the same from either extruder.
                m.single[i][q].rightTemp = m.single[i][q].leftTemp = 200 + static_cast<int>(i);
            }
        for (size_t i = 0; i < m.mixed.size(); ++i)
            for (size_t q = 0; q < m.mixed[i].size(); ++q) {
                m.mixed[i][q].printSpeed = mixedSpeed(static_cast<int>(i), static_cast<int>(q));
                // The two fields of a pair differ, 210 and 230 for pair 0, so that a mix-up of
                // right and left shows.
                m.mixed[i][q].rightTemp = 210 + static_cast<int>(i);
                m.mixed[i][q].leftTemp = 230 + static_cast<int>(i);
            }
    }
    // Material 2 at quality 3 gives 100 + 20 + 3 = 123, below the 150 where the pairs start. The
    // speeds stay unique for up to five materials with ten qualities each.
    static int singleSpeed(int material, int quality) { return 100 + 10 * material + quality; }
    static int mixedSpeed(int pair, int quality) { return 150 + 10 * pair + quality; }

    // Changes only the settings; a panel takes the values over at its next load. The solution is
    // both the button id in solutionGroup and the quality index of the profile.
    void store(int materialR, int materialL, int solution = 1) {
        SliceSettings& s = AppSettings::instance().slice;
        s.materialR = materialR;
        s.materialL = materialL;
        s.solution = solution;
    }
};

// Which profile the boxes show, and which of its temperatures each extruder's box takes.
TEST_F(SliceProfiles, TheMaterialsInUseChooseTheProfile) {
    struct Case {
        const char* what;
        bool modelRight, modelLeft;
        int support;
        int materialR, materialL;
        // The speed names the profile: 151 is pair 0 at quality 1, 121 is material 2 at quality 1.
        // A temperature of 0 stands for an extruder not in use. In a pair the right field belongs
        // to the material with the lower index, not to the right extruder, so PLA right and ABS
        // left expect 230 and 210.
        int speed, rightTemp, leftTemp;
    } cases[] = {
        {"right only", true, false, Off, kAbs, kPla, singleSpeed(0, 1), 200, 0},
        {"left only", false, true, Off, kAbs, kPla, singleSpeed(1, 1), 0, 201},
        {"both, the lower index right", true, true, Off, kAbs, kPla, mixedSpeed(0, 1), 210, 230},
        {"both, the lower index left", true, true, Off, kPla, kAbs, mixedSpeed(0, 1), 230, 210},
        {"both, one material", true, true, Off, kDissolvable, kDissolvable, singleSpeed(2, 1), 202,
         202},
        {"right model, left support", true, false, OnLeft, kAbs, kDissolvable, mixedSpeed(1, 1),
         210 + 1, 230 + 1},
        {"left model, right support", false, true, OnRight, kDissolvable, kPla, mixedSpeed(2, 1),
         230 + 2, 210 + 2},
    };
    for (const Case& c : cases) {
        placeModels(c.modelRight, c.modelLeft);
        store(c.materialR, c.materialL);
        // A support puts its extruder in use as a model does: ABS on the right with a dissolvable
        // support on the left needs pair 1, speed 161, not ABS alone.
        AppSettings::instance().slice.support = c.support;
        newPanel();
        SliceParam p = param();
        EXPECT_EQ(p.printSpeed, c.speed) << c.what;
        EXPECT_EQ(p.rightTemp, c.rightTemp) << c.what;
        EXPECT_EQ(p.leftTemp, c.leftTemp) << c.what;
        EXPECT_EQ(shown("rightTempSpin"), c.rightTemp != 0) << c.what;
        EXPECT_EQ(shown("leftTempSpin"), c.leftTemp != 0) << c.what;
        EXPECT_EQ(spin("rightTempSpin")->isEnabled(), c.rightTemp != 0) << c.what;
        EXPECT_EQ(spin("leftTempSpin")->isEnabled(), c.leftTemp != 0) << c.what;
    }
}

// Edited boxes go back into the profile they came from, under its own key, and come back the
// same in a new panel.
TEST_F(SliceProfiles, SavedEditsComeBackFromTheSettings) {
    struct Case {
        const char* what;
        bool modelRight, modelLeft;
        int materialR, materialL;
        int solution;
        // Row and quality make up the key: mixed2_2 is pair 2, PLA with the dissolvable material,
        // at quality 2.
        const char* key;
        // The temperature fields the profile gets from right box 250 and left box 260.
        int rightField, leftField;
    } cases[] = {
        {"right only", true, false, kAbs, kPla, 0, "material/single0_0", 250, 250},
        {"left only", false, true, kAbs, kPla, 2, "material/single1_2", 260, 260},
        {"one material, the left box unread", true, true, kPla, kPla, 3, "material/single1_3", 250,
         250},
        {"pair, lower index right", true, true, kAbs, kPla, 1, "material/mixed0_1", 250, 260},
        {"pair, lower index left", true, true, kDissolvable, kPla, 2, "material/mixed2_2", 260,
         250},
    };
    for (const Case& c : cases) {
        placeModels(c.modelRight, c.modelLeft);
        store(c.materialR, c.materialL, c.solution);
        newPanel();
        // The edits below go into the profile of the checked quality, so a wrong one here would
        // make every later check look at the wrong profile.
        ASSERT_EQ(checkedSolution(), c.solution) << c.what;
        spin("layerHeightSpin")->setValue(0.35);
        // None of the profiles edited here is marked 170, so an edit that was not saved cannot
        // pass. QDoubleSpinBox clamps to its range and rounds to its decimals, so new test values
        // have to fit the box.
        spin("printSpeedSpin")->setValue(170);
        spin("rightTempSpin")->setValue(250);
        // Set even when the left extruder is idle and its box hidden: with only the right one in
        // use, 260 must not reach the profile and both fields become 250.
        spin("leftTempSpin")->setValue(260);
        spin("platformTempSpin")->setValue(55);
        spin("fillDensitySpin")->setValue(45);
        panel().saveSettings();

        const MaterialSettings& m = AppSettings::instance().material;
        // A pair needs two different materials on two extruders in use; otherwise the row is the
        // material of the extruder that has the model.
        const bool single = c.materialR == c.materialL || !c.modelRight || !c.modelLeft;
        const int row = single ? (c.modelRight ? c.materialR : c.materialL)
                               : BuiltinTables::mixedIndex(c.materialR, c.materialL);
        const MaterialProfile& saved =
            single ? m.single[static_cast<size_t>(row)][static_cast<size_t>(c.solution)]
                   : m.mixed[static_cast<size_t>(row)][static_cast<size_t>(c.solution)];
        EXPECT_FLOAT_EQ(saved.layerHeight, 0.35f) << c.what;
        EXPECT_EQ(saved.printSpeed, 170) << c.what;
        EXPECT_EQ(saved.platformTemp, 55) << c.what;
        EXPECT_EQ(saved.fillDensity, 45) << c.what;
        // For the dissolvable material right at 250 and PLA left at 260, PLA has the lower index,
        // so the right field gets 260 and the left field 250.
        EXPECT_EQ(saved.rightTemp, c.rightField) << c.what;
        EXPECT_EQ(saved.leftTemp, c.leftField) << c.what;
        EXPECT_EQ(storedValue(QLatin1String(c.key)), saved.toString()) << c.what;

        newPanel();
        SliceParam p = param();
        EXPECT_FLOAT_EQ(p.layerHeight, 0.35f) << c.what;
        EXPECT_EQ(p.printSpeed, 170) << c.what;
        EXPECT_EQ(p.platformTemp, 55) << c.what;
        // One material on both extruders has one stored temperature, that of the right box, so the
        // left extruder comes back with 250 although its box said 260.
        const bool oneMaterial = c.modelRight && c.materialR == c.materialL;
        EXPECT_EQ(p.rightTemp, c.modelRight ? 250 : 0) << c.what;
        EXPECT_EQ(p.leftTemp, !c.modelLeft ? 0 : oneMaterial ? 250 : 260) << c.what;
    }
}

// The boxes keep unsaved edits while the profile stays; another profile and back shows what
// is stored.
TEST_F(SliceProfiles, OnlyAnotherProfileReplacesTheBoxes) {
    placeModels(true, false);
    store(kPla, kPla);
    loadedPanel();
    spin("printSpeedSpin")->setValue(190);
    // The second load finds the same profile, PLA at quality 1, and so must leave the boxes alone.
    loadedPanel();
    EXPECT_EQ(param().printSpeed, 190);
    solution(2)->setChecked(true);
    EXPECT_EQ(param().printSpeed, singleSpeed(kPla, 2));
    solution(1)->setChecked(true);
    // The 190 was not saved, so the way back shows the stored 111.
    EXPECT_EQ(param().printSpeed, singleSpeed(kPla, 1));
    combo("materialRCombo")->setCurrentIndex(kAbs);
    EXPECT_EQ(param().printSpeed, singleSpeed(kAbs, 1));
    EXPECT_EQ(param().rightTemp, 200);
}

// Restore Defaults shows the built-in values of the materials in use and the options' defaults;
// only saving writes them into the settings profile.
TEST_F(SliceProfiles, RestoreDefaultsShowsTheBuiltInProfileUntilSaved) {
    placeModels(true, true);
    store(kAbs, kPla, 2);
    // A reference into the settings, so the checks after saveSettings() read what the panel wrote.
    // The options below are set away from their defaults to make the restore visible.
    SliceSettings& s = AppSettings::instance().slice;
    s.engine = Zkslicer;
    s.raft = OnLeft;
    s.wall = true;
    s.fan = 2;
    s.overhangAngle = 80;
    loadedPanel();
    find<QPushButton>("moreBtn")->setChecked(true);
    find<QPushButton>("defaultBtn")->click();
    // Taken from the table, because the copy in the settings carries the marks.
    const MaterialProfile& builtinPair = BuiltinTables::mixedMaterials()[0].profiles[2];
    SliceParam p = param();
    EXPECT_EQ(p.printSpeed, builtinPair.printSpeed);
    EXPECT_FLOAT_EQ(p.layerHeight, builtinPair.layerHeight);
    EXPECT_EQ(p.rightTemp, builtinPair.rightTemp);
    EXPECT_EQ(p.leftTemp, builtinPair.leftTemp);
    EXPECT_EQ(p.fillPattern, builtinPair.fillPattern);
    EXPECT_EQ(p.raft, 0);
    EXPECT_EQ(p.wall, 0);
    EXPECT_FLOAT_EQ(p.overhangAngle, 45);
    EXPECT_EQ(selected("fanCombo"), 0);
    // The click has changed only the boxes; the settings still hold the mark 150 + 0 + 2 = 152.
    EXPECT_EQ(AppSettings::instance().material.mixed[0][2].printSpeed, mixedSpeed(0, 2));

    panel().saveSettings();
    EXPECT_EQ(AppSettings::instance().material.mixed[0][2], builtinPair);
    EXPECT_EQ(storedValue(QStringLiteral("material/mixed0_2")), builtinPair.toString());
    EXPECT_EQ(s.fan, 0);
    EXPECT_EQ(s.overhangAngle, 45);
    EXPECT_EQ(s.raft, Off);
    EXPECT_FALSE(s.wall);
}

// Fan "Auto" cools exactly when an extruder in use prints PLA.
TEST_F(SliceProfiles, FanAutoFollowsPlaInUse) {
    struct Case {
        const char* what;
        // 0 follows the materials, 1 turns the fan on even for ABS, 2 keeps it off even for PLA.
        int fan;
        bool modelRight, modelLeft;
        int materialR, materialL;
        bool want;
    } cases[] = {
        {"auto, PLA right", 0, true, false, kPla, kAbs, true},
        {"auto, ABS right", 0, true, false, kAbs, kPla, false},
        {"auto, PLA only on the idle left", 0, true, false, kAbs, kPla, false},
        {"auto, PLA on the left in use", 0, true, true, kAbs, kPla, true},
        {"auto, PLA only on the idle right", 0, false, true, kPla, kDissolvable, false},
        {"yes with ABS", 1, true, false, kAbs, kAbs, true},
        {"no with PLA", 2, true, true, kPla, kPla, false},
    };
    for (const Case& c : cases) {
        placeModels(c.modelRight, c.modelLeft);
        store(c.materialR, c.materialL);
        AppSettings::instance().slice.fan = c.fan;
        newPanel();
        EXPECT_EQ(param().fan, c.want) << c.what;
    }
}

// Hyper is offered while every material in use has a Hyper profile; a stored or checked Hyper
// falls back to Standard otherwise.
TEST_F(SliceProfiles, HyperOnlyForMaterialsThatHaveIt) {
    struct Case {
        const char* what;
        bool modelRight, modelLeft;
        int materialR, materialL;
        bool hyper;
        int speed;
    } cases[] = {
        {"PLA", true, false, kPla, kAbs, true, singleSpeed(kPla, 3)},
        {"PLA on both", true, true, kPla, kPla, true, singleSpeed(kPla, 3)},
        {"PLA left, ABS idle right", false, true, kAbs, kPla, true, singleSpeed(kPla, 3)},
        {"ABS", true, false, kAbs, kPla, false, singleSpeed(kAbs, 1)},
        {"PLA and ABS", true, true, kPla, kAbs, false, mixedSpeed(0, 1)},
    };
    for (const Case& c : cases) {
        placeModels(c.modelRight, c.modelLeft);
        store(c.materialR, c.materialL, 3);
        newPanel();
        EXPECT_EQ(shown("solutionBtns3"), c.hyper) << c.what;
        EXPECT_EQ(checkedSolution(), c.hyper ? 3 : 1) << c.what;
        // The profile has to move together with the button: PLA at Hyper gives 113, ABS falls back
        // to 101 and the pair to 151.
        EXPECT_EQ(param().printSpeed, c.speed) << c.what;
    }

    // Hyper checked, then a material without it: Standard, and its profile.
    placeModels(true, false);
    store(kPla, kPla, 3);
    newPanel();
    ASSERT_EQ(checkedSolution(), 3);
    // The marks leave layer heights alone, so 0.08 is the built-in value of PLA at Hyper.
    EXPECT_FLOAT_EQ(param().layerHeight, 0.08f);
    combo("materialRCombo")->setCurrentIndex(kDissolvable);
    EXPECT_FALSE(shown("solutionBtns3"));
    EXPECT_EQ(checkedSolution(), 1);
    EXPECT_EQ(param().printSpeed, singleSpeed(kDissolvable, 1));
    panel().saveSettings();
    EXPECT_EQ(AppSettings::instance().slice.solution, 1);
    combo("materialRCombo")->setCurrentIndex(kPla);
    EXPECT_TRUE(shown("solutionBtns3"));
    // Hyper is offered again but does not check itself again: the fallback replaced the choice.
    EXPECT_EQ(checkedSolution(), 1);
}

} // namespace
