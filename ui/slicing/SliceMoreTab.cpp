/*
 * Shows the print values of one material profile in tabbed boxes and copies them from the
 * settings, back into them, and into a slicing request. Loading picks a profile by the materials
 * in use and the quality, fills the boxes and remembers a pointer to the profile with its key;
 * saving writes through that pointer, so it needs an earlier load. The enabled state of the
 * temperature boxes records which extruders are in use: showTemperatures sets it and fillParam
 * reads it. The chosen fill pattern is kept apart from the combo, since an engine may not offer
 * it.
 */
#include "ui/slicing/SliceMoreTab.h"

#include "appcore/AppSettings.h"
#include "appcore/BuiltinTables.h"
#include "appcore/MessageCatalog.h"
#include "engine/SliceParam.h"
#include "ui/kit/LayoutUtil.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QWidget>

namespace {

// Message numbers of the texts shown here. kCelsius and kDegree serve as unit suffixes inside
// number boxes; the others are tab titles, row captions and combo items.
constexpr MsgId kCelsius = 0;
constexpr MsgId kDegree = 2;
constexpr MsgId kRightExtruder = 146;
constexpr MsgId kLeftExtruder = 147;
constexpr MsgId kLayers = 157;
constexpr MsgId kLayerHeight = 158;
constexpr MsgId kFirstLayerHeight = 159;
constexpr MsgId kShells = 160;
constexpr MsgId kInfill = 161;
constexpr MsgId kFillDensity = 162;
constexpr MsgId kFillPattern = 163;
constexpr MsgId kLine = 164;
constexpr MsgId kRectangle = 165;
constexpr MsgId kHexagon = 166;
constexpr MsgId kSpeed = 167;
constexpr MsgId kPrintSpeed = 168;
constexpr MsgId kSupportSpeed = 169;
constexpr MsgId kTravelSpeed = 170;
constexpr MsgId kTemperature = 171;
constexpr MsgId kPlatform = 172;
constexpr MsgId kOthers = 173;
constexpr MsgId kCoolingFan = 174;
constexpr MsgId kAuto = 175;
constexpr MsgId kYes = 176;
constexpr MsgId kNo = 177;
constexpr MsgId kOverhang = 178;
constexpr MsgId kExterior = 179;

constexpr int kSlic3r = SliceMoreTab::Slic3rItem;
constexpr int kSkeinforge = SliceMoreTab::SkeinforgeItem;
constexpr int kZkslicer = SliceMoreTab::ZkslicerItem;

// Pattern values as profiles store them and as the combo carries them in its item data. They are
// not item positions: hexagon has the value 2 but is the first item.
constexpr int kLinePattern = 0;
constexpr int kRectanglePattern = 1;
constexpr int kHexagonPattern = 2;

constexpr int kDefaultOverhang = 45;
// The quality index qualityIn falls back to.
constexpr int kStandard = 1;

// A number box that reads and writes numbers with a point and without group separators, as
// the settings file and the rest of the program do, whatever the default locale.
QDoubleSpinBox* numberBox(const char* name, double min, double max, double step, int decimals,
                          const QString& suffix) {
    // The box has no parent yet; it gets one when its row is added to a page. Its value starts at
    // 0 and setRange pulls it up to min, so the layer height box shows 0.05 until a profile is
    // loaded.
    auto* box = new QDoubleSpinBox;
    box->setObjectName(QLatin1String(name));
    QLocale plain = QLocale::c();
    plain.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    box->setLocale(plain);
    box->setGroupSeparatorShown(false);
    box->setDecimals(decimals);
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    return box;
}

// Makes the label of a row that can be hidden. The label has to be kept in a member so that it can
// disappear together with its box; rows that stay visible let createLabelLayout take the caption
// text instead.
QLabel* namedLabel(const char* name, MsgId id) {
    auto* label = new QLabel(caption(id));
    label->setObjectName(QLatin1String(name));
    return label;
}

// Hands the new page's layout back through layout, for the caller to add rows to. The page owns
// the layout and the tab widget owns the page.
QWidget* newTab(QTabWidget* tabs, MsgId title, QVBoxLayout** layout) {
    auto* page = new QWidget;
    *layout = new QVBoxLayout(page);
    tabs->addTab(page, MessageCatalog::text(title));
    return page;
}

// Material indexes outside the built-in table count as not in use.
int inUse(int material) {
    // The other methods use the result as a table row without a further check, so a stored index
    // past the end must become -1 here. With 5 materials, 4 stays 4, while 5 and -2 both give -1.
    const int count = static_cast<int>(BuiltinTables::materials().size());
    return material >= 0 && material < count ? material : -1;
}

// The quality's index in a list of size profiles, Standard when the list has no such quality.
int qualityIn(int quality, size_t size) {
    // With three profiles, quality 2 stays 2 and quality 3 becomes 1.
    if (quality >= 0 && static_cast<size_t>(quality) < size)
        return quality;
    // A list with a single profile has no Standard entry, so its index 0 is taken. An empty list
    // gives 0 as well, which is no valid index; callers test for an empty list first.
    return size > kStandard ? kStandard : 0;
}

// Whole numbers as the settings store them: truncated towards zero.
int whole(const QDoubleSpinBox* box) {
    // The boxes passed here have no decimals, so their values are already whole and truncation
    // loses nothing.
    return static_cast<int>(box->value());
}

} // namespace

