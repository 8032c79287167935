#include "PrinterTestUtil.h"
#include "SliceTestUtil.h"
#include "WaitLimits.h"

#include <QLocale>
#include <QTest>

using namespace slicetest;

namespace {

class SliceStored : public SliceTest {};

// Values no item carries (a hand-edited file, a record changed in memory) select the defaults:
// every combo has a selection, the request names real materials and heats the extruder in use,
// and saving writes values the next load knows.
TEST_F(SliceStored, UnknownValuesSelectTheDefaults) {
    struct Case {
        const char* what;
        void (*change)(SliceSettings&);
    } cases[] = {
        {"engine 7", [](SliceSettings& s) { s.engine = 7; }},
        {"engine -1", [](SliceSettings& s) { s.engine = -1; }},
        {"right material 9", [](SliceSettings& s) { s.materialR = 9; }},
        {"right material -3", [](SliceSettings& s) { s.materialR = -3; }},
        {"left material 5", [](SliceSettings& s) { s.materialL = 5; }},
        {"solution 9", [](SliceSettings& s) { s.solution = 9; }},
        {"solution -1", [](SliceSettings& s) { s.solution = -1; }},
        {"support 9", [](SliceSettings& s) { s.support = 9; }},
        {"raft 9 under Skeinforge",
         [](SliceSettings& s) {
             s.engine = 1;
             s.raft = 9;
         }},
        {"fan 9", [](SliceSettings& s) { s.fan = 9; }},
        {"everything at once",
         [](SliceSettings& s) {
             s.engine = 12;
             s.materialR = s.materialL = 40;
             s.solution = 4;
             s.support = s.raft = s.fan = -5;
         }},
    };
    placeModels(true, true);
    for (const Case& c : cases) {
        SliceSettings& s = AppSettings::instance().slice;
        s = SliceSettings();
        c.change(s);
        const bool skeinforge = s.engine == Skeinforge;
        newPanel();
        EXPECT_EQ(selected("engineCombo"), skeinforge ? Skeinforge : Slic3r) << c.what;
        EXPECT_GE(combo("materialRCombo")->currentIndex(), 0) << c.what;
        EXPECT_EQ(combo("materialRCombo")->currentIndex(),
                  s.materialR >= 0 && s.materialR < 3 ? s.materialR : 0)
            << c.what;
        EXPECT_EQ(combo("materialLCombo")->currentIndex(),
                  s.materialL >= 0 && s.materialL < 3 ? s.materialL : 0)
            << c.what;
        EXPECT_EQ(checkedSolution(), s.solution >= 0 && s.solution <= 2 ? s.solution : 1) << c.what;
        EXPECT_EQ(selected("supportCombo"), s.support >= 1 && s.support <= 3 ? s.support : Off)
            << c.what;
        EXPECT_GE(combo("patternCombo")->currentIndex(), 0) << c.what;
        EXPECT_GE(combo("fanCombo")->currentIndex(), 0) << c.what;
        const SliceParam p = param();
        EXPECT_EQ(p.engine.engine, skeinforge ? 0 : 1) << c.what;
        EXPECT_EQ(p.materialRight, combo("materialRCombo")->currentIndex()) << c.what;
        EXPECT_EQ(p.materialLeft, combo("materialLCombo")->currentIndex()) << c.what;
        EXPECT_GT(p.rightTemp, 0) << c.what;
        EXPECT_GT(p.leftTemp, 0) << c.what;
        EXPECT_EQ(p.raft, 0) << c.what;

        panel().saveSettings();
        EXPECT_TRUE(s.engine >= 0 && s.engine <= 2) << c.what;
        EXPECT_TRUE(s.materialR >= 0 && s.materialR <= 2) << c.what;
        EXPECT_TRUE(s.materialL >= 0 && s.materialL <= 2) << c.what;
        EXPECT_TRUE(s.solution >= 0 && s.solution <= 3) << c.what;
        EXPECT_TRUE(s.support >= 0 && s.support <= 3) << c.what;
        EXPECT_TRUE(s.fan >= 0 && s.fan <= 2) << c.what;
        if (skeinforge) {
            EXPECT_EQ(s.raft, Off) << c.what;
        }
    }
}

// The fill pattern is kept by its value: an engine that does not offer it shows and sends a
// stand-in (lines for rectangles) but never saves it; a pattern the user picks is saved.
TEST_F(SliceStored, ThePatternIsKeptByItsValueAcrossEngines) {
    placeModels(true, false);
    AppSettings::instance().material.single[kAbs][1].fillPattern = Rectangle;
    loadedPanel();
    EXPECT_EQ(selected("patternCombo"), Rectangle);
    EXPECT_EQ(param().fillPattern, Rectangle);

    ASSERT_TRUE(select("engineCombo", Zkslicer));
    EXPECT_EQ(selected("patternCombo"), Line);
    EXPECT_EQ(param().fillPattern, Line);
    spin("printSpeedSpin")->setValue(130);
    panel().saveSettings();
    EXPECT_EQ(AppSettings::instance().material.single[kAbs][1].fillPattern, Rectangle);
    EXPECT_EQ(AppSettings::instance().material.single[kAbs][1].printSpeed, 130);

    ASSERT_TRUE(select("engineCombo", Skeinforge));
    EXPECT_EQ(selected("patternCombo"), Rectangle);
    ASSERT_TRUE(select("engineCombo", Slic3r));
    EXPECT_EQ(selected("patternCombo"), Rectangle);

    // Loaded straight under zkslicer: the same stand-in, and the profile untouched.
    AppSettings::instance().slice.engine = Zkslicer;
    newPanel();
    EXPECT_EQ(selected("patternCombo"), Line);
    panel().saveSettings();
    EXPECT_EQ(AppSettings::instance().material.single[kAbs][1].fillPattern, Rectangle);

    // Picking the stand-in itself is a choice: lines are saved.
    QComboBox* patterns = combo("patternCombo");
    emit patterns->activated(patterns->currentIndex());
    panel().saveSettings();
    EXPECT_EQ(AppSettings::instance().material.single[kAbs][1].fillPattern, Line);

    // A pattern the user picks survives a round through an engine that offers it.
    AppSettings::instance().slice.engine = Slic3r;
    newPanel();
    ASSERT_TRUE(select("patternCombo", Hexagon));
    for (int engine : {Zkslicer, Skeinforge, Slic3r}) {
        ASSERT_TRUE(select("engineCombo", engine));
        EXPECT_EQ(selected("patternCombo"), Hexagon) << engine;
    }
    ASSERT_TRUE(select("patternCombo", Line));
    ASSERT_TRUE(select("engineCombo", Zkslicer));
    EXPECT_EQ(selected("patternCombo"), Line);
    ASSERT_TRUE(select("engineCombo", Skeinforge));
    EXPECT_EQ(selected("patternCombo"), Line);
    panel().saveSettings();
    EXPECT_EQ(AppSettings::instance().material.single[kAbs][1].fillPattern, Line);
}

// Loading and saving again changes nothing in the settings file, for every engine, both
// extruders in use and a pattern the engine does not offer.
TEST_F(SliceStored, LoadSaveLoadKeepsTheFileByteForByte) {
    placeModels(true, true);
    AppSettings::instance().material.mixed[0][2].fillPattern = Rectangle;
    AppSettings::instance().material.mixed[0][2].layerHeight = 0.15f;
    for (int engine : {Slic3r, Skeinforge, Zkslicer}) {
        SliceSettings& s = AppSettings::instance().slice;
        s = SliceSettings();
        s.engine = engine;
        s.materialR = kPla;
        s.materialL = kAbs;
        s.solution = 2;
        s.support = OnLeft;
        s.raft = engine == Zkslicer ? OnRight : On;
        s.wall = true;
        s.skirt = false;
        s.stlSupport = engine == Zkslicer;
        s.fan = 1;
        s.overhangAngle = 60;
        s.exteriorSupport = true;
        newPanel().saveSettings();
        const std::string first = readFile(AppSettings::instance().fileName());
        ASSERT_FALSE(first.empty());
        SliceParam before = param();

        newPanel().saveSettings();
        EXPECT_EQ(readFile(AppSettings::instance().fileName()), first) << engine;
        loadedPanel();
        panel().saveSettings();
        EXPECT_EQ(readFile(AppSettings::instance().fileName()), first) << engine;
        SliceParam after = param();
        EXPECT_EQ(after.fillPattern, before.fillPattern) << engine;
        EXPECT_FLOAT_EQ(after.layerHeight, 0.15f) << engine;
        EXPECT_EQ(AppSettings::instance().material.mixed[0][2].fillPattern, Rectangle) << engine;
    }
}

// German as Qt's default locale while it lives.
class GermanDefaultLocale {
public:
    GermanDefaultLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanDefaultLocale() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

// The number boxes show and take numbers with a point, as the settings file holds them, under
// a German default locale too.
TEST_F(SliceStored, NumberBoxesUseAPointUnderAGermanLocale) {
    GermanDefaultLocale german;
    placeModels(true, false);
    loadedPanel();
    find<QPushButton>("moreBtn")->setChecked(true);
    panel().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel(), kStuckMs));
    QDoubleSpinBox* layer = spin("layerHeightSpin");
    EXPECT_EQ(layer->cleanText().toStdString(), "0.20");
    EXPECT_EQ(spin("firstLayerSpin")->cleanText().toStdString(), "0.30");
    EXPECT_EQ(spin("overhangSpin")->cleanText().toStdString(), "45");

