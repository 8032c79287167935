/*
 * Lets the user pick a machine type and one of its firmware files, read its notes and queue the
 * upload as a task. A change of machine type refills the firmware box, whose own change signal
 * then loads the notes; OK configures the single static job and hands it to TaskMgr. Open the
 * dialog through exec, which turns the user away while a task runs and ends an open connection
 * first.
 */
#include "ui/printer/FirmwareDlg.h"

#include "appcore/BuiltinTables.h"
#include "appcore/ComMgr.h"
#include "appcore/FirmwareMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskFirmware.h"
#include "appcore/TaskMgr.h"
#include "appcore/UiStateMgr.h"
#include "geometry/RegularFile.h"
#include "ui/kit/LayoutUtil.h"
#include "ui/printer/ConnectMgr.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <unistd.h>

namespace {

constexpr MsgId kInformation = 10;
constexpr MsgId kUpdateFirmware = 20;
constexpr MsgId kWarning = 22;
constexpr MsgId kMachineType = 46;
constexpr MsgId kSelectFirmware = 220;
constexpr MsgId kAskDisconnect = 229;
constexpr MsgId kAskUpgrade = 231;
constexpr MsgId kDownloaded = 234;
constexpr MsgId kUploaded = 235;
constexpr MsgId kNoFirmware = 242;
constexpr MsgId kTaskInProgress = 257;

QString text(MsgId id) {
    return MessageCatalog::text(id);
}

// The notes label's text for the first bytes of an introduction file (at most one byte more
// than the limit, which tells that the file goes on). The file comes from the update
// service, so it is shown as plain text: escaped, never interpreted as markup.
QString notesHtml(QByteArray bytes) {
    const bool cut = bytes.size() > FirmwareDlg::kNotesLimit;
    if (cut) {
        // A UTF-8 character has at most three continuation bytes; backing up over those that
        // follow the limit drops a character the limit splits instead of garbling it.
        int end = FirmwareDlg::kNotesLimit;
        // With a limit of N and a three-byte character starting at N - 1, byte N is a continuation
        // byte, so end moves to N - 1, finds the lead byte there and stops; the whole character is
        // dropped.
        for (int i = 0; i < 3 && (uchar(bytes[end]) & 0xC0) == 0x80; ++i)
            --end;
        bytes.truncate(end);
    }
    QString notes = QString::fromUtf8(bytes).toHtmlEscaped();
    // Must follow the escaping, which would otherwise turn these tags into visible text.
    notes.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    if (cut)
        notes += QChar(0x2026);
    return QStringLiteral("<p style='line-height:18px'>%1</p>").arg(notes);
}

} // namespace

// Shared by all dialog objects, so the pointer given to TaskMgr stays valid after a dialog is
// gone.
TaskFirmware FirmwareDlg::firmwareJob_;

FirmwareDlg::FirmwareDlg(QWidget* parent)
    : ConfigDlg(text(kUpdateFirmware), parent), machineTypeBox_(new QComboBox),
      firmwareBox_(new QComboBox), notesArea_(new QScrollArea) {
    // Filled before the signals are connected, so the first item does not trigger a refill; the
    // call at the end of the constructor does that once.
    for (const MachineType& type : BuiltinTables::machineTypes())
        machineTypeBox_->addItem(type.name);

    saveBtn->hide();
    notesArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    notesArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notesArea_->setFixedSize(400, 180);

    auto* machineTypeLabel = new QLabel(text(kMachineType) + ":");
    auto* firmwareLabel = new QLabel(text(kSelectFirmware) + ":");
    auto* layout = new QVBoxLayout(frame);
    layout->addLayout(createBoxLayout(machineTypeLabel, machineTypeBox_));
    layout->addLayout(createBoxLayout(firmwareLabel, firmwareBox_));
    layout->addSpacerItem(new QSpacerItem(0, 4));
    layout->addWidget(notesArea_);
    setSameWidth({machineTypeLabel, firmwareLabel});

    connect(machineTypeBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FirmwareDlg::onMachineTypeChanged);
    connect(firmwareBox_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FirmwareDlg::onFirmwareChanged);
    connect(okBtn, &QPushButton::clicked, this, &FirmwareDlg::onOk);
    connect(cancelBtn, &QPushButton::clicked, this, &FirmwareDlg::close);
    // Both arrive from other threads, queued.
    connect(FirmwareMgr::instance(), &FirmwareMgr::firmwareDownloaded, this,
            &FirmwareDlg::onFirmwareDownloaded);
    connect(TaskMgr::instance(), &TaskMgr::taskFinished, this, &FirmwareDlg::onFinished);
    onMachineTypeChanged();
}