// Works in a fixed order: the rows are built first, which gives the widgets their parents, then
// the rows and patterns of Slic3r are set up, then the height is fixed, and the signals are
// connected last, so none of this filling is reported as a change.
SliceMoreTab::SliceMoreTab(QWidget* parent)
    : QTabWidget(parent),
      layerHeightSpin(numberBox("layerHeightSpin", 0.05, 0.4, 0.05, 2, QStringLiteral("mm"))),
      firstLayerLabel(namedLabel("firstLayerLabel", kFirstLayerHeight)),
      firstLayerSpin(numberBox("firstLayerSpin", 0.05, 1, 0.1, 2, QStringLiteral("mm"))),
      shellsSpin(numberBox("shellsSpin", 1, 10, 1, 0, QString())),
      fillDensitySpin(numberBox("fillDensitySpin", 0, 100, 5, 0, QStringLiteral("%"))),
      patternCombo(new QComboBox),
      printSpeedSpin(numberBox("printSpeedSpin", 10, 200, 10, 0, QStringLiteral("mm/s"))),
      supportSpeedLabel(namedLabel("supportSpeedLabel", kSupportSpeed)),
      supportSpeedSpin(numberBox("supportSpeedSpin", 10, 200, 10, 0, QStringLiteral("mm/s"))),
      travelSpeedSpin(numberBox("travelSpeedSpin", 10, 200, 10, 0, QStringLiteral("mm/s"))),
      rightTempLabel(namedLabel("rightTempLabel", kRightExtruder)),
      rightTempSpin(numberBox("rightTempSpin", 0, 300, 5, 0, MessageCatalog::text(kCelsius))),
      leftTempLabel(namedLabel("leftTempLabel", kLeftExtruder)),
      leftTempSpin(numberBox("leftTempSpin", 0, 300, 5, 0, MessageCatalog::text(kCelsius))),
      platformTempSpin(numberBox("platformTempSpin", 0, 150, 5, 0, MessageCatalog::text(kCelsius))),
      fanCombo(new QComboBox), overhangLabel(namedLabel("overhangLabel", kOverhang)),
      overhangSpin(numberBox("overhangSpin", 0, 360, 5, 0, MessageCatalog::text(kDegree))),
      exteriorLabel(namedLabel("exteriorLabel", kExterior)), exteriorBox(new QCheckBox) {
    patternCombo->setObjectName(QStringLiteral("patternCombo"));
    fanCombo->setObjectName(QStringLiteral("fanCombo"));
    exteriorBox->setObjectName(QStringLiteral("exteriorBox"));
    // The item data 0 automatic, 1 on, 2 off is what the settings store and what fillParam
    // switches on.
    fanCombo->addItem(MessageCatalog::text(kAuto), 0);
    fanCombo->addItem(MessageCatalog::text(kYes), 1);
    fanCombo->addItem(MessageCatalog::text(kNo), 2);
    setUsesScrollButtons(false);

    QVBoxLayout* page = nullptr;
    newTab(this, kLayers, &page);
    page->addLayout(createLabelLayout(caption(kLayerHeight), layerHeightSpin));
    page->addLayout(createBoxLayout(firstLayerLabel, firstLayerSpin));
    page->addLayout(createLabelLayout(caption(kShells), shellsSpin));
    page->addStretch();

    newTab(this, kInfill, &page);
    page->addLayout(createLabelLayout(caption(kFillDensity), fillDensitySpin));
    page->addLayout(createLabelLayout(caption(kFillPattern), patternCombo));
    page->addStretch();

    newTab(this, kSpeed, &page);
    page->addLayout(createLabelLayout(caption(kPrintSpeed), printSpeedSpin));
    page->addLayout(createBoxLayout(supportSpeedLabel, supportSpeedSpin));
    page->addLayout(createLabelLayout(caption(kTravelSpeed), travelSpeedSpin));
    page->addStretch();

    newTab(this, kTemperature, &page);
    page->addLayout(createBoxLayout(rightTempLabel, rightTempSpin));
    page->addLayout(createBoxLayout(leftTempLabel, leftTempSpin));
    page->addLayout(createLabelLayout(caption(kPlatform), platformTempSpin));
    page->addStretch();

    newTab(this, kOthers, &page);
    page->addLayout(createLabelLayout(caption(kCoolingFan), fanCombo));
    page->addLayout(createBoxLayout(overhangLabel, overhangSpin));
    page->addLayout(createBoxLayout(exteriorLabel, exteriorBox));
    page->addStretch();

    // Must follow the layouts above: setVisible(true) on a widget that still has no parent would
    // open it as a window of its own.
    fillPatternCombo(kSlic3r);
    // Measured while the Slic3r rows are showing. From here on, hiding rows for another engine or
    // an unused extruder leaves the height of the tabs as it is.
    setFixedHeight(sizeHint().height());

    // valueChanged also fires when the program sets a different value, so loading a profile can
    // emit configChanged several times. Code that tracks unsaved edits has to reset its state
    // after loading, not before.
    for (QDoubleSpinBox* box : {layerHeightSpin, firstLayerSpin, shellsSpin, fillDensitySpin,
                                printSpeedSpin, supportSpeedSpin, travelSpeedSpin, rightTempSpin,
                                leftTempSpin, platformTempSpin, overhangSpin})
        connect(box, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &SliceMoreTab::configChanged);
    // A pick by the user (activated also when the stand-in item is picked as itself) or by the
    // program becomes the pattern to keep; the refills block these signals.
    connect(patternCombo, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { pattern_ = patternCombo->itemData(index).toInt(); });
    connect(patternCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                // An index of -1 means that nothing is selected; the chosen pattern is then kept.
                if (index >= 0)
                    pattern_ = patternCombo->itemData(index).toInt();
                emit configChanged();
            });
    connect(fanCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SliceMoreTab::configChanged);
    connect(exteriorBox, &QCheckBox::stateChanged, this, &SliceMoreTab::configChanged);
}

