// The on-board preferences against the emulated printer, judged by what the printer received:
// the name rule as typed, only changed settings sent (each followed by its query), distances
// only to a two-extruder printer, the fields refilled from the cache at every opening, a busy
// printer refused, and a disconnection closing the dialog.

#include "PrinterTestUtil.h"

#include "MessageBoxAnswerer.h"
#include "QtPrinters.h"

#include "appcore/ComCmd.h"
#include "appcore/ComDatMgr.h"
#include "appcore/ComMgr.h"
#include "ui/printer/BoardPrefDlg.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The dialog's widgets, found as the user sees them.
struct Fields {
    // Pointers stay null for whatever is not found, and they refer to widgets the dialog owns, so
    // a Fields must not outlive its dialog.
    explicit Fields(QDialog& dialog) {
        // findChildren searches the whole tree, and a spin box contains a line edit of its own.
        // Skipping edits whose parent is a spin box leaves the name field.
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
            if (!qobject_cast<QAbstractSpinBox*>(edit->parent()))
                name = edit;
        // The two boxes are told apart by range alone: the one with a maximum of 150 is X, any
        // other is Y. Giving both the same maximum would leave one pointer null.
        for (QDoubleSpinBox* box : dialog.findChildren<QDoubleSpinBox*>())
            (box->maximum() == 150 ? x : y) = box;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == "Ok")
                ok = button;
            else if (button->text() == "Cancel")
                cancel = button;
        }
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text() == "Extruder Distance:")
                distLabel = label;
    }
    // Whether every part of the distance row is shown (or, when hidden, every part hidden).
    bool distRowShown() const { return !distLabel->isHidden() && !x->isHidden() && !y->isHidden(); }
    // Not the negation of distRowShown: with only part of the row hidden, both return false.
    // isHidden reports a widget's own hidden flag, so it doesn't depend on the dialog being on
    // screen.
    bool distRowHidden() const { return distLabel->isHidden() && x->isHidden() && y->isHidden(); }

    QLineEdit* name = nullptr;
    QDoubleSpinBox* x = nullptr;
    QDoubleSpinBox* y = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QLabel* distLabel = nullptr;
};

// Types text into w one character at a time, as key presses carrying the character.
void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        // The key code is 0 because a line edit inserts the text the event carries. sendEvent
        // delivers synchronously and takes no ownership, so an event on the stack is enough.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Empties the field by deleting the selection, then types, so each new character meets the name
// rule as it would from a keyboard.
void retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    edit->del();
    typeText(edit, text);
}

// What the printer received from the dialog: everything up to a position query queued behind
// it, which the command queue takes after whatever the dialog queued before; returns once the
// answers have reached the cache.
std::vector<std::string> sentByDialog(EmulatedPrinter& emulated) {
    // The spy exists before the query is queued, so the answer can't arrive unnoticed.
    QSignalSpy answered(ComDatMgr::instance(), &ComDatMgr::posUpdated);
    EXPECT_TRUE(ComMgr::instance()->addCmd(new ComGetPos, ComMgr::kUserPriority, false));
    EXPECT_TRUE(waitUntil([&] { return answered.count() > 0; }));
    std::vector<std::string> lines = emulated.sent();
    EXPECT_FALSE(lines.empty());
    // The marker has to be the last line received; anything after it would mean the queue order
    // this helper relies on doesn't hold.
    EXPECT_EQ(lines.back(), "~M114");
    // EXPECT doesn't stop the function, and pop_back on an empty vector is undefined.
    if (!lines.empty())
        lines.pop_back();
    return lines;
}

using Lines = std::vector<std::string>;

TEST(BoardPrefDlg, NameRefusesAnEditBeyond32BytesOrWithASemicolon) {
    BoardPrefDlg dialog;
    Fields f(dialog);
    ASSERT_TRUE(f.name);
    const QString euro = QString(QChar(0x20AC)); // three bytes in UTF-8
    const struct {
        const char* what;
        QString typed;
        QString kept;
    } cases[] = {
        {"32 ASCII bytes", QString(32, 'n'), QString(32, 'n')},
        {"a 33rd byte", QString(33, 'n'), QString(32, 'n')},
        {"ten three-byte characters", euro.repeated(10), euro.repeated(10)},
        {"an eleventh three-byte character", euro.repeated(11), euro.repeated(10)},
        {"a two-byte character past 31 bytes", QString(31, 'n') + QChar(0xE9) + "n",
         QString(31, 'n') + "n"},
        {"a semicolon", QStringLiteral("left;right"), QStringLiteral("leftright")},
    };
    // A refused character is dropped alone and typing goes on. After 31 one-byte letters, the
    // two-byte one would make 33 bytes and is refused, then the final "n" still fits as byte 32.
    for (const auto& c : cases) {
        f.name->clear();
        typeText(f.name, c.typed);
        EXPECT_EQ(f.name->text(), c.kept) << c.what;
        EXPECT_EQ(f.name->text().toUtf8().size(), c.kept.toUtf8().size()) << c.what;
    }
}

