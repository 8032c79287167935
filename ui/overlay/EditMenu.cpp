/*
 * Shows a column of five buttons that choose the model edit mode, and beside it the panel of the
 * expanded button. A button's toggled signal sets the mode in UiStateMgr, and its expanded signal
 * puts its panel into the panel layout or takes it out. Mode changes made elsewhere come back
 * through UiStateMgr's signals and check the matching button. One index ties together a row of
 * kRows, a button and a panel, so the three orders must agree.
 */
#include "ui/overlay/EditMenu.h"

#include "appcore/MessageCatalog.h"
#include "appcore/UiStateMgr.h"
#include "ui/kit/ElideLabel.h"
#include "ui/kit/ExpandBtnGrp.h"
#include "ui/kit/ImgExpandBtn.h"
#include "ui/overlay/ExtruderDlg.h"
#include "ui/overlay/MoveDlg.h"
#include "ui/overlay/RotateDlg.h"
#include "ui/overlay/ScaleDlg.h"
#include "ui/overlay/ViewDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// One button of the column, in the column's order: its image stem, its label, its model edit
// mode and the stretches above and below its open panel, which set the panel level with it.
struct ButtonRow {
    const char* stem;
    MsgId label;
    int mode;
    int above;
    int below;
};

// The two stretches of a row add up to four, so each step down the column moves the panel by a
// quarter of the spare height: with 400 pixels to spare, Move has 100 above it and 300 below.
constexpr ButtonRow kRows[EditMenu::kButtons] = {
    {":/menu-view", 64, UiStateMgr::View, 0, 4},
    {":/menu-move", 65, UiStateMgr::Move, 1, 3},
    {":/menu-rotate", 66, UiStateMgr::Rotate, 2, 2},
    {":/menu-scale", 67, UiStateMgr::Scale, 3, 1},
    {":/menu-extruder", 68, UiStateMgr::Extruder, 4, 0},
};

// The other images are found by suffix: ":/menu-move" also needs ":/menu-movePress",
// ":/menu-moveHover" and ":/menu-moveExpand".
ImgExpandBtn* makeButton(const QString& stem) {
    return new ImgExpandBtn(stem, stem + "Press", stem + "Hover", stem + "Expand", QString());
}

} // namespace

