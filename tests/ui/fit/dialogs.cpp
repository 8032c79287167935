// The main window's dialogs that need no printer, opened as the menus open them: preferences
// (and its note on a changed language), about, the update check's progress window, the
// firmware dialog, and the slicing dialog with its settings and every advanced tab of every
// engine. No text is cut off in the process's language.

#include "../dialogs/DialogTestUtil.h"
#include "FitTestUtil.h"
#include "WaitLimits.h"
#include "WindowTestUtil.h"

#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/CheckUpdateDlg.h"
#include "ui/dialogs/PrefDlg.h"
#include "ui/printer/FirmwareDlg.h"
#include "ui/slicing/SliceDlg.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using dialogtest::KeepGeneralSettings;
using dialogtest::whileModal;
using fittest::answerChecked;
using fittest::expectFits;

template <typename T> T* dialogOf(MainWindow& w) {
    return w.findChild<T*>();
}

TEST(Fit, PreferencesAndItsNoteOnAChangedLanguage) {
    KeepGeneralSettings keep;
    MainWindow& w = windowtest::freshWindow();
    PrefDlg* pref = dialogOf<PrefDlg>(w);
    ASSERT_NE(pref, nullptr);
    answerChecked(
        [&] {
            EXPECT_TRUE(whileModal<PrefDlg>([&] { pref->exec(); },
                                            [&](PrefDlg* d) {
                                                expectFits(d, "preferences");
                                                // Any other language than the one shown.
                                                auto* box = d->findChild<QComboBox*>();
                                                box->setCurrentIndex(box->currentIndex() == 0);
                                                for (QPushButton* b :
                                                     d->findChildren<QPushButton*>())
                                                    if (b->text() == MessageCatalog::text(102))
                                                        b->click();
                                            }));
        },
        "preferences-note", {QMessageBox::Ok});
}

TEST(Fit, AboutAndUpdateCheck) {
    MainWindow& w = windowtest::freshWindow();
    AboutDlg* about = dialogOf<AboutDlg>(w);
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(whileModal<AboutDlg>([&] { about->exec(); },
                                     [&](AboutDlg* d) {
                                         expectFits(d, "about");
                                         d->close();
                                     }));
    // The window that stands while a check asked for runs.
    CheckUpdateDlg* check = dialogOf<CheckUpdateDlg>(w);
    ASSERT_NE(check, nullptr);
    check->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(check, kStuckMs));
    expectFits(check, "update-check");
    check->hide();
}

TEST(Fit, FirmwareDialog) {
    MainWindow& w = windowtest::freshWindow();
    FirmwareDlg* firmware = dialogOf<FirmwareDlg>(w);
    ASSERT_NE(firmware, nullptr);
    EXPECT_TRUE(whileModal<FirmwareDlg>([&] { firmware->exec(); },
                                        [&](FirmwareDlg* d) {
                                            expectFits(d, "firmware");
                                            d->close();
                                        }));
}

// With a model on each extruder, so that every row of both materials shows.
TEST(Fit, SliceDialogWithEveryEngineAndAdvancedTab) {
    MainWindow& w = windowtest::freshWindow();
    TestDir dir;
    windowtest::load(dir.write("left.stl", scenetest::cubeStl()));
    GraphMgr::instance()->pickAll();
    GraphMgr::instance()->setPickedModelExtruder(1);
    windowtest::load(dir.write("right.stl", scenetest::boxesStl({{20, 20, 0, 30, 30, 10}})));
    SliceDlg* slice = w.sliceDlg();
    EXPECT_TRUE(whileModal<SliceDlg>(
        [&] { slice->exec(); },
        [&](SliceDlg* d) {
            expectFits(d, "slice");
            auto* engines = d->findChild<QComboBox*>("engineCombo");
            auto* more = d->findChild<QPushButton*>("moreBtn");
            auto* tabs = d->findChild<QTabWidget*>("moreTab");
            ASSERT_TRUE(engines && more && tabs);
            const int engineBefore = engines->currentIndex();
            if (!more->isChecked())
                more->click();
            for (int e = 0; e < engines->count(); ++e) {
                engines->setCurrentIndex(e);
                for (int t = 0; t < tabs->count(); ++t) {
                    tabs->setCurrentIndex(t);
                    QCoreApplication::processEvents();
                    expectFits(d,
                               QStringLiteral("slice-%1-tab%2").arg(engines->itemText(e)).arg(t));
                }
            }
            engines->setCurrentIndex(engineBefore);
            more->click();
            d->cancelButton()->click();
        }));
}

} // namespace
