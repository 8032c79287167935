// The machine information dialog and the machine type menu against the emulated printer: the
// rows from the cache, the connection asked for first (for the on-board preferences too), a
// disconnection closing the dialog, one machine type change per pick, and the menu locked on
// the printer's type while connected.

#include "PrinterTestUtil.h"

#include "MessageBoxAnswerer.h"
#include "QtPrinters.h"
#include "ViewTestUtil.h"

#include "appcore/BuiltinTables.h"
#include "appcore/ComCmd.h"
#include "appcore/ComDatMgr.h"
#include "appcore/ComMgr.h"
#include "appcore/UiStateMgr.h"
#include "ui/printer/BoardPrefDlg.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/printer/ConnectMgr.h"
#include "ui/printer/MInfoDlg.h"
#include "ui/printer/MTypeMenu.h"

#include <QAction>
#include <QBoxLayout>
#include <QDeadlineTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

// The connection dialog as ConnectMgr opens it: counts the openings and connects the printer
// given, or is cancelled when none is.
class FakeConnectDlg : public ConnectDlg {
public:
    explicit FakeConnectDlg(EmulatedPrinter* printer) : printer_(printer) {
        previous_ = ConnectMgr::instance()->connectDlg();
        ConnectMgr::instance()->setConnectDlg(this);
    }
    ~FakeConnectDlg() override { ConnectMgr::instance()->setConnectDlg(previous_); }

    int exec() override {
        ++openings;
        return printer_ && connectTo(*printer_) ? Accepted : Rejected;
    }

    int openings = 0;

private:
    EmulatedPrinter* printer_;
    ConnectDlg* previous_;
};

// The value shown beside each caption, by caption text.
std::map<QString, QString> rows(const QDialog& dialog) {
    std::map<QString, QString> out;
    for (QBoxLayout* row : dialog.findChildren<QBoxLayout*>()) {
        if (row->count() != 2)
            continue;
        auto* caption = qobject_cast<QLabel*>(row->itemAt(0)->widget());
        auto* value = qobject_cast<QLabel*>(row->itemAt(1)->widget());
        if (caption && value)
            out[caption->text()] = value->text();
    }
    return out;
}

TEST(MInfoDlg, AsksForAConnectionThenShowsTheHandshakeAndFollowsUpdates) {
    EmulatedPrinter emulated(false);
    emulated.printer.update([](emu::PrinterModel& m) {
        m.name = "Bench printer";
        m.firmware = "V9.8.7 20990101";
        m.serial = "SN12345678";
        m.sizeX = 230;
        m.sizeY = 150;
        m.sizeZ = 140;
        m.toolCount = 2;
    });
    FakeConnectDlg connectDlg(&emulated);
    MInfoDlg dialog;
    std::map<QString, QString> seen;
    int result = -1;
    const Shown shown = whileShown(
        dialog, [&] { result = dialog.exec(); },
        [&] {
            seen = rows(dialog);
            dialog.accept();
        });
    EXPECT_EQ(connectDlg.openings, 1);
    ASSERT_TRUE(shown.acted);
    EXPECT_EQ(result, QDialog::Accepted);
    const std::map<QString, QString> expected = {
        {"Machine Type:", "Cindovane Vexar 3DPrinter"}, {"Machine Name:", "Bench printer"},
        {"Firmware Version:", "V9.8.7 20990101"},       {"Serial Number:", "SN12345678"},
        {"Machine Size:", "X 230MM, Y 150MM, Z 140MM"}, {"Extruder Count:", "2"},
    };
    EXPECT_EQ(seen, expected);

    // A later report reaches the hidden dialog; fractions keep their digits.
    emulated.printer.update([](emu::PrinterModel& m) {
        m.name = "Renamed";
        m.sizeX = 227.5;
        m.toolCount = 1;
    });
    ASSERT_TRUE(ComMgr::instance()->addCmd(new ComGetInfo, ComMgr::kUserPriority, false));
    ASSERT_TRUE(waitUntil([&] { return rows(dialog)["Machine Name:"] == "Renamed"; }));
    EXPECT_EQ(rows(dialog)["Machine Size:"], "X 227.5MM, Y 150MM, Z 140MM");
    EXPECT_EQ(rows(dialog)["Extruder Count:"], "1");
    EXPECT_EQ(connectDlg.openings, 1);
}

TEST(PrinterDialogs, StayClosedWhenNoPrinterConnects) {
    ASSERT_FALSE(ComMgr::instance()->isConnected());
    // A ready state left in the cache by an earlier connection must not matter.
    int& cachedState = ComDatMgr::instance()->status.state;
    const int stateBefore = cachedState;
    cachedState = ComStatus::Ready;
    MInfoDlg info;
    BoardPrefDlg prefs;
    const struct {
        const char* what;
        QDialog* dialog;
        std::function<int()> exec;
    } cases[] = {
        {"machine information", &info, [&] { return info.exec(); }},
        {"on-board preferences", &prefs, [&] { return prefs.exec(); }},
    };
    for (const auto& c : cases) {
        FakeConnectDlg cancelled(nullptr);
        int result = -1;
        Shown shown;
        const std::vector<BoxSeen> boxes = answerBoxes([&] {
            shown = whileShown(
                *c.dialog, [&] { result = c.exec(); }, [&] { c.dialog->reject(); });
        });
        EXPECT_EQ(cancelled.openings, 1) << c.what;
        EXPECT_FALSE(shown.acted) << c.what;
        EXPECT_EQ(result, QDialog::Rejected) << c.what;
        EXPECT_TRUE(boxes.empty()) << c.what;
    }
    cachedState = stateBefore;
}

