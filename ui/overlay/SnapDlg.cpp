/*
 * Shows a hint with a button below it whose press asks UiStateMgr for model editing, as
 * OverlayMenu's own Back button does.
 */
#include "ui/overlay/SnapDlg.h"

#include "appcore/MessageCatalog.h"
#include "appcore/UiStateMgr.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SnapDlg::SnapDlg()
    : OverlayDlg(QColor(15, 100, 180, 96)), backBtn_(new QPushButton(MessageCatalog::text(78))) {
    connect(backBtn_, &QPushButton::clicked, this, &SnapDlg::onBack);
    setFixedWidth(300);
    auto* hint = new QLabel(MessageCatalog::text(223));
    hint->setWordWrap(true);
    // Installed on the dialog, the layout makes the hint and the button its children.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(backBtn_, 0, Qt::AlignRight);
}

SnapDlg::~SnapDlg() = default;

void SnapDlg::onBack() {
    UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, this);
}
