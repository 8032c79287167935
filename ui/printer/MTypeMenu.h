#pragma once

#include "appcore/MachineType.h"

#include <QMenu>
#include <vector>

class QActionGroup;

// The Machine Type submenu: one checkable entry per machine type, of which the one checked is
// the interface's machine type. While a printer is connected, the printer's type is checked
// and no entry can be chosen.
class MTypeMenu : public QMenu {
    Q_OBJECT

public:
    // One entry per built-in machine type.
    MTypeMenu();
    // One entry per row of types, in order (a test seam).
    explicit MTypeMenu(const std::vector<MachineType>& types);
    ~MTypeMenu() override;

public slots:
    // Sets the machine type of the entry that sent the signal, once it is checked: a pick
    // unchecks the old entry first, which must not set the old type on the way.
    void onActionToggled(bool checked);
    // Connected: checks the printer's type and disables every entry; disconnected: enables
    // them again.
    void onConnectChanged(bool connected);

private:
    QActionGroup* group_;
};
