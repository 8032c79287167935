/*
 * Owns one check thread and turns its answers into message boxes. A request leaves from the
 * constructor or from exec(); the answer comes back as checkDone and reaches onCheckDone(), where
 * silent_ decides whether an outcome without a newer version is told.
 */
#include "ui/dialogs/CheckUpdateDlg.h"

#include "appcore/AppSettings.h"
#include "appcore/MessageCatalog.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>

namespace {

constexpr MsgId kTitle = 6;
constexpr MsgId kError = 8;
constexpr MsgId kInformation = 10;
constexpr MsgId kChecking = 214;
constexpr MsgId kServerError = 224;
constexpr MsgId kLatest = 254;
constexpr MsgId kNewer = 255;

} // namespace

CheckUpdateDlg::CheckUpdateDlg(QWidget* parent)
    : CheckUpdateDlg(_CheckUpdateThd::applicationConfig(), parent) {}

CheckUpdateDlg::CheckUpdateDlg(const _CheckUpdateThd::Config& config, QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      thread_(config),
      label_(new QLabel(
          QStringLiteral("<font size=5>%1</font>").arg(MessageCatalog::text(kChecking)))) {
    setWindowTitle(MessageCatalog::text(kTitle));
    label_->setMargin(5);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    // Queued because the signal is emitted on the check thread, while the slot uses widgets, which
    // Qt allows on the user interface thread alone.
    connect(&thread_, &_CheckUpdateThd::checkDone, this, &CheckUpdateDlg::onCheckDone,
            Qt::QueuedConnection);
    if (AppSettings::generalSettings().autoCheckUpdate) {
        silent_ = true;
        thread_.request();
    }
}

CheckUpdateDlg::~CheckUpdateDlg() = default;

int CheckUpdateDlg::exec() {
    // Cleared before the request: if the start-up check is still running, request() adds no second
    // one, and the answer to the first is then told as the user's own.
    silent_ = false;
    thread_.request();
    return QDialog::exec();
}

void CheckUpdateDlg::onCheckDone(bool newer, bool failed, const QString& url) {
    // Closes the dialog before a message box opens, which also ends the loop in exec().
    accept();
    if (newer) {
        if (QMessageBox::question(this, MessageCatalog::text(kInformation),
                                  MessageCatalog::text(kNewer),
                                  QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
            QDesktopServices::openUrl(QUrl(url));
        return;
    }
    if (silent_)
        return;
    if (failed)
        QMessageBox::warning(this, MessageCatalog::text(kError), MessageCatalog::text(kServerError),
                             QMessageBox::Ok);
    else
        QMessageBox::information(this, MessageCatalog::text(kInformation),
                                 MessageCatalog::text(kLatest), QMessageBox::Ok);
}
