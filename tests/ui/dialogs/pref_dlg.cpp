// The preferences dialog through its real widgets: what it offers and shows for the stored
// settings, what Ok stores (and when it says that a restart is needed), and that Cancel
// leaves the settings file as it was.

#include "DialogTestUtil.h"
#include "MessageBoxAnswerer.h"
#include "Screenshots.h"
#include "WaitLimits.h"

#include "appcore/AppSettings.h"
#include "appcore/BuiltinTables.h"
#include "appcore/MessageCatalog.h"
#include "ui/dialogs/PrefDlg.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

using dialogtest::KeepGeneralSettings;
using dialogtest::whileModal;

// The dialog's widgets as the user sees them.
struct PrefFields {
    // Fills the fields by type and displayed text, so a changed caption leaves its pointer null; a
    // test has to check a pointer before it uses it.
    explicit PrefFields(QDialog& dialog) {
        // A box with exactly two items, the first of them "Yes", is the update choice and any
        // other box the language list. Where two boxes fall into the same group, the one found
        // last wins.
        for (QComboBox* box : dialog.findChildren<QComboBox*>())
            (box->count() == 2 && box->itemText(0) == "Yes" ? autoCheck : language) = box;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == "Ok")
                ok = button;
            else if (button->text() == "Cancel")
                cancel = button;
            else
                others.push_back(button);
        }
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->text() == "Language:")
                languageLabel = label;
            else if (label->text() == "Check for Updates after start up:")
                autoCheckLabel = label;
        }
    }

    QComboBox* language = nullptr;
    QComboBox* autoCheck = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    // Buttons that are neither Ok nor Cancel; the first test expects them hidden.
    std::vector<QPushButton*> others;
    QLabel* languageLabel = nullptr;
    QLabel* autoCheckLabel = nullptr;
};

// An unreadable file gives a marker instead of an empty array, so it cannot be taken for an empty
// file. Two failed reads still compare equal, which is why the Cancel test first checks that the
// bytes contain the stored language.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

TEST(PrefDlg, OffersEveryLanguageAndBothChoicesInTwoAlignedRows) {
    PrefDlg dialog;
    PrefFields f(dialog);
    ASSERT_TRUE(f.language && f.autoCheck && f.ok && f.cancel);
    EXPECT_EQ(dialog.windowTitle(), "Preferences");
    const auto& languages = BuiltinTables::instance().languages();
    // Stops the test on a mismatch, because the loop uses the box's index to read the table.
    ASSERT_EQ(f.language->count(), int(languages.size()));
    for (int i = 0; i < f.language->count(); ++i) {
        EXPECT_EQ(f.language->itemText(i), languages[i].nativeName) << i;
        EXPECT_EQ(f.language->itemData(i).toString(), languages[i].locale) << i;
    }
    EXPECT_EQ(f.autoCheck->itemText(1), "No");
    EXPECT_EQ(f.autoCheck->itemData(0), QVariant(true));
    EXPECT_EQ(f.autoCheck->itemData(1), QVariant(false));
    ASSERT_TRUE(f.languageLabel && f.autoCheckLabel);
    // Compared here and again after the dialog is exposed, since showing it lays it out anew and
    // could make the widths differ.
    EXPECT_EQ(f.languageLabel->width(), f.autoCheckLabel->width());
    for (QPushButton* other : f.others)
        EXPECT_TRUE(other->isHidden()) << other->text().toStdString();

    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kStuckMs));
    EXPECT_GE(dialog.width(), 350);
    EXPECT_EQ(f.languageLabel->width(), f.autoCheckLabel->width());
    keepScreenshot(dialog.grab().toImage(), "dialog-preferences");
    dialog.close();
}

