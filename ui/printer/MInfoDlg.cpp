/*
 * Builds a fixed-size window of six caption and value rows and refills the values from the printer
 * data cache. The constructor subscribes to the cache and to the connection state, so
 * onComInfoUpdated runs on each update and once more from exec before the window is shown. exec
 * first needs a connection from ConnectMgr; a later disconnection closes the window and so ends
 * the modal loop.
 */
#include "ui/printer/MInfoDlg.h"

#include "appcore/ComDatMgr.h"
#include "appcore/ComMgr.h"
#include "appcore/MessageCatalog.h"
#include "ui/kit/LayoutUtil.h"
#include "ui/printer/ConnectMgr.h"

#include <QLabel>

namespace {

constexpr MsgId kMachineType = 46;
constexpr MsgId kMachineName = 180;
constexpr MsgId kFirmwareVersion = 181;
constexpr MsgId kSerialNumber = 182;
constexpr MsgId kMachineSize = 183;
constexpr MsgId kExtruderCount = 184;

QLabel* captionLabel(MsgId text) {
    return new QLabel(caption(text));
}

} // namespace

MInfoDlg::MInfoDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      typeValue_(new QLabel), nameValue_(new QLabel), firmwareValue_(new QLabel),
      serialValue_(new QLabel), sizeValue_(new QLabel), toolCountValue_(new QLabel) {
    // captions[i] belongs to values[i]: the loop below pairs them by position, so both arrays must
    // keep the same order and length. A new row also needs the loop bound of 6 and the
    // setSameWidth list extended.
    QLabel* captions[] = {captionLabel(kMachineType),     captionLabel(kMachineName),
                          captionLabel(kFirmwareVersion), captionLabel(kSerialNumber),
                          captionLabel(kMachineSize),     captionLabel(kExtruderCount)};
    QLabel* values[] = {typeValue_,   nameValue_, firmwareValue_,
                        serialValue_, sizeValue_, toolCountValue_};
    QBoxLayout* rows = createFramedLayout(this, QBoxLayout::TopToBottom);
    for (int i = 0; i < 6; ++i)
        rows->addLayout(createBoxLayout(captions[i], values[i]));
    setSameWidth({captions[0], captions[1], captions[2], captions[3], captions[4], captions[5]});

    connect(ComMgr::instance(), &ComMgr::connectChanged, this, &MInfoDlg::onConnectChanged);
    connect(ComDatMgr::instance(), &ComDatMgr::infoUpdated, this, &MInfoDlg::onComInfoUpdated);
}

MInfoDlg::~MInfoDlg() = default;

int MInfoDlg::exec() {
    if (!ConnectMgr::instance()->doConnect())
        return QDialog::Rejected;
    // The labels follow the updates; this covers a dialog made after the last one.
    onComInfoUpdated();
    return QDialog::exec();
}

void MInfoDlg::onComInfoUpdated() {
    const ComInfo& info = ComDatMgr::instance()->info;
    typeValue_->setText(info.type);
    nameValue_->setText(info.name);
    firmwareValue_->setText(info.firmware);
    serialValue_->setText(info.serial);
    // Without a format argument a double is printed with up to six significant digits and no
    // trailing zeros, so sizes of 225, 145 and 150 give "X 225MM, Y 145MM, Z 150MM".
    sizeValue_->setText(QStringLiteral("X %1MM, Y %2MM, Z %3MM")
                            .arg(double(info.sizeX))
                            .arg(double(info.sizeY))
                            .arg(double(info.sizeZ)));
    toolCountValue_->setText(QString::number(info.toolCount));
}

void MInfoDlg::onConnectChanged(bool connected) {
    if (!connected)
        close();
}