SliceMoreTab::~SliceMoreTab() = default;

void SliceMoreTab::fillPatternCombo(int engine) {
    // An engine number the panel does not know is taken as its default, Slic3r.
    if (engine != kSkeinforge && engine != kZkslicer)
        engine = kSlic3r;
    const bool slic3r = engine == kSlic3r;
    const bool skeinforge = engine == kSkeinforge;
    const bool zkslicer = engine == kZkslicer;
    // Hidden rows keep their values, and fillParam and saveSettings still read them; hiding alone
    // changes nothing in the request or the profile.
    firstLayerLabel->setVisible(slic3r || zkslicer);
    firstLayerSpin->setVisible(slic3r || zkslicer);
    supportSpeedLabel->setVisible(slic3r);
    supportSpeedSpin->setVisible(slic3r);
    exteriorLabel->setVisible(skeinforge);
    exteriorBox->setVisible(skeinforge);
    overhangLabel->setVisible(slic3r || skeinforge);
    overhangSpin->setVisible(slic3r || skeinforge);

    {
        // Without the blocker, adding the first item to the emptied combo would select it, and the
        // handler would overwrite pattern_ with hexagon.
        const QSignalBlocker blocker(patternCombo);
        patternCombo->clear();
        patternCombo->addItem(MessageCatalog::text(kHexagon), kHexagonPattern);
        patternCombo->addItem(MessageCatalog::text(kLine), kLinePattern);
        if (!zkslicer)
            patternCombo->addItem(MessageCatalog::text(kRectangle), kRectanglePattern);
    }
    selectPattern();
}

