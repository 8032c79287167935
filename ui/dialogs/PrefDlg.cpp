/*
 * Moves two general settings between the settings object and a pair of combo boxes whose item data
 * hold the values as stored, while the item texts are only for display. The constructor fills the
 * boxes, exec() selects the entries that match the current settings, and onOk() reads the item
 * data back, saves and closes. Since exec() selects afresh on each run, choices left by a
 * cancelled run do not reappear.
 */
#include "ui/dialogs/PrefDlg.h"

#include "appcore/AppSettings.h"
#include "appcore/BuiltinTables.h"
#include "appcore/MessageCatalog.h"
#include "ui/kit/LayoutUtil.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr MsgId kInformation = 10;
constexpr MsgId kTitle = 14;
constexpr MsgId kYes = 176;
constexpr MsgId kNo = 177;
constexpr MsgId kAutoCheck = 215;
constexpr MsgId kLanguage = 217;
constexpr MsgId kLanguageChanged = 236;

const char* const kFallbackLanguage = "en_US";

} // namespace

PrefDlg::PrefDlg(QWidget* parent)
    : ConfigDlg(MessageCatalog::text(kTitle), parent), languageBox_(new QComboBox),
      autoCheckBox_(new QComboBox) {
    setMinimumWidth(350);
    // Ok already saves, so the base's third button has no task here and stays unconnected.
    saveBtn->hide();

    for (const Language& language : BuiltinTables::instance().languages())
        languageBox_->addItem(language.nativeName, language.locale);
    autoCheckBox_->addItem(MessageCatalog::text(kYes), true);
    autoCheckBox_->addItem(MessageCatalog::text(kNo), false);

    auto* languageLabel = new QLabel(MessageCatalog::text(kLanguage) + ":");
    auto* autoCheckLabel = new QLabel(MessageCatalog::text(kAutoCheck) + ":");
    auto* content = new QVBoxLayout(frame);
    content->addLayout(createBoxLayout(languageLabel, languageBox_));
    content->addLayout(createBoxLayout(autoCheckLabel, autoCheckBox_));
    setSameWidth({languageLabel, autoCheckLabel});

    connect(okBtn, &QPushButton::clicked, this, &PrefDlg::onOk);
    connect(cancelBtn, &QPushButton::clicked, this, &PrefDlg::close);
}

PrefDlg::~PrefDlg() = default;

int PrefDlg::exec() {
    const GeneralSettings& general = AppSettings::generalSettings();
    // findData matches exactly and case-sensitively.
    int language = languageBox_->findData(general.language);
    // findData gives -1 for a language missing from the table. With "xx" stored and en_US in the
    // table, the box shows en_US, and Ok alone then counts as a change: onOk() shows the notice
    // and stores "en_US".
    if (language < 0)
        language = languageBox_->findData(QString::fromLatin1(kFallbackLanguage));
    languageBox_->setCurrentIndex(language);
    autoCheckBox_->setCurrentIndex(autoCheckBox_->findData(general.autoCheckUpdate));
    return QDialog::exec();
}

void PrefDlg::onOk() {
    GeneralSettings& general = AppSettings::generalSettings();
    const QString language = languageBox_->currentData().toString();
    // Compared before the assignment below, because general refers to the live settings:
    // afterwards the two would be equal.
    if (language != general.language)
        QMessageBox::information(this, MessageCatalog::text(kInformation),
                                 MessageCatalog::text(kLanguageChanged), QMessageBox::Ok);
    general.language = language;
    general.autoCheckUpdate = autoCheckBox_->currentData().toBool();
    AppSettings::instance().saveGeneral();
    accept();
}
