/*
 * Fills a menu with checkable entries that carry a machine type id as data and passes the checked
 * one to UiStateMgr. A user's pick and a newly connected printer take the same path: the check
 * emits toggled, and onActionToggled stores the type. The action group keeps the entries
 * exclusive.
 */
#include "ui/printer/MTypeMenu.h"

#include "appcore/BuiltinTables.h"
#include "appcore/ComDatMgr.h"
#include "appcore/ComMgr.h"
#include "appcore/UiStateMgr.h"

#include <QAction>
#include <QActionGroup>

MTypeMenu::MTypeMenu() : MTypeMenu(BuiltinTables::machineTypes()) {}

MTypeMenu::MTypeMenu(const std::vector<MachineType>& types) : group_(new QActionGroup(this)) {
    const int current = UiStateMgr::instance()->machineType();
    for (const MachineType& type : types) {
        QAction* action = addAction(type.name);
        action->setData(type.id);
        action->setCheckable(true);
        group_->addAction(action);
        // Checked before it is connected: building the menu sets no machine type.
        action->setChecked(type.id == current);
        connect(action, &QAction::toggled, this, &MTypeMenu::onActionToggled);
    }
    connect(ComMgr::instance(), &ComMgr::connectChanged, this, &MTypeMenu::onConnectChanged);
}

MTypeMenu::~MTypeMenu() = default;

void MTypeMenu::onActionToggled(bool checked) {
    auto* action = qobject_cast<QAction*>(sender());
    if (!checked || !action)
        return;
    UiStateMgr::instance()->setMachineType(action->data().toInt(), this);
}

void MTypeMenu::onConnectChanged(bool connected) {
    const QList<QAction*> entries = group_->actions();
    if (connected) {
        const int printerType = ComDatMgr::instance()->info.machineType;
        for (QAction* action : entries) {
            if (action->data().toInt() == printerType) {
                // Checking works on a disabled entry too, and it emits toggled, so the interface's
                // machine type follows the printer. A type that no entry carries leaves the old
                // check in place.
                action->setChecked(true);
                break;
            }
        }
    }
    for (QAction* action : entries)
        action->setEnabled(!connected);
}
