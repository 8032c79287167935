/*
 * Edits the name and the extruder distance that the connected printer keeps. exec passes its
 * checks in order, connection first and Ready state second, and then calls fill, which copies the
 * cached values into the widgets and keeps a baseline of them. onOk compares the widgets with that
 * baseline and queues commands through ComMgr for the parts that differ. connectChanged drives the
 * dialog as well: a new connection replaces fields and baseline together, a lost one closes the
 * dialog.
 */
#include "ui/printer/BoardPrefDlg.h"

#include "appcore/ComCmd.h"
#include "appcore/ComDatMgr.h"
#include "appcore/ComMgr.h"
#include "appcore/MessageCatalog.h"
#include "ui/kit/LayoutUtil.h"
#include "ui/printer/ConnectMgr.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>

namespace {

constexpr MsgId kInformation = 10;
constexpr MsgId kTitle = 13;
constexpr MsgId kExtruderDistance = 216;
constexpr MsgId kMachineName = 218;
constexpr MsgId kMachineBusy = 238;
// A box differs from its old value beyond rounding noise.
constexpr double kDistanceTolerance = 0.01;

QDoubleSpinBox* distanceBox(double limit) {
    auto* box = new QDoubleSpinBox;
    // One decimal makes a box round what it is given: 25.37 is shown, and read back, as 25.4.
    box->setDecimals(1);
    box->setRange(-limit, limit);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral("mm"));
    return box;
}

} // namespace

BoardPrefDlg::BoardPrefDlg(QWidget* parent)
    : ConfigDlg(MessageCatalog::text(kTitle), parent), nameEdit_(new QLineEdit),
      distLabel_(new QLabel(MessageCatalog::text(kExtruderDistance) + ":")),
      xLabel_(new QLabel(QStringLiteral("X"))), xBox_(distanceBox(150)),
      yLabel_(new QLabel(QStringLiteral(", Y"))), yBox_(distanceBox(100)) {
    setMinimumWidth(350);
    // Changes leave through okBtn alone, so the save button of the base dialog stays out of sight.
    saveBtn->hide();
    nameEdit_->setValidator(&nameValidator_);

    auto* nameLabel = new QLabel(MessageCatalog::text(kMachineName) + ":");
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(nameEdit_);
    auto* distRow = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(distLabel_), static_cast<QWidget*>(xLabel_),
                       static_cast<QWidget*>(xBox_), static_cast<QWidget*>(yLabel_),
                       static_cast<QWidget*>(yBox_)})
        distRow->addWidget(w);
    auto* content = new QVBoxLayout(frame);
    content->addLayout(nameRow);
    content->addLayout(distRow);
    setSameWidth({nameLabel, distLabel_});

    connect(okBtn, &QPushButton::clicked, this, &BoardPrefDlg::onOk);
    connect(cancelBtn, &QPushButton::clicked, this, &BoardPrefDlg::close);
    connect(ComMgr::instance(), &ComMgr::connectChanged, this, &BoardPrefDlg::onConnectChanged);
}

BoardPrefDlg::~BoardPrefDlg() = default;

int BoardPrefDlg::exec() {
    // Also ends here when the user dismisses the connection dialog without connecting.
    if (!ConnectMgr::instance()->doConnect())
        return QDialog::Rejected;
    if (ComDatMgr::instance()->status.state != ComStatus::Ready) {
        QMessageBox::information(nullptr, MessageCatalog::text(kInformation),
                                 MessageCatalog::text(kMachineBusy), QMessageBox::Ok);
        return QDialog::Rejected;
    }
    // Filled at every opening: an edit cancelled earlier, or a name the printer reported since
    // the connection, must not be shown (and then sent back) stale.
    fill();
    return QDialog::exec();
}

void BoardPrefDlg::onConnectChanged(bool connected) {
    if (connected)
        fill();
    else
        close();
}

void BoardPrefDlg::onOk() {
    ComMgr* com = ComMgr::instance();
    const QString name = nameEdit_->text();
    if (name != filledName_) {
        com->addCmd(new ComSetName(name), ComMgr::kUserPriority, false);
        com->addCmd(new ComGetInfo, ComMgr::kUserPriority, false);
    }
    // A one-extruder printer has no distance to set, whatever the hidden boxes hold.
    const double x = xBox_->value();
    const double y = yBox_->value();
    // Both sides come from boxes with one decimal, so the smallest real edit is 0.1, ten times the
    // tolerance: 25.4 to 25.5 is sent, a floating-point residue is not.
    if (twoExtruders_ && (std::fabs(x - filledX_) > kDistanceTolerance ||
                          std::fabs(y - filledY_) > kDistanceTolerance)) {
        com->addCmd(new ComSetExtruderDist(float(x), float(y)), ComMgr::kUserPriority, false);
        com->addCmd(new ComGetExtruderDist, ComMgr::kUserPriority, false);
    }
    accept();
}

void BoardPrefDlg::fill() {
    const ComDatMgr* cache = ComDatMgr::instance();
    nameEdit_->setText(cache->info.name);
    filledName_ = nameEdit_->text();
    // With any count but 2 the boxes and their baselines keep older values; this flag is what
    // stops onOk from sending them.
    twoExtruders_ = cache->info.toolCount == 2;
    if (twoExtruders_) {
        xBox_->setValue(double(cache->extruderDist.x));
        yBox_->setValue(double(cache->extruderDist.y));
        // Read back after setValue, not taken from the cache: an x of 160 is clamped to 150, and a
        // baseline of 150 lets an untouched Ok send nothing.
        filledX_ = xBox_->value();
        filledY_ = yBox_->value();
    }
    for (QWidget* w : {static_cast<QWidget*>(distLabel_), static_cast<QWidget*>(xLabel_),
                       static_cast<QWidget*>(xBox_), static_cast<QWidget*>(yLabel_),
                       static_cast<QWidget*>(yBox_)})
        w->setVisible(twoExtruders_);
}