// Each case: the stored values, what the user picks (an empty language keeps the one
// shown), and what the dialog showed, said and stored.
TEST(PrefDlg, OkStoresBothChoicesAndSaysWhenTheLanguageChanged) {
    // Has to outlive the loop: every case writes to the shared general settings, and Ok writes the
    // settings file.
    KeepGeneralSettings keep;
    // A message is expected exactly in the rows where the saved language differs from the stored
    // one, even if the user picked nothing. With "it_IT" stored the dialog shows "en_US", Ok saves
    // "en_US", and the difference brings up the message. The match is exact, so "en_us" counts as
    // different too.
    const struct {
        const char* what;
        QString storedLanguage;
        bool storedCheck;
        QString pickLanguage;
        int pickCheck; // -1: keep the one shown
        QString shownLanguage;
        bool said;
        QString savedLanguage;
        bool savedCheck;
    } cases[] = {
        {"nothing changed", "en_US", true, "", -1, "en_US", false, "en_US", true},
        {"check switched off", "en_US", true, "", 1, "en_US", false, "en_US", false},
        {"check switched on", "zh_CN", false, "", 0, "zh_CN", false, "zh_CN", true},
        {"language changed", "en_US", false, "zh_CN", -1, "en_US", true, "zh_CN", false},
        {"German stored", "de_DE", false, "", -1, "de_DE", false, "de_DE", false},
        {"German chosen", "zh_TW", true, "de_DE", -1, "zh_TW", true, "de_DE", true},
        {"unknown stored language", "it_IT", true, "", -1, "en_US", true, "en_US", true},
        {"a German locale that is not offered", "de_AT", true, "", -1, "en_US", true, "en_US",
         true},
        {"a stored language differing in case", "en_us", true, "", -1, "en_US", true, "en_US",
         true},
    };
    for (const auto& c : cases) {
        // Set in memory only, without saveGeneral(), so this setup does not itself write the
        // values that the file is checked for after Ok.
        GeneralSettings& general = AppSettings::generalSettings();
        general.language = c.storedLanguage;
        general.autoCheckUpdate = c.storedCheck;
        PrefDlg dialog;
        QString shownLanguage;
        // Starts as the opposite of the stored value, so the comparison below fails if the dialog
        // never appears and the callback never runs.
        bool shownCheck = !c.storedCheck;
        // The box watcher encloses the modal run because the restart message comes up as a result
        // of the click on Ok, before the outer lambda has returned.
        const std::vector<BoxSeen> boxes = answerBoxes([&] {
            EXPECT_TRUE(whileModal<PrefDlg>(
                [&] { dialog.exec(); },
                [&](PrefDlg* shown) {
                    PrefFields f(*shown);
                    shownLanguage = f.language->currentData().toString();
                    shownCheck = f.autoCheck->currentData().toBool();
                    // findData() gives -1 for a locale that is not offered, which would clear the
                    // selection, so a picked language has to be one from the list.
                    if (!c.pickLanguage.isEmpty())
                        f.language->setCurrentIndex(f.language->findData(c.pickLanguage));
                    // The number is the row in the box: 0 is Yes and 1 is No, so "check switched
                    // off" picks 1 and expects false to be saved.
                    if (c.pickCheck >= 0)
                        f.autoCheck->setCurrentIndex(c.pickCheck);
                    f.ok->click();
                }))
                << c.what;
        });
        EXPECT_EQ(shownLanguage, c.shownLanguage) << c.what;
        EXPECT_EQ(shownCheck, c.storedCheck) << c.what;
        if (c.said) {
            // Fatal, because the next lines read the first box.
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes[0].title, "Information") << c.what;
            EXPECT_EQ(boxes[0].text, MessageCatalog::text(236)) << c.what;
        } else {
            EXPECT_TRUE(boxes.empty()) << c.what;
        }
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(general.language, c.savedLanguage) << c.what;
        EXPECT_EQ(general.autoCheckUpdate, c.savedCheck) << c.what;
        // Memory and file are checked separately, since Ok has to update both.
        QSettings file(AppSettings::instance().fileName(), QSettings::IniFormat);
        EXPECT_EQ(file.value("general/language").toString(), c.savedLanguage) << c.what;
        EXPECT_EQ(file.value("general/autoCheckUpdate").toBool(), c.savedCheck) << c.what;
    }
}

TEST(PrefDlg, CancelLeavesTheSettingsFileByteForByteAndShowsTheStoredValuesAgain) {
    KeepGeneralSettings keep;
    GeneralSettings& general = AppSettings::generalSettings();
    general.language = "zh_CN";
    general.autoCheckUpdate = false;
    // Writes a known state first, so that the bytes compared later belong to these two values.
    ASSERT_TRUE(AppSettings::instance().saveGeneral());
    const QString path = AppSettings::instance().fileName();
    const QByteArray before = fileBytes(path);
    ASSERT_TRUE(before.contains("zh_CN")) << before.toStdString();

    PrefDlg dialog;
    // The same dialog object is opened twice: the second round fails if choices dropped by Cancel
    // in the first are still shown.
    for (int round = 0; round < 2; ++round) {
        const std::vector<BoxSeen> boxes = answerBoxes([&] {
            EXPECT_TRUE(whileModal<PrefDlg>(
                [&] { dialog.exec(); },
                [&](PrefDlg* shown) {
                    PrefFields f(*shown);
                    EXPECT_EQ(f.language->currentData().toString(), "zh_CN") << round;
                    EXPECT_EQ(f.autoCheck->currentText(), "No") << round;
                    // Both choices are moved away from the stored pair, so either of them would
                    // show up in the checks below if Cancel stored it.
                    f.language->setCurrentIndex(f.language->findData("en_US"));
                    f.autoCheck->setCurrentIndex(0);
                    f.cancel->click();
                }));
        });
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(fileBytes(path), before) << round;
        EXPECT_EQ(general.language, "zh_CN");
        EXPECT_FALSE(general.autoCheckUpdate);
    }
}

} // namespace