TEST(BoardPrefDlg, OkSendsOnlyWhatChangedFollowedByItsQuery) {
    EmulatedPrinter emulated(false);
    // The model is set before connecting, so the cache starts from these values and the first
    // case, which edits nothing, has nothing to send.
    emulated.printer.update([](emu::PrinterModel& m) {
        m.name = "Bench";
        m.extruderDistX = 34.0;
        m.extruderDistY = 35.0;
    });
    BoardPrefDlg dialog;
    ASSERT_TRUE(connectTo(emulated));
    Fields f(dialog);
    // The cases run in order on one printer, each starting from the settings the last one left.
    // The 35.1 set by "only Y" is therefore the Y sent in the final case, where only X is edited;
    // the two distances travel in one command.
    const struct {
        const char* what;
        std::function<void()> edit;
        Lines expected;
    } cases[] = {
        {"nothing", [] {}, {}},
        {"the name", [&] { retype(f.name, "Bench two"); }, {"~M610 Bench two", "~M115"}},
        {"only Y", [&] { f.y->setValue(35.1); }, {"~M612 X34.000 Y35.100", "~M650"}},
        {"the name and back",
         [&] {
             retype(f.name, "Other");
             retype(f.name, "Bench two");
         },
         {}},
        {"X up and down",
         [&] {
             // One step up and one down return X to its starting value, so the expected list is
             // empty although the box changed twice.
             f.x->stepUp();
             f.x->stepDown();
         },
         {}},
        {"the name and X",
         [&] {
             retype(f.name, "Bench");
             f.x->setValue(-12.5);
         },
         {"~M610 Bench", "~M115", "~M612 X-12.500 Y35.100", "~M650"}},
    };
    for (const auto& c : cases) {
        emulated.clearWire();
        // -1 is neither Accepted nor Rejected, so a result that exec never set can't pass for
        // either.
        int result = -1;
        const Shown shown = whileShown(
            dialog, [&] { result = dialog.exec(); },
            [&] {
                EXPECT_TRUE(f.distRowShown()) << c.what;
                c.edit();
                f.ok->click();
            });
        ASSERT_TRUE(shown.acted) << c.what;
        EXPECT_EQ(result, QDialog::Accepted) << c.what;
        // Besides collecting the lines, this waits until the answers are cached, which the next
        // case needs in order to open on current values.
        EXPECT_EQ(sentByDialog(emulated), c.expected) << c.what;
    }
    // The queries brought the printer's new settings into the cache.
    const ComDatMgr* cache = ComDatMgr::instance();
    EXPECT_EQ(cache->info.name, "Bench");
    EXPECT_FLOAT_EQ(cache->extruderDist.x, -12.5f);
    EXPECT_FLOAT_EQ(cache->extruderDist.y, 35.1f);
}

TEST(BoardPrefDlg, EveryOpeningShowsTheCacheNotAnEarlierEdit) {
    EmulatedPrinter emulated(false);
    BoardPrefDlg dialog;
    ASSERT_TRUE(connectTo(emulated));
    Fields f(dialog);

    // An edit cancelled.
    const Shown cancelled = whileShown(
        dialog, [&] { dialog.exec(); },
        [&] {
            retype(f.name, "Scratch");
            f.x->setValue(10);
            f.cancel->click();
        });
    ASSERT_TRUE(cancelled.acted);
    EXPECT_FALSE(cancelled.timedOut);

    // A name the printer reported since the connection.
    emulated.printer.update([](emu::PrinterModel& m) { m.name = "Renamed elsewhere"; });
    // Changing the model doesn't touch the cache; this query does, and as addCmd only queues it,
    // the wait below is needed before reopening.
    ASSERT_TRUE(ComMgr::instance()->addCmd(new ComGetInfo, ComMgr::kUserPriority, false));
    ASSERT_TRUE(waitUntil([] { return ComDatMgr::instance()->info.name == "Renamed elsewhere"; }));

    // Drops the handshake and the query above, so that only what OK sends is compared.
    emulated.clearWire();
    QString name;
    double x = 0;
    const Shown shown = whileShown(
        dialog, [&] { dialog.exec(); },
        [&] {
            name = f.name->text();
            x = f.x->value();
            f.ok->click();
        });
    ASSERT_TRUE(shown.acted);
    EXPECT_EQ(name, "Renamed elsewhere");
    // 34 is the printer's own distance, not the 10 left in the box by the cancelled edit.
    EXPECT_DOUBLE_EQ(x, 34.0);
    EXPECT_EQ(sentByDialog(emulated), Lines{});
}

