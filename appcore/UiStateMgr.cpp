/*
 * Turns each mode change into GraphMgr calls, a signal and a stored atomic. A change of machine
 * type or UI mode can be refused, and then nothing is announced or stored; the two edit modes have
 * no such test. Only the machine type is written to the settings, from where the constructor reads
 * it back.
 */
#include "appcore/UiStateMgr.h"

#include "appcore/AppSettings.h"
#include "appcore/BuiltinTables.h"
#include "appcore/GraphMgr.h"

namespace {

bool isMachineType(int type) {
    return type >= 0 && static_cast<size_t>(type) < BuiltinTables::machineTypes().size();
}

} // namespace

int UiStateMgr::storedMachineType() {
    const int stored = AppSettings::historySettings().machineId;
    return isMachineType(stored) ? stored : 0;
}

const MachineType& UiStateMgr::machineTypeRow() const {
    // Needs no range test: machineType_ only takes values that passed isMachineType, or 0, so the
    // table must have a first row.
    return BuiltinTables::machineTypes()[static_cast<size_t>(machineType())];
}

UiStateMgr::UiStateMgr() : QObject(nullptr) {
    machineType_.store(storedMachineType());
}

void UiStateMgr::setMachineType(int type, QObject* sender) {
    if (!isMachineType(type))
        return;
    const MachineType& row = BuiltinTables::machineTypes()[static_cast<size_t>(type)];
    // Comes before the settings are touched, so a refused volume leaves the saved type as it was.
    if (!GraphMgr::instance()->setBuildVolume(row.sizeX, row.sizeY, row.sizeZ))
        return;
    AppSettings::historySettings().machineId = type;
    AppSettings::instance().saveHistory();
    emit machineTypeChanged(type, sender);
    machineType_.store(type);
}

void UiStateMgr::setModelEditMode(int mode, QObject* sender) {
    int tool = 0;
    if (mode == Move)
        tool = 1;
    else if (mode == Rotate)
        tool = 2;
    else if (mode == Scale)
        tool = 3;
    GraphMgr::instance()->setEditTool(tool);
    latestModelEditMode_ = mode;
    emit modelEditModeChanged(mode, sender);
    // Not mode: if a receiver of Move's signal sets View, the nested call leaves View in
    // latestModelEditMode_, and storing mode here would bring Move back.
    modelEditMode_.store(latestModelEditMode_);
}

void UiStateMgr::setSupportEditMode(int mode, QObject* sender) {
    GraphMgr* graph = GraphMgr::instance();
    if (mode == Add) {
        graph->setSupportAdding(true);
        graph->unpickAllSupports();
    } else {
        graph->setSupportAdding(false);
    }
    emit supportEditModeChanged(mode, sender);
    supportEditMode_.store(mode);
}

void UiStateMgr::setUiMode(int mode, QObject* sender) {
    GraphMgr* graph = GraphMgr::instance();
    if (graph->refuseWhileJobRuns())
        return;
    if (mode >= ModelEdit && mode <= SupportEdit) {
        graph->setSceneMode(mode);
        graph->setSnapMode(false);
    } else if (mode == Snap) {
        graph->setSnapMode(true);
    }
    emit uiModeChanged(mode, sender);
    uiMode_.store(mode);
}