// Changes what the combo shows and never pattern_ itself. Take pattern_ as rectangle (1) under
// zkslicer: findData(1) finds nothing, so line (0) is shown and sent, while a save still writes 1.
// Back under Slic3r, findData(1) succeeds and rectangle is shown again. Before the first profile
// is loaded pattern_ is -1, which shows hexagon.
void SliceMoreTab::selectPattern() {
    const QSignalBlocker blocker(patternCombo);
    int index = patternCombo->findData(pattern_);
    // Rectangle is a grid of straight lines; where it is not offered, lines come nearest.
    if (index < 0 && pattern_ == kRectanglePattern)
        index = patternCombo->findData(kLinePattern);
    // Any other pattern the engine does not know is sent as hexagon, the first item.
    patternCombo->setCurrentIndex(index < 0 ? 0 : index);
}

int SliceMoreTab::shownPattern() const {
    const int index = patternCombo->currentIndex();
    return index < 0 ? -1 : patternCombo->itemData(index).toInt();
}

// Sets the enabled state as well as the visibility, because isVisible would also be false whenever
// another tab is in front. The enabled state stays a reliable mark of use for fillParam.
void SliceMoreTab::showTemperatures(int right, int left) {
    const bool rightUsed = inUse(right) != -1;
    const bool leftUsed = inUse(left) != -1;
    for (QWidget* w : std::initializer_list<QWidget*>{rightTempLabel, rightTempSpin}) {
        w->setVisible(rightUsed);
        w->setEnabled(rightUsed);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{leftTempLabel, leftTempSpin}) {
        w->setVisible(leftUsed);
        w->setEnabled(leftUsed);
    }
}

// Fills key except for its quality, which stays -1 for the caller to set. One material, whether on
// one extruder or on both, leads to a single profile: right 2 with left -1, and right 2 with left
// 2, both give row 2 and the pair 2, 2. Two different materials lead to a merged profile, whose
// row mixedIndex supplies.
bool SliceMoreTab::chooseProfile(int right, int left, ProfileKey* key) {
    right = inUse(right);
    left = inUse(left);
    if (right == -1 && left == -1)
        return false;
    if (left == -1 || right == left) {
        *key = {false, right, right, right, -1};
    } else if (right == -1) {
        *key = {false, left, left, left, -1};
    } else {
        *key = {true, BuiltinTables::mixedIndex(right, left), right, left, -1};
    }
    return true;
}

void SliceMoreTab::loadProfile(int right, int left, int quality) {
    ProfileKey key;
    if (!chooseProfile(right, left, &key))
        return;
    // The settings are taken by reference because currentProfile will point into the list. That
    // pointer stays good only while the list is neither resized nor replaced.
    MaterialSettings& settings = AppSettings::instance().material;
    std::vector<MaterialProfile>& list = key.mixed ? settings.mixed[static_cast<size_t>(key.row)]
                                                   : settings.single[static_cast<size_t>(key.row)];
    if (list.empty())
        return;
    // The key gets the quality actually found, not the one asked for, so that a later save
    // addresses the profile that is shown.
    key.quality = qualityIn(quality, list.size());
    MaterialProfile* profile = &list[static_cast<size_t>(key.quality)];
    // Loading the same profile again would overwrite edits in the boxes that have not been saved
    // yet.
    if (profile == currentProfile)
        return;
    applyProfile(*profile, right, left);
    // Pointer and key are set together, since saveSettings writes through the one and passes the
    // other to saveMaterial; they must describe the same profile.
    currentProfile = profile;
    currentKey = key;
}