    auto type = [](QDoubleSpinBox* box, const char* keys) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(keys));
        QTest::keyClick(box, Qt::Key_Return);
    };
    find<QTabWidget>("moreTab")->setCurrentIndex(0);
    type(layer, "0.15");
    EXPECT_DOUBLE_EQ(layer->value(), 0.15);
    EXPECT_EQ(layer->cleanText().toStdString(), "0.15");
    // A comma is not the program's decimal sign: the box does not read 0,35 as 0.35.
    type(layer, "0,35");
    EXPECT_NE(layer->value(), 0.35);
    type(layer, "0.25");
    panel().saveSettings();
    EXPECT_EQ(storedValue(QStringLiteral("material/single0_1")).section(QLatin1Char(' '), 0, 0),
              QStringLiteral("0.25"));
    EXPECT_FLOAT_EQ(param().layerHeight, 0.25f);
    panel().hide();
}

// "Print When Slice Done" needs a printer: a stored choice is cleared while none is connected,
// and checking it asks for a connection.
TEST_F(SliceStored, PrintWhenDoneNeedsAConnectedPrinter) {
    ASSERT_FALSE(ComMgr::instance()->isConnected());
    AppSettings::instance().slice.printAfterSlice = true;
    EXPECT_TRUE(panel().loadSettings());
    EXPECT_FALSE(panel().printChecked());
    EXPECT_TRUE(panel().previewChecked());
    EXPECT_TRUE(AppSettings::instance().slice.printAfterSlice);

    QSignalSpy changed(&panel(), &SliceCfgWgt::configChanged);
    box("printBox")->setChecked(true);
    EXPECT_FALSE(panel().printChecked());
    EXPECT_EQ(changed.count(), 0);
    panel().saveSettings();
    EXPECT_FALSE(AppSettings::instance().slice.printAfterSlice);

    EmulatedPrinter printer;
    ASSERT_TRUE(ComMgr::instance()->isConnected());
    AppSettings::instance().slice.printAfterSlice = true;
    EXPECT_FALSE(panel().loadSettings());
    EXPECT_TRUE(panel().printChecked());
    box("printBox")->setChecked(false);
    changed.clear();
    box("printBox")->setChecked(true);
    EXPECT_TRUE(panel().printChecked());
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