TEST(MInfoDlg, DisconnectionClosesItAndTheValuesStay) {
    EmulatedPrinter emulated;
    MInfoDlg dialog;
    int result = -1;
    const Shown shown = whileShown(
        dialog, [&] { result = dialog.exec(); }, [] { ComMgr::instance()->disconnect(); });
    ASSERT_TRUE(shown.acted);
    EXPECT_FALSE(shown.timedOut);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(ComMgr::instance()->isConnected());
    EXPECT_EQ(rows(dialog)["Machine Name:"], "Emulated printer");
}

// The entries' texts, check marks and enabled states, in menu order.
struct Entry {
    QString text;
    int id;
    bool checked;
    bool enabled;
    bool operator==(const Entry& o) const {
        return text == o.text && id == o.id && checked == o.checked && enabled == o.enabled;
    }
};

void PrintTo(const Entry& e, std::ostream* os) {
    *os << "{" << e.text.toStdString() << ", " << e.id << (e.checked ? ", checked" : "")
        << (e.enabled ? "" : ", disabled") << "}";
}

std::vector<Entry> entries(const QMenu& menu) {
    std::vector<Entry> out;
    for (QAction* a : menu.actions())
        out.push_back({a->text(), a->data().toInt(), a->isChecked(), a->isEnabled()});
    return out;
}

// The machine type reaches the scene's build volume: the scene is made the way the program
// makes it, by the view, so that it is drawn with its shaders in the tests that follow.
void freshScene() {
    viewtest::freshView();
    ASSERT_EQ(UiStateMgr::instance()->machineType(), 0);
}

// The machine type changes announced, with their senders.
class TypeChanges {
public:
    TypeChanges() {
        QObject::connect(UiStateMgr::instance(), &UiStateMgr::machineTypeChanged, &receiver_,
                         [this](int type, QObject* sender) {
                             seen.push_back({type, sender});
                         });
    }
    std::vector<std::pair<int, QObject*>> seen;

private:
    QObject receiver_;
};

TEST(MTypeMenu, BuildsOneEntryPerTypeAndEachPickIsOneChange) {
    freshScene();
    TypeChanges changes;
    MTypeMenu menu;
    std::vector<Entry> expected;
    for (const MachineType& type : BuiltinTables::machineTypes())
        expected.push_back({type.name, type.id, type.id == 0, true});
    EXPECT_EQ(entries(menu), expected);
    EXPECT_TRUE(changes.seen.empty()) << "building the menu set a type";

    // The checked entry stays checked when chosen again, and sets nothing; an entry unchecked
    // from outside sets nothing either, and choosing it then sets its type once.
    QAction* first = menu.actions()[0];
    first->trigger();
    EXPECT_TRUE(first->isChecked());
    first->setChecked(false);
    EXPECT_TRUE(changes.seen.empty());
    first->trigger();
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(changes.seen, (std::vector<std::pair<int, QObject*>>{{0, &menu}}));

    // Two entries: a pick unchecks the other entry on the way, which must not be a change.
    changes.seen.clear();
    MTypeMenu pair({{0, QStringLiteral("Left"), true, 230, 150, 140},
                    {0, QStringLiteral("Right"), true, 230, 150, 140}});
    const QList<QAction*> picks = pair.actions();
    ASSERT_EQ(picks.size(), 2);
    for (QAction* pick : {picks[0], picks[1], picks[0]}) {
        changes.seen.clear();
        pick->trigger();
        EXPECT_TRUE(pick->isChecked()) << pick->text().toStdString();
        EXPECT_EQ(changes.seen, (std::vector<std::pair<int, QObject*>>{{0, &pair}}))
            << pick->text().toStdString();
    }
}

TEST(MTypeMenu, ConnectionChecksThePrinterTypeAndLocksTheEntries) {
    freshScene();
    MTypeMenu menu;
    // Types the printer is not: their check mark stays as it was.
    MTypeMenu others({{7, QStringLiteral("Seven"), false, 100, 100, 100},
                      {8, QStringLiteral("Eight"), false, 100, 100, 100}});
    others.actions()[1]->setChecked(true);
    menu.actions()[0]->setChecked(false);
    TypeChanges changes;
    const int count = int(menu.actions().size());
    {
        EmulatedPrinter emulated;
        ASSERT_TRUE(waitUntil([&] { return !menu.actions()[0]->isEnabled(); }));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(menu.actions()[i]->isChecked(), i == 0) << i;
            EXPECT_FALSE(menu.actions()[i]->isEnabled()) << i;
        }
        EXPECT_EQ(changes.seen, (std::vector<std::pair<int, QObject*>>{{0, &menu}}));
        EXPECT_EQ(entries(others),
                  (std::vector<Entry>{{"Seven", 7, false, false}, {"Eight", 8, true, false}}));
    }
    ASSERT_TRUE(waitUntil([&] { return menu.actions()[0]->isEnabled(); }));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(menu.actions()[i]->isChecked(), i == 0) << i;
        EXPECT_TRUE(menu.actions()[i]->isEnabled()) << i;
    }
    EXPECT_EQ(entries(others),
              (std::vector<Entry>{{"Seven", 7, false, true}, {"Eight", 8, true, true}}));
    EXPECT_EQ(changes.seen.size(), 1u);
    EXPECT_EQ(UiStateMgr::instance()->machineType(), 0);
}

} // namespace