void SliceMoreTab::applyProfile(const MaterialProfile& p, int right, int left) {
    right = inUse(right);
    left = inUse(left);
    // A box rounds to its decimals and limits the value to its range. A layer height stored as the
    // float nearest 0.2 shows as 0.20, and a print speed of 250 shows as 200, which is also what
    // the next save writes back.
    layerHeightSpin->setValue(p.layerHeight);
    firstLayerSpin->setValue(p.firstLayerHeight);
    shellsSpin->setValue(p.shells);
    fillDensitySpin->setValue(p.fillDensity);
    printSpeedSpin->setValue(p.printSpeed);
    supportSpeedSpin->setValue(p.supportSpeed);
    travelSpeedSpin->setValue(p.travelSpeed);
    platformTempSpin->setValue(p.platformTemp);
    // With a single profile both boxes get the same temperature, including the box of an extruder
    // not in use.
    if (right == -1 || left == -1 || right == left) {
        rightTempSpin->setValue(p.rightTemp);
        leftTempSpin->setValue(p.rightTemp);
    } else {
        // The merged profile's right temperature is that of the pair's lower material index.
        QDoubleSpinBox* lower = right < left ? rightTempSpin : leftTempSpin;
        // With right 2 and left 0 the left box belongs to the lower index, so it receives
        // rightTemp and the right box receives leftTemp. saveSettings applies the same mapping in
        // reverse; the two must stay in step.
        QDoubleSpinBox* higher = right < left ? leftTempSpin : rightTempSpin;
        lower->setValue(p.rightTemp);
        higher->setValue(p.leftTemp);
    }
    // The combo's own signal is blocked while it selects: a new pattern is said here.
    const bool newPattern = pattern_ != p.fillPattern;
    pattern_ = p.fillPattern;
    selectPattern();
    if (newPattern)
        emit configChanged();
}

void SliceMoreTab::loadSettings(int right, int left) {
    const SliceSettings& slice = AppSettings::instance().slice;
    // The engine's patterns must be in the combo before loadProfile selects one of them.
    fillPatternCombo(slice.engine);
    showTemperatures(right, left);
    loadProfile(right, left, slice.solution);
    const int fan = fanCombo->findData(slice.fan);
    // A stored fan value without an item falls back to the first item, automatic.
    fanCombo->setCurrentIndex(fan < 0 ? 0 : fan);
    overhangSpin->setValue(slice.overhangAngle);
    exteriorBox->setChecked(slice.exteriorSupport);
}

// Writes the options into group first, so they are kept even when no profile has been loaded or no
// extruder is in use. The materials passed in decide only which box supplies which temperature;
// where the profile is stored follows from currentProfile and currentKey.
void SliceMoreTab::saveSettings(SliceSettings& group, int /*quality*/, int right, int left) {
    group.fan = fanCombo->currentIndex() < 0 ? 0 : fanCombo->currentData().toInt();
    group.overhangAngle = whole(overhangSpin);
    // While the box is disabled, group keeps the choice it already had.
    if (exteriorBox->isEnabled())
        group.exteriorSupport = exteriorBox->isChecked();

    right = inUse(right);
    left = inUse(left);
    if (!currentProfile || (right == -1 && left == -1))
        return;
    // The profile the boxes were loaded from, under the key it was loaded with: a quality
    // change since then has already moved currentProfile.
    MaterialProfile& p = *currentProfile;
    p.layerHeight = static_cast<float>(layerHeightSpin->value());
    p.firstLayerHeight = static_cast<float>(firstLayerSpin->value());
    p.shells = whole(shellsSpin);
    p.fillDensity = whole(fillDensitySpin);
    p.fillPattern = pattern_;
    p.printSpeed = whole(printSpeedSpin);
    p.supportSpeed = whole(supportSpeedSpin);
    p.travelSpeed = whole(travelSpeedSpin);
    p.platformTemp = whole(platformTempSpin);
    if (left == -1 || right == left) {
        // A single profile gets the same value in both temperature fields.
        p.rightTemp = p.leftTemp = whole(rightTempSpin);
    } else if (right == -1) {
        p.rightTemp = p.leftTemp = whole(leftTempSpin);
    } else {
        const QDoubleSpinBox* lower = right < left ? rightTempSpin : leftTempSpin;
        const QDoubleSpinBox* higher = right < left ? leftTempSpin : rightTempSpin;
        p.rightTemp = whole(lower);
        p.leftTemp = whole(higher);
    }
    AppSettings::instance().saveMaterial(currentKey.materialR, currentKey.materialL,
                                         currentKey.quality);
}

