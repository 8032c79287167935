/*
 * Turns the choice between two radio buttons into the support edit mode kept by UiStateMgr. Both
 * buttons report to one slot, and the constructor picks Add at the start.
 */
#include "ui/overlay/SupportMenu.h"

#include "appcore/MessageCatalog.h"
#include "appcore/UiStateMgr.h"
#include "ui/kit/ElideLabel.h"
#include "ui/kit/ImgRdoBtn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The button, centred, above its label.
QVBoxLayout* buttonBox(QWidget* button, const QString& text) {
    auto* label = new ElideLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedWidth(60);
    auto* box = new QVBoxLayout;
    box->setSpacing(8);
    box->addWidget(button, 0, Qt::AlignCenter);
    box->addWidget(label, 0, Qt::AlignCenter);
    return box;
}

} // namespace

SupportMenu::SupportMenu()
    : addBtn_(new ImgRdoBtn(":/menu-add", ":/menu-addPress", ":/menu-addHover", QString())),
      delBtn_(new ImgRdoBtn(":/menu-del", ":/menu-delPress", ":/menu-delHover", QString())) {
    auto* column = new QVBoxLayout;
    column->setSpacing(16);
    column->addLayout(buttonBox(addBtn_, MessageCatalog::text(80)));
    column->addLayout(buttonBox(delBtn_, MessageCatalog::text(81)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(column);
    layout->addStretch(1);

    connect(addBtn_, &QAbstractButton::toggled, this, &SupportMenu::onBtnToggled);
    connect(delBtn_, &QAbstractButton::toggled, this, &SupportMenu::onBtnToggled);
    // Comes after the connections so that the first check also reaches onBtnToggled and sets the
    // mode to Add.
    addBtn_->check();
}

SupportMenu::~SupportMenu() = default;

void SupportMenu::onBtnToggled(bool checked) {
    // Switching fires toggled for both buttons; the one being released is ignored, so the mode is
    // set once.
    if (!checked)
        return;
    // A sender other than the delete button counts as Add.
    const int mode = sender() == delBtn_ ? UiStateMgr::Remove : UiStateMgr::Add;
    UiStateMgr::instance()->setSupportEditMode(mode, this);
}