FirmwareDlg::~FirmwareDlg() = default;

TaskFirmware* FirmwareDlg::firmwareTask() {
    return &firmwareJob_;
}

int FirmwareDlg::exec() {
    if (TaskMgr::instance()->isBusy()) {
        QMessageBox::information(this, text(kInformation), text(kTaskInProgress), QMessageBox::Ok);
        return Rejected;
    }
    if (ComMgr::instance()->isConnected()) {
        const int answer = QMessageBox::question(this, text(kInformation), text(kAskDisconnect),
                                                 QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok || !ConnectMgr::instance()->doDisconnect())
            return Rejected;
    }
    const auto& types = BuiltinTables::machineTypes();
    // A negative machine type becomes a huge size_t and fails the range check below, which leaves
    // the box as it was.
    const size_t row = size_t(UiStateMgr::instance()->machineType());
    if (row < types.size())
        machineTypeBox_->setCurrentIndex(
            machineTypeBox_->findText(types[row].name, Qt::MatchExactly | Qt::MatchCaseSensitive));
    return QDialog::exec();
}

// Ignores every task but the firmware job. onOk closes the dialog right after queuing, so the
// message can appear with no dialog on screen.
void FirmwareDlg::onFinished(TaskBase* task) {
    // Compared by address: the signal arrives queued, and the job it names may be gone by
    // then; the one firmware job lives as long as the program.
    if (task == firmwareTask())
        QMessageBox::information(this, text(kInformation), text(kUploaded), QMessageBox::Ok);
}

void FirmwareDlg::onFirmwareChanged(int index) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    // An index of -1, which clearing a filled box sends, leaves the label empty, as does a file
    // that cannot be opened.
    if (index >= 0 && index < firmwares_.size()) {
        // Only a regular file is read: a FIFO there would block the window for ever.
        std::string error;
        const int fd =
            openRegularFile(QFile::encodeName(firmwares_[index].introPath).toStdString(), &error);
        // Once open succeeds, the QFile owns the descriptor and closes it; if open fails, it must
        // be closed here. The :: is needed because a plain close would be the widget's.
        QFile file;
        if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            label->setText(notesHtml(file.read(kNotesLimit + 1)));
        else if (fd >= 0)
            ::close(fd);
    }
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    // The fixed width makes long lines wrap, and the minimum height lets the silver background
    // fill the area under short notes.
    const QSize viewport = notesArea_->maximumViewportSize();
    label->setFixedWidth(viewport.width());
    label->setMinimumHeight(viewport.height());
    label->setStyleSheet(QStringLiteral("background-color:silver;padding:4px;"));
    // The scroll area takes ownership and deletes the label it showed before.
    notesArea_->setWidget(label);
}

void FirmwareDlg::onFirmwareDownloaded() {
    onMachineTypeChanged();
    QMessageBox::information(this, text(kInformation), text(kDownloaded), QMessageBox::Ok);
}

void FirmwareDlg::onMachineTypeChanged() {
    // Clearing comes first, so that the index sent is -1 and not one into a list being replaced.
    // The list is filled before the items, because adding the first one makes it current and
    // onFirmwareChanged looks it up. Row n of the box stands for firmwares_[n].
    firmwareBox_->clear();
    FirmwareMgr::instance()->firmwareList(machineTypeBox_->currentText(), firmwares_);
    for (const FirmwareFile& firmware : firmwares_)
        firmwareBox_->addItem(QFileInfo(firmware.firmwarePath).completeBaseName());
}

void FirmwareDlg::onOk() {
    const int index = firmwareBox_->currentIndex();
    if (index < 0 || index >= firmwares_.size()) {
        QMessageBox::warning(this, text(kWarning), text(kNoFirmware), QMessageBox::Ok);
        return;
    }
    const int answer = QMessageBox::question(this, text(kInformation), text(kAskUpgrade),
                                             QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    // The job gets its file before it is queued, since it may be started from then on.
    firmwareJob_.setFirmware(machineTypeBox_->currentText(), firmwares_[index].firmwarePath);
    TaskMgr::instance()->addTask(&firmwareJob_);
    accept();
}