// Changes the boxes but neither currentProfile nor currentKey, so the next save writes these
// defaults into the settings profile loaded before.
void SliceMoreTab::loadDefaults(int quality, int right, int left) {
    fanCombo->setCurrentIndex(fanCombo->findData(0));
    overhangSpin->setValue(kDefaultOverhang);
    if (exteriorBox->isEnabled())
        exteriorBox->setChecked(false);

    ProfileKey key;
    if (!chooseProfile(right, left, &key))
        return;
    const std::vector<MaterialProfile>& list =
        key.mixed ? BuiltinTables::mixedMaterials()[static_cast<size_t>(key.row)].profiles
                  : BuiltinTables::materials()[static_cast<size_t>(key.row)].profiles;
    if (list.empty())
        return;
    // The table row is only read here; currentProfile must not point to it, because saving writes
    // through that pointer.
    applyProfile(list[static_cast<size_t>(qualityIn(quality, list.size()))], right, left);
}

// Reads the boxes, not the stored profile, so edits count in the request even when they have not
// been saved.
void SliceMoreTab::fillParam(SliceParam& param) const {
    param.layerHeight = static_cast<float>(layerHeightSpin->value());
    param.firstLayerHeight = static_cast<float>(firstLayerSpin->value());
    param.shells = whole(shellsSpin);
    param.fillDensity = whole(fillDensitySpin);
    const int pattern = shownPattern();
    param.fillPattern =
        pattern == kLinePattern || pattern == kRectanglePattern ? pattern : kHexagonPattern;
    param.printSpeed = whole(printSpeedSpin);
    param.supportSpeed = whole(supportSpeedSpin);
    param.travelSpeed = whole(travelSpeedSpin);
    // A box is enabled exactly while its extruder is in use.
    const bool rightUsed = rightTempSpin->isEnabledTo(this);
    // isEnabledTo(this) leaves out whether the tab widget itself or something around it is
    // disabled; isEnabled would then report both extruders as unused.
    const bool leftUsed = leftTempSpin->isEnabledTo(this);
    // An extruder not in use is sent with temperature 0, whatever its hidden box holds.
    param.rightTemp = rightUsed ? whole(rightTempSpin) : 0;
    param.leftTemp = leftUsed ? whole(leftTempSpin) : 0;
    param.platformTemp = whole(platformTempSpin);
    constexpr int kPla = 1;
    // With no item selected, currentData is invalid and toInt gives 0, which takes the automatic
    // branch.
    switch (fanCombo->currentData().toInt()) {
    case 1:
        param.fan = true;
        break;
    case 2:
        param.fan = false;
        break;
    default:
        // Automatic turns the fan on when at least one extruder in use has material 1. With
        // material 1 on the right and 3 on the left, the fan runs if the right extruder is in use
        // and stays off if only the left one is.
        param.fan =
            (rightUsed && param.materialRight == kPla) || (leftUsed && param.materialLeft == kPla);
        break;
    }
    param.overhangAngle = static_cast<float>(overhangSpin->value());
    param.exteriorSupport = exteriorBox->isChecked();
}
