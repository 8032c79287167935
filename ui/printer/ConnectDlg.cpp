/*
 * Turns the chosen link and printer into one ComMgr connection request and holds onConnect until
 * it is settled. exec scans before it restores the stored choice, because the printer is looked up
 * by name in the fresh list. onConnect raises waiting_, sends the request and runs connectLoop_;
 * the outcome signals of ComMgr all end in onConnectDone, which lowers waiting_, so the first
 * outcome counts and later ones are ignored. usbDevices_ and machineCombo_ are filled side by
 * side, so a combo index is also a device index.
 */
#include "ui/printer/ConnectDlg.h"

#include "appcore/AppSettings.h"
#include "appcore/ComMgr.h"
#include "appcore/MessageCatalog.h"
#include "ui/kit/Ip4Edit.h"
#include "ui/kit/LayoutUtil.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr int kUsbMode = 0;
constexpr int kWifiMode = 1;
constexpr int kFrameMinWidth = 320;

} // namespace

ConnectDlg::ConnectDlg(QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      modeLabel_(new QLabel(caption(133))), modeCombo_(new QComboBox),
      connectBtn_(new QPushButton(MessageCatalog::text(100))),
      machineLabel_(new QLabel(caption(134))), machineCombo_(new QComboBox),
      rescanBtn_(new QPushButton(MessageCatalog::text(103))),
      ipEdit_(new Ip4Edit(QStringLiteral("0.0.0.0"), QStringLiteral("0"))), connectLoop_(this) {
    setWindowTitle(MessageCatalog::text(5));
    modeCombo_->addItem(QStringLiteral("USB"), kUsbMode);
    modeCombo_->addItem(QStringLiteral("Wi-Fi"), kWifiMode);
    machineCombo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    QBoxLayout* rows = createFramedLayout(this, QBoxLayout::TopToBottom);
    rows->parentWidget()->setMinimumWidth(kFrameMinWidth);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(modeLabel_);
    modeRow->addWidget(modeCombo_);
    modeRow->addWidget(connectBtn_);
    rows->addLayout(modeRow);
    auto* machineRow = new QHBoxLayout;
    machineRow->addWidget(machineLabel_);
    machineRow->addWidget(machineCombo_);
    machineRow->addWidget(rescanBtn_);
    machineRow->addWidget(ipEdit_);
    rows->addLayout(machineRow);
    setSameWidth({connectBtn_, rescanBtn_});
    setSameWidth({modeLabel_, machineLabel_});
    // Matches the initial mode: the first item added, USB, is current, and onModeChanged runs only
    // on a change.
    ipEdit_->hide();

    connect(connectBtn_, &QPushButton::clicked, this, &ConnectDlg::onConnect);
    connect(rescanBtn_, &QPushButton::clicked, this, &ConnectDlg::onScanUsb);
    connect(modeCombo_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ConnectDlg::onModeChanged);
    ComMgr* com = ComMgr::instance();
    connect(com, &ComMgr::connectDone, this, &ConnectDlg::onConnectDone);
    // An attempt that ends in an error or a lost link may never be answered by connectDone;
    // the wait ends anyway, as a failure, so that the dialog takes input again.
    connect(com, &ComMgr::comErrored, this, [this] {
        // An error that leaves the link up does not settle the attempt.
        if (!ComMgr::instance()->isConnected())
            onConnectDone(false);
    });
    connect(com, &ComMgr::connectErrored, this, [this] { onConnectDone(false); });
    connect(com, &ComMgr::connectChanged, this, [this](bool connected) {
        if (!connected)
            onConnectDone(false);
    });
}

ConnectDlg::~ConnectDlg() = default;

int ConnectDlg::exec() {
    onScanUsb();
    const HistorySettings& history = AppSettings::historySettings();
    const int mode = modeCombo_->findData(history.connectMode);
    if (mode >= 0)
        modeCombo_->setCurrentIndex(mode);
    // A printer that is no longer found gives -1, and the first one scanned stays selected. Of two
    // with the same product text, the first is taken.
    const int machine = machineCombo_->findText(history.connectUsb);
    if (machine >= 0)
        machineCombo_->setCurrentIndex(machine);
    ipEdit_->setIpPort(history.connectIpPort);
    adjustLayout();
    return QDialog::exec();
}

void ConnectDlg::onConnect() {
    // A second request would start connectLoop_ again while it is still running.
    if (waiting_)
        return;
    HistorySettings& history = AppSettings::historySettings();
    ComMgr* com = ComMgr::instance();
    // The choice is stored before the request, so that it is kept whatever the outcome and
    // however soon it comes.
    if (modeCombo_->currentData().toInt() == kUsbMode) {
        const int index = machineCombo_->currentIndex();
        // An empty scan leaves the index at -1, so this also covers finding no printer; nothing is
        // stored then.
        if (index < 0 || size_t(index) >= usbDevices_.size()) {
            QMessageBox::warning(this, MessageCatalog::text(22), MessageCatalog::text(243),
                                 QMessageBox::Ok);
            return;
        }
        history.connectMode = kUsbMode;
        history.connectUsb = machineCombo_->currentText();
        AppSettings::instance().saveHistory();
        // Raised before the request, since onConnectDone ignores an outcome that finds it false.
        waiting_ = true;
        com->connectUsb(usbDevices_[size_t(index)]);
    } else {
        const quint16 port = ipEdit_->port().toUShort(nullptr, 10);
        history.connectMode = kWifiMode;
        history.connectIpPort = ipEdit_->ipPort();
        AppSettings::instance().saveHistory();
        waiting_ = true;
        com->connectWifi(ipEdit_->ip(), port);
    }
    // An answer given at once, on this thread, has already ended the attempt; a quit before
    // exec would be lost.
    if (waiting_)
        connectLoop_.exec(QEventLoop::ExcludeUserInputEvents);
}

void ConnectDlg::onConnectDone(bool ok) {
    if (!waiting_)
        return;
    // Lowered before the warning opens: the box runs its own event loop, in which a further
    // outcome signal would otherwise open a second one.
    waiting_ = false;
    connectLoop_.quit();
    if (ok)
        accept();
    else
        QMessageBox::warning(this, MessageCatalog::text(8), MessageCatalog::text(233),
                             QMessageBox::Ok);
}

void ConnectDlg::onModeChanged() {
    const bool usb = modeCombo_->currentData().toInt() == kUsbMode;
    machineLabel_->setText(caption(usb ? 134 : 135));
    machineCombo_->setVisible(usb);
    rescanBtn_->setVisible(usb);
    ipEdit_->setVisible(!usb);
    adjustLayout();
}

void ConnectDlg::onScanUsb() {
    machineCombo_->clear();
    // The library leaves the vector alone when it fails early; stale printers must not be
    // offered as found.
    usbDevices_.clear();
    ComMgr::instance()->listUsbDevices(usbDevices_);
    // One item per device, in the same order, keeps the combo index valid for usbDevices_.
    for (const com::UsbDevice& device : usbDevices_)
        machineCombo_->addItem(QString::fromLatin1(device.product));
    adjustLayout();
}

void ConnectDlg::adjustLayout() {
    // The second label changes its text with the mode, so the common width is worked out anew. The
    // frame shrinks before the dialog, whose size depends on it.
    setSameWidth({modeLabel_, machineLabel_});
    if (QLayoutItem* frame = layout()->itemAt(0)) {
        if (QWidget* widget = frame->widget())
            widget->adjustSize();
    }
    adjustSize();
}