EditMenu::EditMenu()
    : viewBtn_(makeButton(kRows[0].stem)), moveBtn_(makeButton(kRows[1].stem)),
      rotateBtn_(makeButton(kRows[2].stem)), scaleBtn_(makeButton(kRows[3].stem)),
      extruderBtn_(makeButton(kRows[4].stem)), group_(new ExpandBtnGrp), viewDlg_(new ViewDlg),
      moveDlg_(new MoveDlg), rotateDlg_(new RotateDlg), scaleDlg_(new ScaleDlg),
      extruderDlg_(new ExtruderDlg), panelLayout_(new QVBoxLayout) {
    // This comes before the signals are connected, so neither onChangeMode nor onExpandView runs
    // for it.
    viewBtn_->checkAndReady();
    for (ImgExpandBtn* button : buttons())
        group_->addButton(button);

    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    for (int i = 0; i < kButtons; ++i) {
        auto* buttonRow = new QHBoxLayout;
        buttonRow->addStretch(1);
        // With equal stretches on both sides, these 8 pixels set the button 4 pixels right of the
        // middle when the row has room to spare.
        buttonRow->addItem(new QSpacerItem(8, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
        buttonRow->addWidget(buttons()[i]);
        buttonRow->addStretch(1);
        // The label's width is fixed: a longer name is shortened, whole in the tooltip.
        auto* label = new ElideLabel(MessageCatalog::text(kRows[i].label));
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(64);
        auto* row = new QVBoxLayout;
        row->setSpacing(8);
        row->addLayout(buttonRow);
        row->addWidget(label, 0, Qt::AlignHCenter);
        column->addLayout(row);
    }
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(column);
    layout->addLayout(panelLayout_);
    layout->addStretch(1);

    // The panels are the menu's children from the start, so that a panel never opened is
    // still deleted with the menu; they show only while open.
    for (EditDlg* panel : panels()) {
        // Given a parent this way, a dialog loses its window flag and becomes an ordinary child
        // widget that a layout can place.
        panel->setParent(this);
        // A child not hidden explicitly would appear together with the menu.
        panel->hide();
    }

    UiStateMgr* state = UiStateMgr::instance();
    connect(state, &UiStateMgr::uiModeChanged, this, &EditMenu::onUiModeChanged);
    connect(state, &UiStateMgr::modelEditModeChanged, this, &EditMenu::onModeBeChanged);
    for (ImgExpandBtn* button : buttons())
        connect(button, &QAbstractButton::toggled, this, &EditMenu::onChangeMode);
    connect(viewBtn_, &ImgExpandBtn::expanded, this, &EditMenu::onExpandView);
    connect(moveBtn_, &ImgExpandBtn::expanded, this, &EditMenu::onExpandMove);
    connect(rotateBtn_, &ImgExpandBtn::expanded, this, &EditMenu::onExpandRotate);
    connect(scaleBtn_, &ImgExpandBtn::expanded, this, &EditMenu::onExpandScale);
    connect(extruderBtn_, &ImgExpandBtn::expanded, this, &EditMenu::onExpandExtruder);
    for (EditDlg* panel : panels()) {
        connect(panel, &QDialog::accepted, this, &EditMenu::onDlgAccept);
        // Escape closes a dialog through reject(); the panel is then hidden just the same, and
        // its button must not stay expanded over a closed panel.
        connect(panel, &QDialog::rejected, this, &EditMenu::onDlgAccept);
    }
}

// The group is created without a parent and deleted here; the buttons and panels are child
// widgets, which Qt deletes after this body.
EditMenu::~EditMenu() {
    delete group_;
}

std::array<ImgExpandBtn*, EditMenu::kButtons> EditMenu::buttons() const {
    return {viewBtn_, moveBtn_, rotateBtn_, scaleBtn_, extruderBtn_};
}

std::array<EditDlg*, EditMenu::kButtons> EditMenu::panels() const {
    return {viewDlg_, moveDlg_, rotateDlg_, scaleDlg_, extruderDlg_};
}

ImgExpandBtn* EditMenu::checkedButton() const {
    for (ImgExpandBtn* button : buttons()) {
        if (button->isChecked())
            return button;
    }
    return nullptr;
}

// A panel counts as open while it is in the panel layout; indexOf gives -1 for the others.
EditDlg* EditMenu::openPanel() const {
    for (EditDlg* panel : panels()) {
        if (panelLayout_->indexOf(panel) >= 0)
            return panel;
    }
    return nullptr;
}

// Naming this menu as the sender lets onModeBeChanged recognise the menu's own changes and ignore
// them.
void EditMenu::setMode(int mode) {
    UiStateMgr::instance()->setModelEditMode(mode, this);
}

void EditMenu::onChangeMode(bool checked) {
    // A button going off sends toggled too; only the one going on sets the mode.
    if (!checked)
        return;
    const auto all = buttons();
    for (int i = 0; i < kButtons; ++i) {
        if (all[i] == sender())
            setMode(kRows[i].mode);
    }
}

void EditMenu::onDlgAccept() {
    const auto all = panels();
    for (int i = 0; i < kButtons; ++i) {
        if (all[i] == sender())
            buttons()[i]->clearReady();
    }
    clearLayout();
}

// The expanded signal carries only the open state, so each button has its own slot, which adds its
// row's index.
void EditMenu::onExpandView(bool open) {
    expand(0, open);
}

void EditMenu::onExpandMove(bool open) {
    expand(1, open);
}

void EditMenu::onExpandRotate(bool open) {
    expand(2, open);
}

void EditMenu::onExpandScale(bool open) {
    expand(3, open);
}

void EditMenu::onExpandExtruder(bool open) {
    expand(4, open);
}

void EditMenu::onModeBeChanged(int mode, QObject* sender) {
    if (sender == this)
        return;
    for (int i = 0; i < kButtons; ++i) {
        if (kRows[i].mode == mode)
            buttons()[i]->checkAndReady();
    }
}

void EditMenu::onUiModeChanged(int mode) {
    if (mode != UiStateMgr::ModelEdit) {
        // As this is the menu's own change, onModeBeChanged leaves the buttons alone. With Move
        // checked, the mode becomes View but Move stays checked, and a later return to ModelEdit
        // can take the mode from it again.
        setMode(UiStateMgr::View);
        return;
    }
    // uiModeChanged comes before the new mode is stored: this is the mode being left.
    if (UiStateMgr::instance()->uiMode() == UiStateMgr::SupportEdit)
        viewBtn_->checkAndReady();
    const ImgExpandBtn* checked = checkedButton();
    // The loop leaves out the last row, so Extruder is the result both when its button is checked
    // and when none is.
    int chosen = UiStateMgr::Extruder;
    for (int i = 0; i < kButtons - 1; ++i) {
        if (buttons()[i] == checked) {
            chosen = kRows[i].mode;
            break;
        }
    }
    setMode(chosen);
}

// Every call empties the layout first, even one that closes a panel. When one button closes as
// another opens, the closing call must therefore come first, or it would take the new panel out of
// the layout again.
void EditMenu::expand(int index, bool open) {
    clearLayout();
    EditDlg* panel = panels()[index];
    if (open) {
        if (kRows[index].above > 0)
            panelLayout_->addStretch(kRows[index].above);
        panelLayout_->addWidget(panel);
        if (kRows[index].below > 0)
            panelLayout_->addStretch(kRows[index].below);
    }
    panel->setVisible(open);
}

// Deleting a layout item removes a stretch, or only the wrapper around a panel: the panel itself
// lives on as the menu's child and can be added again. takeAt returns null once the layout is
// empty, which ends the loop.
void EditMenu::clearLayout() {
    while (QLayoutItem* item = panelLayout_->takeAt(0))
        delete item;
}
