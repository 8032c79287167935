/*
 * Creates the frame and the three buttons without a parent and hands them to the dialog through
 * its layouts, so that a subclass finds them in place, ready to fill and connect.
 */
#include "ui/kit/ConfigDlg.h"

#include "appcore/MessageCatalog.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>

ConfigDlg::ConfigDlg(const QString& title, QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      frame(new QFrame), okBtn(new QPushButton(MessageCatalog::text(102))),
      cancelBtn(new QPushButton(MessageCatalog::text(99))),
      saveBtn(new QPushButton(MessageCatalog::text(98))) {
    frame->setFrameShape(QFrame::Box);
    frame->setFrameStyle(6);
    setWindowTitle(title);

    auto* buttons = new QHBoxLayout;
    // Takes up the spare width, which keeps the buttons together at the trailing edge.
    buttons->addStretch(1);
    buttons->addWidget(okBtn);
    buttons->addWidget(cancelBtn);
    buttons->addWidget(saveBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
}

ConfigDlg::~ConfigDlg() = default;
