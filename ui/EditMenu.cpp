/*
 * Creates the menu with all its pointers null and with slots that do nothing. The getters in the
 * header therefore return null for each button and panel, and callers must allow for that.
 */
#include "ui/EditMenu.h"

EditMenu::EditMenu()
    : viewBtn_(), moveBtn_(), rotateBtn_(), scaleBtn_(), extruderBtn_(), group_(), viewDlg_(),
      moveDlg_(), rotateDlg_(), scaleDlg_(), extruderDlg_(), panelLayout_() {}

EditMenu::~EditMenu() = default;

void EditMenu::onChangeMode(bool) {}

void EditMenu::onDlgAccept() {}

void EditMenu::onExpandView(bool) {}

void EditMenu::onExpandMove(bool) {}

void EditMenu::onExpandRotate(bool) {}

void EditMenu::onExpandScale(bool) {}

void EditMenu::onExpandExtruder(bool) {}

void EditMenu::onModeBeChanged(int, QObject*) {}

void EditMenu::onUiModeChanged(int) {}
