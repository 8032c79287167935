#include "ui/dialogs/SupportStateDlg.h"

#include "appcore/GraphMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/UiStateMgr.h"
#include "ui/main/LoadDlgMgr.h"

#include <QMessageBox>

SupportStateDlg::SupportStateDlg() {
    connect(UiStateMgr::instance(), &UiStateMgr::modelEditModeChanged, this,
            &SupportStateDlg::onModelEditModeChanged);
    connect(GraphMgr::instance(), &GraphMgr::pickedModelChanged, this,
            &SupportStateDlg::onPickedModelChanged);
    connect(UiStateMgr::instance(), &UiStateMgr::uiModeChanged, this,
            &SupportStateDlg::onUiModeChanged);
}

SupportStateDlg::~SupportStateDlg() = default;

bool SupportStateDlg::askDeleteSupports() {
    return QMessageBox::question(nullptr, MessageCatalog::text(10), MessageCatalog::text(246),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void SupportStateDlg::onModelEditModeChanged(int mode) {
    // The edit menu answers a mode change by setting the mode once more, and the guard's own
    // No sets View: the first call's signal, still on its way here, must not ask again.
    if (mode != UiStateMgr::instance()->latestModelEditMode())
        return;
    guardTransform(mode);
}

void SupportStateDlg::onPickedModelChanged() {
    guardTransform(UiStateMgr::instance()->modelEditMode());
}

void SupportStateDlg::guardTransform(int mode) {
    if (mode != UiStateMgr::Move && mode != UiStateMgr::Rotate && mode != UiStateMgr::Scale)
        return;
    GraphMgr* graph = GraphMgr::instance();
    if (graph->pickedSupportCount() == 0)
        return;
    if (askDeleteSupports())
        graph->clearPickedSupports();
    else
        UiStateMgr::instance()->setModelEditMode(UiStateMgr::View, this);
}

void SupportStateDlg::onUiModeChanged(int) {
    // uiModeChanged comes before the new mode is stored: this is the mode being left.
    if (UiStateMgr::instance()->uiMode() != UiStateMgr::SupportEdit)
        return;
    GraphMgr* graph = GraphMgr::instance();
    if (!graph->isProjModified() || graph->supportCount() == 0)
        return;
    if (QMessageBox::question(nullptr, MessageCatalog::text(10), MessageCatalog::text(248),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        LoadDlgMgr::instance()->saveProj();
}
