// The main window's entries for the three dialogs, chosen as the user chooses them: File >
// Preferences, Help > Check for Updates (the window was made without an update address, so
// its start-up check stayed silent and a check asked for fails) and Help > About.

#include "DialogTestUtil.h"
#include "MessageBoxAnswerer.h"
#include "WindowTestUtil.h"

#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/CheckUpdateDlg.h"
#include "ui/dialogs/PrefDlg.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using dialogtest::whileModal;

// Presses the dialog's button with the text.
void press(QDialog* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text && button->isVisible()) {
            button->click();
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString();
    dialog->close();
}

TEST(WindowMenus, PreferencesAndAboutOpenTheWindowsOwnDialogs) {
    MainWindow& w = windowtest::freshWindow();
    QAction* pref = windowtest::action(w, 14);
    ASSERT_NE(pref, nullptr);
    PrefDlg* shownPref = nullptr;
    EXPECT_TRUE(whileModal<PrefDlg>([&] { pref->trigger(); },
                                    [&](PrefDlg* d) {
                                        shownPref = d;
                                        press(d, "Cancel");
                                    }));
    ASSERT_NE(shownPref, nullptr);
    EXPECT_EQ(shownPref->parentWidget(), &w);

    QAction* about = windowtest::action(w, 3);
    ASSERT_NE(about, nullptr);
    AboutDlg* shownAbout = nullptr;
    EXPECT_TRUE(whileModal<AboutDlg>([&] { about->trigger(); },
                                     [&](AboutDlg* d) {
                                         shownAbout = d;
                                         d->close();
                                     }));
    ASSERT_NE(shownAbout, nullptr);
    EXPECT_EQ(shownAbout->parentWidget(), &w);
}

TEST(WindowMenus, CheckForUpdatesWithoutAnAddressSaysTheServerCannotBeReached) {
    MainWindow& w = windowtest::freshWindow();
    QAction* check = windowtest::action(w, 6);
    ASSERT_NE(check, nullptr);
    auto* dialog = w.findChild<CheckUpdateDlg*>();
    ASSERT_NE(dialog, nullptr);
    // The start-up check ran, silently.
    EXPECT_TRUE(windowtest::processUntil([&] { return dialog->checkThread().checks() >= 1; }));
    const std::vector<BoxSeen> boxes = answerBoxes([&] { check->trigger(); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Error");
    EXPECT_EQ(boxes[0].text, MessageCatalog::text(224));
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
