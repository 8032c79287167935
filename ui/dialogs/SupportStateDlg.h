#pragma once

#include <QObject>

// Keeps supported models from being moved, rotated or scaled while they keep their supports:
// entering a transform mode, or picking a supported model in one, asks whether to delete the
// supports (Yes deletes them without an undo step, No returns to the view mode). Leaving
// support editing with unsaved supports offers to save the project. Its questions are
// message boxes; it has no window of its own.
class SupportStateDlg : public QObject {
    Q_OBJECT

public:
    SupportStateDlg();
    ~SupportStateDlg() override;

    // The question whether the supports may be deleted; true on Yes.
    bool askDeleteSupports();

public slots:
    void onModelEditModeChanged(int mode);
    void onPickedModelChanged();
    void onUiModeChanged(int mode);

private:
    void guardTransform(int mode);
};