TEST(BoardPrefDlg, OneExtruderPrinterHidesTheDistancesAndNeverGetsThem) {
    BoardPrefDlg dialog;
    Fields f(dialog);
    // The boxes are filled from a two-extruder printer first, then meet a one-extruder printer
    // that reports other distances.
    {
        EmulatedPrinter twoExtruders;
        const Shown shown = whileShown(
            dialog, [&] { dialog.exec(); }, [&] { f.cancel->click(); });
        ASSERT_TRUE(shown.acted);
        // Confirms that the box holds 34, the stale value the second printer is then met with.
        EXPECT_DOUBLE_EQ(f.x->value(), 34.0);
    }
    EmulatedPrinter emulated(false);
    // 20 and 5 differ from what the boxes were filled with, so a comparison that ignored the tool
    // count could see a change and send a distance command.
    emulated.printer.update([](emu::PrinterModel& m) {
        m.toolCount = 1;
        m.extruderDistX = 20;
        m.extruderDistY = 5;
    });
    ASSERT_TRUE(connectTo(emulated));
    emulated.clearWire();
    bool hidden = false;
    const Shown shown = whileShown(
        dialog, [&] { dialog.exec(); },
        [&] {
            hidden = f.distRowHidden();
            retype(f.name, "Solo");
            f.ok->click();
        });
    ASSERT_TRUE(shown.acted);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(sentByDialog(emulated), (Lines{"~M610 Solo", "~M115"}));
}

TEST(BoardPrefDlg, BusyPrinterIsReportedAndTheDialogStaysClosed) {
    EmulatedPrinter emulated;
    BoardPrefDlg dialog;
    const struct {
        const char* what;
        emu::PrinterState state;
        int reported;
    } busy[] = {
        {"paused", emu::PrinterState::Paused, ComStatus::Paused},
        {"in error", emu::PrinterState::Error, ComStatus::Error},
        {"building on board", emu::PrinterState::BuildingOnboard, ComStatus::Busy},
    };
    for (const auto& c : busy) {
        ASSERT_TRUE(emulated.setState(c.state, c.reported)) << c.what;
        emulated.clearWire();
        int result = -1;
        Shown shown;
        // The message box appears inside exec, so answerBoxes has to surround the whole call. The
        // reject only runs if the dialog does open, letting exec return so that the check on acted
        // can fail.
        const std::vector<BoxSeen> boxes = answerBoxes([&] {
            shown = whileShown(
                dialog, [&] { result = dialog.exec(); }, [&] { dialog.reject(); });
        });
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].title, "Information") << c.what;
        EXPECT_EQ(boxes[0].text, "Machine is busy, pending...") << c.what;
        EXPECT_FALSE(shown.acted) << c.what;
        EXPECT_EQ(result, QDialog::Rejected) << c.what;
        EXPECT_EQ(sentByDialog(emulated), Lines{}) << c.what;
    }
    // The last case leaves the printer building on board; this returns it to Ready before it is
    // destroyed.
    ASSERT_TRUE(emulated.setState(emu::PrinterState::Ready, ComStatus::Ready));
}

TEST(BoardPrefDlg, DisconnectionClosesIt) {
    EmulatedPrinter emulated;
    BoardPrefDlg dialog;
    int result = -1;
    // The action only drops the connection and never closes the dialog, so exec returning without
    // a timeout shows that the dialog closed itself.
    const Shown shown = whileShown(
        dialog, [&] { result = dialog.exec(); }, [] { ComMgr::instance()->disconnect(); });
    ASSERT_TRUE(shown.acted);
    EXPECT_FALSE(shown.timedOut);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(ComMgr::instance()->isConnected());
}

} // namespace
