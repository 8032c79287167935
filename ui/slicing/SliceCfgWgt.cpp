/*
 * Shows the slicing choices, moves them between the stored settings and the controls, and turns
 * them into a SliceParam. The choices depend on each other: engine, machine type and editable
 * supports decide which support and raft items exist, these and the model decide which extruders
 * are used, and the extruders' materials decide whether Hyper is offered and which profile moreTab
 * shows. Each change slot therefore re-derives what lies downstream of its control and then emits
 * configChanged. loadSettings must run first, because until it sets initialised most of these
 * slots return at once.
 */
#include "ui/slicing/SliceCfgWgt.h"

#include "appcore/AppSettings.h"
#include "appcore/BuiltinTables.h"
#include "appcore/ComMgr.h"
#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/PathUtil.h"
#include "appcore/UiStateMgr.h"
#include "engine/SliceParam.h"
#include "ui/kit/LayoutUtil.h"
#include "ui/printer/ConnectMgr.h"
#include "ui/slicing/SliceMoreTab.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <memory>
#include <vector>

namespace {

constexpr MsgId kMoreOptions = 101;
constexpr MsgId kRestoreDefaults = 104;
constexpr MsgId kIWantTo = 136;
constexpr MsgId kPreview = 137;
constexpr MsgId kPrintWhenDone = 138;
constexpr MsgId kSliceEngine = 139;
constexpr MsgId kMaterialType = 140;
constexpr MsgId kMaterialRight = 141;
constexpr MsgId kMaterialLeft = 142;
constexpr MsgId kSupports = 143;
constexpr MsgId kEnable = 144;
constexpr MsgId kDisable = 145;
constexpr MsgId kRightExtruder = 146;
constexpr MsgId kLeftExtruder = 147;
constexpr MsgId kResolution = 148;
constexpr MsgId kQualities[4] = {149, 150, 151, 152};
constexpr MsgId kRaft = 153;
constexpr MsgId kWall = 154;
constexpr MsgId kSkirt = 155;
constexpr MsgId kEditableSupports = 156;

constexpr int kSlic3r = SliceMoreTab::Slic3rItem;
constexpr int kSkeinforge = SliceMoreTab::SkeinforgeItem;
constexpr int kZkslicer = SliceMoreTab::ZkslicerItem;

// Support and raft item data, as stored in the settings.
constexpr int kOn = 0;
constexpr int kOff = 1;
// Only the two values that name a side make usedExtruders count an extruder; kOn leaves the choice
// of extruder open and adds none.
constexpr int kOnRight = 2;
constexpr int kOnLeft = 3;

// Resolution ids are the button ids in solutionGroup, 0 to 3. updateHyper also compares kHyper
// with a material's number of profiles, so the ids must stay in step with the order of the
// profiles.
constexpr int kStandard = 1;
constexpr int kHyper = 3;
constexpr int kMinimumWidth = 350;

template <class W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

int materialCount() {
    return static_cast<int>(BuiltinTables::materials().size());
}

// A stored material index, or the default material 0 when no item carries it.
int materialOrDefault(int index) {
    // The upper bound guards against a stored index from a longer material table: with 3
    // materials, 2 is kept while 3 and -1 become 0.
    return index >= 0 && index < materialCount() ? index : 0;
}

// The item data of the selection, fallback without one.
int selectedData(const QComboBox* combo, int fallback) {
    return combo->currentIndex() < 0 ? fallback : combo->currentData().toInt();
}

// Clears and refills combo with the (text, data) items, then selects the item with data value,
// or the first one. Signals are blocked; the callers re-derive what depends on the choice.
void refill(QComboBox* combo, const std::vector<std::pair<MsgId, int>>& items, int value) {
    // Without the blocker, clear and the first addItem would each report an index change, and the
    // slots would run on a half-filled list.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const auto& item : items)
        combo->addItem(MessageCatalog::text(item.first), item.second);
    const int index = combo->findData(value);
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

} // namespace

SliceCfgWgt::SliceCfgWgt()
    : previewBox(named(new QCheckBox(MessageCatalog::text(kPreview)), "previewBox")),
      printBox(named(new QCheckBox(MessageCatalog::text(kPrintWhenDone)), "printBox")),
      engineCombo(named(new QComboBox, "engineCombo")),
      materialLLabel(named(new QLabel(caption(kMaterialLeft)), "materialLLabel")),
      materialLCombo(named(new QComboBox, "materialLCombo")),
      materialRLabel(named(new QLabel(caption(kMaterialRight)), "materialRLabel")),
      materialRCombo(named(new QComboBox, "materialRCombo")),
      supportCombo(named(new QComboBox, "supportCombo")),
      raftLabel(named(new QLabel(caption(kRaft)), "raftLabel")),
      raftCombo(named(new QComboBox, "raftCombo")),
      solutionGroup(named(new QButtonGroup(this), "solutionGroup")),
      wallBox(named(new QCheckBox(MessageCatalog::text(kWall)), "wallBox")),
      skirtBox(named(new QCheckBox(MessageCatalog::text(kSkirt)), "skirtBox")),
      stlSupportBox(named(new QCheckBox(MessageCatalog::text(kEditableSupports)), "stlSupportBox")),
      moreBtn(named(new QPushButton(MessageCatalog::text(kMoreOptions)), "moreBtn")),
      moreTab(named(new SliceMoreTab, "moreTab")),
      defaultBtn(named(new QPushButton(MessageCatalog::text(kRestoreDefaults)), "defaultBtn")) {
    // The program names are not translated.
    engineCombo->addItem(QStringLiteral("Slic3r"), kSlic3r);
    engineCombo->addItem(QStringLiteral("Skeinforge"), kSkeinforge);
    engineCombo->addItem(QStringLiteral("rududoze"), kZkslicer);
    // The material combos carry no item data: the position in the list is the material's index in
    // the built-in table and is what the settings store. Both combos must be filled in table
    // order.
    for (const Material& material : BuiltinTables::materials()) {
        materialRCombo->addItem(trDef(material.name));
        materialLCombo->addItem(trDef(material.name));
    }
    for (int id = 0; id < 4; ++id) {
        solutionBtns[id] = new QRadioButton(MessageCatalog::text(kQualities[id]));
        solutionBtns[id]->setObjectName(QStringLiteral("solutionBtns%1").arg(id));
        solutionGroup->addButton(solutionBtns[id], id);
    }
    // Set before the connections below are made, so that the initial check reaches no slot.
    solutionBtns[kStandard]->setChecked(true);
    moreBtn->setCheckable(true);
    moreTab->hide();
    defaultBtn->hide();

    // The preview and skirt boxes have no dependent rows and go straight to configChanged. They
    // bypass the initialised test, so loadSettings has to block their signals itself.
    connect(previewBox, &QCheckBox::stateChanged, this, &SliceCfgWgt::configChanged);
    connect(skirtBox, &QCheckBox::stateChanged, this, &SliceCfgWgt::configChanged);
    connect(printBox, &QCheckBox::toggled, this, &SliceCfgWgt::onPrintChanged);
    connect(engineCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SliceCfgWgt::onEngineChanged);
    connect(materialRCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SliceCfgWgt::onMaterialChanged);
    connect(materialLCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SliceCfgWgt::onMaterialChanged);
    connect(supportCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SliceCfgWgt::onSupportChanged);
    connect(raftCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SliceCfgWgt::onRaftChanged);
    for (QRadioButton* button : solutionBtns)
        connect(button, &QRadioButton::toggled, this, &SliceCfgWgt::onSolutionChanged);
    connect(wallBox, &QCheckBox::stateChanged, this, &SliceCfgWgt::onWallChanged);
    connect(stlSupportBox, &QCheckBox::stateChanged, this, &SliceCfgWgt::onStlSupportChanged);
    connect(moreBtn, &QPushButton::toggled, this, &SliceCfgWgt::onShowMore);
    connect(moreTab, &SliceMoreTab::configChanged, this, &SliceCfgWgt::configChanged);
    connect(defaultBtn, &QPushButton::clicked, this, &SliceCfgWgt::onLoadDefault);

    auto* wantLabel = new QLabel(caption(kIWantTo));
    auto* engineLabel = new QLabel(caption(kSliceEngine));
    auto* supportLabel = new QLabel(caption(kSupports));
    auto* resolutionLabel = new QLabel(caption(kResolution));

    // The controls were created without a parent; adding them to a layout installed on this widget
    // makes it their parent and owner.
    auto* layout = new QVBoxLayout(this);
    auto* wantRow = new QHBoxLayout;
    wantRow->addWidget(wantLabel);
    wantRow->addWidget(previewBox);
    wantRow->addWidget(printBox);
    wantRow->addStretch();
    layout->addLayout(wantRow);
    layout->addLayout(createBoxLayout(engineLabel, engineCombo));
    layout->addLayout(createBoxLayout(materialRLabel, materialRCombo));
    layout->addLayout(createBoxLayout(materialLLabel, materialLCombo));
    layout->addLayout(createBoxLayout(supportLabel, supportCombo));
    layout->addLayout(createBoxLayout(raftLabel, raftCombo));
    auto* resolutionRow = new QHBoxLayout;
    resolutionRow->addWidget(resolutionLabel, 0, Qt::AlignTop);
    auto* qualities = new QVBoxLayout;
    for (QRadioButton* button : solutionBtns)
        qualities->addWidget(button);
    resolutionRow->addLayout(qualities);
    auto* options = new QVBoxLayout;
    options->addWidget(wallBox);
    options->addWidget(skirtBox);
    options->addWidget(stlSupportBox);
    options->addStretch();
    resolutionRow->addLayout(options);
    layout->addLayout(resolutionRow);
    layout->addWidget(moreBtn, 0, Qt::AlignLeft);
    layout->addWidget(moreTab);
    layout->addWidget(defaultBtn, 0, Qt::AlignRight);
    setSameWidth({wantLabel, engineLabel, materialRLabel, materialLLabel, supportLabel, raftLabel,
                  resolutionLabel});
    setMinimumWidth(kMinimumWidth);
}

SliceCfgWgt::~SliceCfgWgt() = default;

bool SliceCfgWgt::hasLeftExtruder() const {
    return UiStateMgr::instance()->machineTypeRow().leftExtruder;
}

int SliceCfgWgt::engine() const {
    return selectedData(engineCombo, kSlic3r);
}

int SliceCfgWgt::supportValue() const {
    // The combo stays empty until fillSupportCombo first runs; the stored choice stands in for it
    // until then.
    return selectedData(supportCombo, AppSettings::instance().slice.support);
}

int SliceCfgWgt::raftValue() const {
    // Before the first engine with a raft row the combo is empty: the stored choice counts.
    return selectedData(raftCombo, AppSettings::instance().slice.raft);
}

int SliceCfgWgt::solution() const {
    const int id = solutionGroup->checkedId();
    return id < 0 ? kStandard : id;
}

void SliceCfgWgt::resized() {
    adjustSize();
    emit sizeChanged();
}

bool SliceCfgWgt::loadSettings() {
    const SliceSettings& s = AppSettings::instance().slice;
    bool cleared = false;
    {
        // The values are set quietly; the dependent rows are derived below, once, from all of
        // them (derived one by one, a support choice could be dropped by the engine's items
        // before the editable-supports box that offers it is set).
        std::vector<std::unique_ptr<QSignalBlocker>> quiet;
        // The blockers are kept in a vector so that they all live to the end of this inner block;
        // signals work again when the dependent rows are derived. supportCombo and raftCombo are
        // absent because refill and fillRaftCombo block them on their own.
        for (QObject* o : std::initializer_list<QObject*>{
                 previewBox, printBox, engineCombo, materialRCombo, materialLCombo, wallBox,
                 skirtBox, stlSupportBox, solutionBtns[0], solutionBtns[1], solutionBtns[2],
                 solutionBtns[3]})
            quiet.push_back(std::make_unique<QSignalBlocker>(o));
        previewBox->setChecked(s.previewAfterSlice);
        bool print = s.printAfterSlice;
        // Loading asks for no connection. With no printer connected the stored wish to print is
        // dropped, and the return value true tells the caller so.
        if (print && !ComMgr::instance()->isConnected()) {
            print = false;
            cleared = true;
        }
        printBox->setChecked(print);
        // Values no item carries (a hand-edited file, a changed record) select the defaults.
        const int engineIndex = engineCombo->findData(s.engine);
        engineCombo->setCurrentIndex(engineIndex < 0 ? engineCombo->findData(kSlic3r)
                                                     : engineIndex);
        materialRCombo->setCurrentIndex(materialOrDefault(s.materialR));
        materialLCombo->setCurrentIndex(materialOrDefault(s.materialL));
        const bool known = s.solution >= 0 && s.solution < 4;
        solutionBtns[known ? s.solution : kStandard]->setChecked(true);
        wallBox->setChecked(s.wall);
        skirtBox->setChecked(s.skirt);
        stlSupportBox->setChecked(s.stlSupport);
    }
    updateStlSupport();
    fillSupportCombo(s.support);
    updateMaterialRows();
    fillRaftCombo(s.raft);
    updateWall();
    updateSkirt();
    initialised = true;
    // The support and raft combos must be filled by now, since updateHyper asks usedExtruders,
    // which reads both. It may move the check from Hyper to Standard, so the profile is loaded
    // after it.
    updateHyper();
    int right = -1;
    int left = -1;
    usedExtruders(&right, &left);
    moreTab->loadSettings(right, left);
    // The checked resolution differs from the stored one when Hyper is not offered.
    moreTab->loadProfile(right, left, solution());
    return cleared;
}

// Writes the controls back to the settings. A hidden row does not apply to the current engine or
// machine, so its stored value is left alone and returns when the row does. isHidden is used
// because it reports the row's own state, while isVisible would be false for all rows whenever
// this widget is off screen.
void SliceCfgWgt::saveSettings() {
    SliceSettings& s = AppSettings::instance().slice;
    s.previewAfterSlice = previewBox->isChecked();
    s.printAfterSlice = printBox->isChecked();
    s.engine = engine();
    s.materialR = materialRCombo->currentIndex();
    if (!materialLCombo->isHidden())
        s.materialL = materialLCombo->currentIndex();
    s.support = supportValue();
    if (!raftCombo->isHidden())
        s.raft = raftValue();
    s.solution = solution();
    if (!wallBox->isHidden())
        s.wall = wallBox->isChecked();
    if (!skirtBox->isHidden())
        s.skirt = skirtBox->isChecked();
    s.stlSupport = stlSupportBox->isChecked();
    int right = -1;
    int left = -1;
    usedExtruders(&right, &left);
    // moreTab adds its values to the same settings object, so it has to run before saveSlice
    // writes that object out.
    moreTab->saveSettings(s, s.solution, right, left);
    AppSettings::instance().saveSlice();
}

// Translates the controls into the engine's own numbering, which differs from the item data. For
// support and raft, item data 0 (on) becomes 1 and 1 (off) becomes 0, while 2 (right) and 3 (left)
// stay as they are. Hidden raft, wall and skirt rows count as off, whatever their controls still
// hold.
void SliceCfgWgt::fillParam(SliceParam& param) {
    switch (engine()) {
    case kSlic3r:
        param.engine.engine = 1;
        break;
    case kSkeinforge:
        param.engine.engine = 0;
        break;
    default:
        param.engine.engine = 2;
        break;
    }
    auto material = [](const QComboBox* combo) {
        const int index = combo->currentIndex();
        // Materials 0 and 1 keep their index; any other selection, including none, is passed as 2.
        return index == 0 || index == 1 ? index : 2;
    };
    param.materialRight = material(materialRCombo);
    param.materialLeft = material(materialLCombo);

    switch (supportValue()) {
    case kOn:
        param.support = 1;
        break;
    case kOff:
        param.support = 0;
        break;
    case kOnRight:
        param.support = 2;
        break;
    default:
        param.support = 3;
        break;
    }

    const int raft = raftValue();
    if (raftCombo->isHidden() || raft == kOff)
        param.raft = 0;
    else
        param.raft = raft == kOn ? 1 : raft == kOnRight ? 2 : 3;

    if (wallBox->isHidden() || !wallBox->isChecked()) {
        param.wall = 0;
    } else if (engine() == kSlic3r) {
        param.wall = 1;
    } else {
        // Outside Slic3r the wall is given an extruder. Only the model's extruders are asked here,
        // not those of support or raft: a model using the right one, alone or with the left, gives
        // 2, otherwise 3.
        bool modelRight = false;
        bool modelLeft = false;
        GraphMgr::instance()->usedExtruders(&modelRight, &modelLeft);
        param.wall = modelRight ? 2 : 3;
    }
    param.skirt = !skirtBox->isHidden() && skirtBox->isChecked();
    param.stlSupport = stlSupportBox->isChecked();
    moreTab->fillParam(param);
}

// Returns false when the model, support or raft needs the left extruder and the chosen machine
// type has none.
bool SliceCfgWgt::checkLeftExtruder() {
    int right = -1;
    int left = -1;
    usedExtruders(&right, &left);
    return hasLeftExtruder() || left == -1;
}

bool SliceCfgWgt::previewChecked() const {
    return previewBox->isChecked();
}

bool SliceCfgWgt::printChecked() const {
    return printBox->isChecked();
}

// Reports the material index for each extruder the job uses and -1 for one it does not. Example: a
// model on the right extruder with material 1 and support set to the left with material 0 gives
// right 1 and left 0; with support disabled, left is -1. The raft choice is skipped for Slic3r,
// where the hidden combo may still hold a side from another engine.
void SliceCfgWgt::usedExtruders(int* right, int* left) {
    bool useRight = false;
    bool useLeft = false;
    GraphMgr::instance()->usedExtruders(&useRight, &useLeft);
    const int support = supportValue();
    useRight = useRight || support == kOnRight;
    useLeft = useLeft || support == kOnLeft;
    if (engine() != kSlic3r) {
        const int raft = raftValue();
        useRight = useRight || raft == kOnRight;
        useLeft = useLeft || raft == kOnLeft;
    }
    *right = useRight ? materialRCombo->currentIndex() : -1;
    *left = useLeft ? materialLCombo->currentIndex() : -1;
}

// A value of -1 keeps the current choice, which has to be read before refill clears the list. The
// sides are offered on a machine with a left extruder, except under Skeinforge without editable
// supports. A choice missing from the new list becomes Disable: going from three items to two,
// data 3 is not found and the first item, data 1, is selected.
void SliceCfgWgt::fillSupportCombo(int value) {
    if (value == -1)
        value = supportValue();
    if (hasLeftExtruder() && (engine() != kSkeinforge || stlSupportBox->isChecked()))
        refill(supportCombo,
               {{kDisable, kOff}, {kRightExtruder, kOnRight}, {kLeftExtruder, kOnLeft}}, value);
    else
        refill(supportCombo, {{kDisable, kOff}, {kEnable, kOn}}, value);
}

void SliceCfgWgt::fillRaftCombo(int value) {
    if (value == -1)
        value = raftValue();
    const int e = engine();
    if (e == kSlic3r) {
        // Slic3r has no raft choice; the items stay for the next engine.
        raftLabel->hide();
        raftCombo->hide();
        // While the combo is still empty nothing is found and it stays empty, so raftValue goes on
        // answering with the stored choice.
        const int index = raftCombo->findData(value);
        if (index >= 0) {
            const QSignalBlocker blocker(raftCombo);
            raftCombo->setCurrentIndex(index);
        }
    } else {
        if (e == kSkeinforge)
            refill(raftCombo, {{kDisable, kOff}, {kEnable, kOn}}, value);
        else
            refill(raftCombo,
                   {{kDisable, kOff}, {kRightExtruder, kOnRight}, {kLeftExtruder, kOnLeft}}, value);
        raftLabel->show();
        raftCombo->show();
    }
    // Showing or hiding a row changes the height the widget needs, so its size is recomputed and
    // sizeChanged is emitted.
    resized();
}

void SliceCfgWgt::updateMaterialRows() {
    const bool left = hasLeftExtruder();
    materialRLabel->setText(caption(left ? kMaterialRight : kMaterialType));
    materialLLabel->setVisible(left);
    materialLCombo->setVisible(left);
    resized();
}

void SliceCfgWgt::updateWall() {
    wallBox->setVisible(engine() != kSkeinforge);
}

void SliceCfgWgt::updateSkirt() {
    const int e = engine();
    // Skeinforge offers the skirt at all times, Slic3r only while the wall is unchecked, and the
    // third engine not at all. This reads the wall's check, so it has to be called again after
    // each change of it.
    skirtBox->setVisible(e == kSkeinforge || (e == kSlic3r && !wallBox->isChecked()));
}

void SliceCfgWgt::updateStlSupport() {
    if (engine() == kZkslicer) {
        // This engine works with editable supports on, so the box is checked and locked. The
        // signal is blocked because onStlSupportChanged would refill the support list and emit
        // configChanged a second time. After a change to another engine the box is unlocked but
        // stays checked.
        const QSignalBlocker blocker(stlSupportBox);
        stlSupportBox->setChecked(true);
        stlSupportBox->setEnabled(false);
    } else {
        stlSupportBox->setEnabled(true);
    }
}

// Hyper needs a profile at index 3 in the material of each used extruder: a material with 3
// profiles hides the button, one with 4 keeps it. An unused extruder is reported as -1 and does
// not count, so with none in use Hyper is offered.
void SliceCfgWgt::updateHyper() {
    int right = -1;
    int left = -1;
    usedExtruders(&right, &left);
    bool hyper = true;
    for (int material : {right, left})
        if (material >= 0 && material < materialCount() &&
            BuiltinTables::materials()[static_cast<size_t>(material)].profiles.size() <= kHyper)
            hyper = false;
    solutionBtns[kHyper]->setVisible(hyper);
    if (!hyper && solutionBtns[kHyper]->isChecked()) {
        // Checking Standard makes the exclusive group uncheck Hyper, so both buttons would emit
        // toggled. Both are silenced, since the callers load the profile for the new resolution
        // themselves.
        const QSignalBlocker hyperBlocker(solutionBtns[kHyper]);
        const QSignalBlocker standardBlocker(solutionBtns[kStandard]);
        solutionBtns[kStandard]->setChecked(true);
    }
    resized();
}

// The common last step after a change of engine, material, support or raft. updateHyper comes
// first because it can change solution(), which selects the profile loaded at the end.
void SliceCfgWgt::updateExtruderRows() {
    updateHyper();
    int right = -1;
    int left = -1;
    usedExtruders(&right, &left);
    moreTab->showTemperatures(right, left);
    moreTab->loadProfile(right, left, solution());
}

void SliceCfgWgt::onEngineChanged() {
    if (!initialised)
        return;
    // Both lists are refilled before updateExtruderRows, which would otherwise judge the used
    // extruders by choices the new engine may not offer. The refills are silent, so configChanged
    // is emitted once for the whole change.
    fillSupportCombo(-1);
    fillRaftCombo(-1);
    updateWall();
    updateSkirt();
    updateStlSupport();
    moreTab->fillPatternCombo(engine());
    // The engine decides whether the raft's extruder counts, and may drop a support choice.
    updateExtruderRows();
    emit configChanged();
}

// Resets raft, wall and skirt where they are shown, then the values in moreTab; engine, materials,
// support and resolution stay as chosen. Signals are left on here, so the usual slots update the
// dependent rows.
void SliceCfgWgt::onLoadDefault() {
    if (!raftCombo->isHidden()) {
        const int index = raftCombo->findData(kOff);
        if (index >= 0)
            raftCombo->setCurrentIndex(index);
    }
    // The wall goes before the skirt: under Slic3r, unchecking it runs onWallChanged, which brings
    // the skirt box back. In the other order the skirt would still be hidden and would miss its
    // default.
    if (!wallBox->isHidden())
        wallBox->setChecked(false);
    if (!skirtBox->isHidden())
        skirtBox->setChecked(true);
    int right = -1;
    int left = -1;
    usedExtruders(&right, &left);
    moreTab->loadDefaults(solution(), right, left);
}

void SliceCfgWgt::onMaterialChanged() {
    if (!initialised)
        return;
    updateExtruderRows();
    emit configChanged();
}

void SliceCfgWgt::onPrintChanged() {
    if (!initialised)
        return;
    // Checking the box requires a printer. If none can be connected, the check is taken back
    // without a signal and configChanged is not emitted, since the choice is again what it was.
    if (printBox->isChecked() && !ConnectMgr::instance()->doConnect()) {
        const QSignalBlocker blocker(printBox);
        printBox->setChecked(false);
        return;
    }
    emit configChanged();
}

void SliceCfgWgt::onRaftChanged() {
    if (!initialised)
        return;
    updateExtruderRows();
    emit configChanged();
}

void SliceCfgWgt::onShowMore(bool show) {
    moreTab->setVisible(show);
    defaultBtn->setVisible(show);
    resized();
}

void SliceCfgWgt::onSolutionChanged(bool checked) {
    // Picking a resolution toggles two buttons, the old one off and the new one on; acting on the
    // checked one alone loads the profile once. Hyper need not be re-derived, because the
    // resolution has no influence on the used extruders.
    if (!initialised || !checked)
        return;
    int right = -1;
    int left = -1;
    usedExtruders(&right, &left);
    moreTab->showTemperatures(right, left);
    moreTab->loadProfile(right, left, solution());
    emit configChanged();
}

void SliceCfgWgt::onSupportChanged() {
    if (!initialised)
        return;
    updateExtruderRows();
    emit configChanged();
}

void SliceCfgWgt::onWallChanged() {
    if (!initialised)
        return;
    updateSkirt();
    emit configChanged();
}

void SliceCfgWgt::onStlSupportChanged() {
    if (!initialised)
        return;
    // Under Skeinforge this box decides whether the sides are offered. Unchecking it can drop a
    // left or right support choice and with it a used extruder, hence the update that follows.
    fillSupportCombo(-1);
    updateExtruderRows();
    emit configChanged();
}
