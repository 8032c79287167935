#pragma once

#include "appcore/Singleton.h"

#include <QObject>
#include <atomic>

struct MachineType;

// What the main window shows and what a mouse action in the 3D view does: the machine type,
// the user interface mode, the model edit mode and the support edit mode.
//
// Every setter applies the value's consequence to the scene, then emits the change signal
// with the new value and the sender, and only then stores the value: a receiver called
// directly still reads the old value through the getter and takes the new one from the
// signal. Setting the current value again repeats the consequence and the signal.
//
// Lives on the user interface thread. The file-loading job switches to G-code preview from
// the job thread through setUiMode; its signal then reaches the user interface queued. The
// stored values are atomic for that reason.
class UiStateMgr : public QObject, public Singleton<UiStateMgr> {
    Q_OBJECT

public:
    enum UiMode { ModelEdit = 0, GcodePreview = 1, SupportEdit = 2, Snap = 3 };
    enum ModelEditMode { Move = 0, Rotate = 1, Scale = 2, Extruder = 3, View = 4 };
    enum SupportEditMode { Add = 0, Remove = 1 };

    // Machine type from the stored setting (machine type 0 when the stored row does not exist),
    // model edit mode View, support edit mode Add, UI mode ModelEdit; nothing is applied to the
    // scene.
    UiStateMgr();

    // The stored machine type when it names a row of the machine-type table, else 0.
    static int storedMachineType();

    int machineType() const { return machineType_.load(); }
    // The current machine type's row of BuiltinTables::machineTypes.
    const MachineType& machineTypeRow() const;
    int modelEditMode() const { return modelEditMode_.load(); }
    int supportEditMode() const { return supportEditMode_.load(); }
    int uiMode() const { return uiMode_.load(); }

    // Sets the scene's build volume to the type's row of the machine-type table and saves the
    // type in the settings' history group. A type that names no row changes nothing and emits
    // nothing; so does a call refused by GraphMgr while a job changes the scene.
    void setMachineType(int type, QObject* sender);
    // Move, Rotate and Scale select the matching drag tool, every other mode none. The mode is
    // stored after the signal; a receiver that sets another mode in turn (the support guard
    // going back to View) wins, so the stored mode and the tool stay the last ones set.
    void setModelEditMode(int mode, QObject* sender);
    // The mode of the latest setModelEditMode call, already while its signal is delivered; a
    // receiver still given an older mode is hearing a call that a later one has overtaken.
    int latestModelEditMode() const { return latestModelEditMode_; }
    // Add switches support adding on and drops the picked supports; any other mode switches
    // adding off.
    void setSupportEditMode(int mode, QObject* sender);
    // Modes 0 to 2 set the same scene mode and switch surface picking off; Snap only switches
    // surface picking on; other values only announce and store. From the user interface side
    // while a job changes the scene the call is refused as a whole (GraphMgr::editRefused,
    // nothing announced or stored); the jobs themselves call it on the job thread.
    void setUiMode(int mode, QObject* sender);

signals:
    void machineTypeChanged(int type, QObject* sender);
    void modelEditModeChanged(int mode, QObject* sender);
    void supportEditModeChanged(int mode, QObject* sender);
    void uiModeChanged(int mode, QObject* sender);

private:
    std::atomic<int> machineType_{0};
    std::atomic<int> modelEditMode_{View};
    int latestModelEditMode_ = View; // user interface thread only
    std::atomic<int> supportEditMode_{Add};
    std::atomic<int> uiMode_{ModelEdit};
};
