// The connection dialog driven through its real widgets against the emulated printer: the
// USB scan and the stored choice, the two modes, a typed address that connects, and attempts
// that fail (closed port, link dropped in the handshake, a connection already open, no USB
// printer) without leaving the dialog deaf to the user.

#include "MessageBoxAnswerer.h"
#include "PrinterTestUtil.h"
#include "QtPrinters.h"
#include "WaitLimits.h"

#include "appcore/AppSettings.h"
#include "appcore/MessageCatalog.h"
#include "ui/kit/Ip4Edit.h"
#include "ui/printer/ConnectDlg.h"
#include "ui/printer/ConnectMgr.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

// The dialog's widgets, found as a user sees them.
struct Parts {
    explicit Parts(ConnectDlg& dlg) : ip(dlg.findChild<Ip4Edit*>()) {
        for (QComboBox* combo : dlg.findChildren<QComboBox*>())
            (combo->findText("Wi-Fi") >= 0 ? mode : machine) = combo;
        for (QPushButton* button : dlg.findChildren<QPushButton*>())
            (button->text() == MessageCatalog::text(100) ? connect : rescan) = button;
        for (QLabel* label : dlg.findChildren<QLabel*>()) {
            if (label->parentWidget() == ip)
                continue;
            (label->text() == MessageCatalog::text(133) + ":" ? modeLabel : machineLabel) = label;
        }
    }
    QStringList machines() const {
        QStringList names;
        for (int i = 0; i < machine->count(); ++i)
            names << machine->itemText(i);
        return names;
    }

    Ip4Edit* ip;
    QComboBox* mode = nullptr;
    QComboBox* machine = nullptr;
    QPushButton* connect = nullptr;
    QPushButton* rescan = nullptr;
    QLabel* modeLabel = nullptr;
    QLabel* machineLabel = nullptr;
};

// Shows the dialog modally (through show, ConnectDlg::exec by default) and runs act once it
// is on screen and active; closes it afterwards when act left it open. Returns what show did.
int runDialog(ConnectDlg& dlg, const std::function<void(Parts&)>& act,
              const std::function<int()>& show = {}) {
    QTimer::singleShot(0, &dlg, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg, kStuckMs));
        dlg.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg, kStuckMs));
        Parts parts(dlg);
        act(parts);
        if (dlg.isVisible())
            dlg.close();
    });
    return show ? show() : dlg.exec();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A port on the loopback address where nothing listens.
quint16 closedPort() {
    emu::PrinterEmulator printer;
    emu::EmuTcpServer server{printer};
    EXPECT_TRUE(server.start());
    const quint16 port = server.port();
    server.stop();
    return port;
}

// A fake USB bus whose library can be made to fail before it lists anything.
class FailingBus : public emu::FakeUsbApi {
public:
    int init() override { return failing ? LIBUSB_ERROR_NO_MEM : FakeUsbApi::init(); }
    bool failing = false;
};

emu::FakeUsbDevice busPrinter(const char* product, uint8_t address) {
    emu::FakeUsbDevice device;
    device.address = address;
    device.vid = com::supported_devices[0].vid;
    device.pid = com::supported_devices[0].pid;
    device.manufacturer = com::supported_devices[0].vendor;
    device.product = product;
    device.serial = std::string("SER") + product;
    return device;
}

// Keeps the remembered choice and the USB bus of the printer manager as the test found them.
class ConnectDialog : public ::testing::Test {
protected:
    void SetUp() override {
        ensureTestApplication();
        saved_ = AppSettings::historySettings();
        settingsFile_ = AppSettings::instance().fileName();
    }
    void TearDown() override {
        ComMgr::instance()->setUsbApi(nullptr);
        AppSettings::historySettings() = saved_;
        AppSettings::instance().saveHistory();
        EXPECT_FALSE(ComMgr::instance()->isConnected());
    }
    // Sets the remembered choice, in memory and in the file.
    void remember(int mode, const QString& usb, const QString& ipPort) {
        HistorySettings& history = AppSettings::historySettings();
        history.connectMode = mode;
        history.connectUsb = usb;
        history.connectIpPort = ipPort;
        ASSERT_TRUE(AppSettings::instance().saveHistory());
    }
    // The remembered choice as the settings file holds it.
    HistorySettings onDisk() const { return AppSettings(settingsFile_).history; }

    QString settingsFile_;

private:
    HistorySettings saved_;
};

TEST_F(ConnectDialog, TypedAddressConnectsThroughTheDoorAndIsRemembered) {
    EmulatedPrinter emulated(false);
    remember(0, "Some printer", "10.1.2.3:8899");
    ConnectMgr* mgr = ConnectMgr::instance();
    ConnectDlg* previous = mgr->connectDlg();
    ConnectDlg dlg;
    mgr->setConnectDlg(&dlg);
    const quint16 port = emulated.server.port();

    bool connected = false;
    const std::vector<BoxSeen> boxes = answerBoxes([&] {
        runDialog(
            dlg,
            [&](Parts& parts) {
                EXPECT_EQ(dlg.windowTitle(), MessageCatalog::text(5));
                QTest::keyClick(parts.mode, Qt::Key_Down);
                ASSERT_EQ(parts.mode->currentText(), "Wi-Fi");
                EXPECT_EQ(parts.ip->ipPort(), "10.1.2.3:8899");
                typeAddress(parts.ip, "127.0.0.1", port);
                EXPECT_EQ(parts.ip->ipPort(), QString("127.0.0.1:%1").arg(port));
                QTest::mouseClick(parts.connect, Qt::LeftButton);
            },
            [&] {
                connected = mgr->doConnect();
                return dlg.result();
            });
    });
    mgr->setConnectDlg(previous);

    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(connected);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    // Control taken, then the handshake: extruder distance, machine information, position,
    // progress, state, temperatures.
    const std::vector<std::string> wire = emulated.sent(true);
    const std::vector<std::string> handshake = {"~M601 S1", "~M650", "~M115", "~M114",
                                                "~M27",     "~M119", "~M105"};
    ASSERT_GE(wire.size(), handshake.size());
    for (size_t i = 0; i < handshake.size(); ++i)
        EXPECT_EQ(wire[i].rfind(handshake[i], 0), 0u) << i << ": " << wire[i];
    const QString ipPort = QString("127.0.0.1:%1").arg(port);
    for (const HistorySettings& h : {AppSettings::historySettings(), onDisk()}) {
        EXPECT_EQ(h.connectMode, 1);
        EXPECT_EQ(h.connectIpPort, ipPort);
        EXPECT_EQ(h.connectUsb, "Some printer");
    }
}

// Every attempt that ends without a connection tells "Connect failed!" once, gives the window
// its input back within a few seconds and leaves the dialog open, with the attempt remembered.
TEST_F(ConnectDialog, FailedAttemptsAreToldAndRemembered) {
    const long waitMs = 5000;
    const struct {
        const char* what;
        bool printerConnected; // a connection is already open: refused at once
        bool dropInHandshake;  // the printer drops the link after acknowledging M650
        bool closedPort;
    } cases[] = {
        {"closed port", false, false, true},
        {"link dropped during the handshake", false, true, false},
        {"a connection already open", true, false, false},
    };
    for (const auto& c : cases) {
        EmulatedPrinter emulated(c.printerConnected);
        if (c.dropInHandshake) {
            emu::Fault fault;
            fault.code = "M650";
            fault.reply = emu::ReplyFault::DropAfterAck;
            emulated.printer.addFault(fault);
        }
        emulated.clearWire();
        const quint16 port = c.closedPort ? closedPort() : emulated.server.port();
        remember(0, "Some printer", "10.1.2.3:8899");
        ConnectDlg dlg;
        // Should the wait miss its end, this ends it late, so that the test fails instead of
        // hanging.
        bool watchdogFired = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            watchdogFired = true;
            for (QEventLoop* loop : dlg.findChildren<QEventLoop*>())
                loop->quit();
        });
        // The file must hold the attempt by the time its outcome arrives.
        std::vector<HistorySettings> atOutcome;
        QObject outcomeWatch;
        QObject::connect(ComMgr::instance(), &ComMgr::connectDone, &outcomeWatch,
                         [&] { atOutcome.push_back(onDisk()); });
        bool openAfterwards = false;
        long tookMs = 0;
        const std::vector<BoxSeen> boxes = answerBoxes([&] {
            const int result = runDialog(dlg, [&](Parts& parts) {
                QTest::keyClick(parts.mode, Qt::Key_Down);
                typeAddress(parts.ip, "127.0.0.1", port);
                watchdog.start(int(3 * waitMs));
                const auto start = std::chrono::steady_clock::now();
                QTest::mouseClick(parts.connect, Qt::LeftButton);
                tookMs = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - start)
                                  .count());
                openAfterwards = dlg.isVisible();
            });
            EXPECT_EQ(result, QDialog::Rejected) << c.what;
        });

        EXPECT_FALSE(watchdogFired) << c.what;
        EXPECT_LT(tookMs, waitMs) << c.what;
        EXPECT_TRUE(openAfterwards) << c.what;
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].title, MessageCatalog::text(8)) << c.what;
        EXPECT_EQ(boxes[0].text, MessageCatalog::text(233)) << c.what;
        EXPECT_EQ(boxes[0].icon, QMessageBox::Warning) << c.what;
        EXPECT_EQ(ComMgr::instance()->isConnected(), c.printerConnected) << c.what;
        const QString ipPort = QString("127.0.0.1:%1").arg(port);
        ASSERT_EQ(atOutcome.size(), 1u) << c.what;
        for (const HistorySettings& h : {AppSettings::historySettings(), onDisk(), atOutcome[0]}) {
            EXPECT_EQ(h.connectMode, 1) << c.what;
            EXPECT_EQ(h.connectIpPort, ipPort) << c.what;
        }
        if (c.dropInHandshake) {
            const std::vector<std::string> wire = emulated.sent();
            ASSERT_GE(wire.size(), 2u);
            EXPECT_EQ(wire[1].rfind("~M650", 0), 0u) << wire[1];
        }
    }
}

TEST_F(ConnectDialog, NoUsbPrinterWarnsAndSendsAndStoresNothing) {
    emu::FakeUsbApi emptyBus;
    ComMgr::instance()->setUsbApi(&emptyBus);
    remember(1, "Some printer", "10.1.2.3:8899");
    AppSettings::historySettings().connectMode = 0; // the dialog opens on USB
    const QByteArray before = fileBytes(settingsFile_);
    QSignalSpy answered(ComMgr::instance(), &ComMgr::connectDone);
    ConnectDlg dlg;
    bool openAfterwards = false;
    const std::vector<BoxSeen> boxes = answerBoxes([&] {
        runDialog(dlg, [&](Parts& parts) {
            EXPECT_EQ(parts.mode->currentText(), "USB");
            EXPECT_EQ(parts.machine->count(), 0);
            QTest::mouseClick(parts.connect, Qt::LeftButton);
            openAfterwards = dlg.isVisible();
        });
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, MessageCatalog::text(22));
    EXPECT_EQ(boxes[0].text, MessageCatalog::text(243));
    EXPECT_TRUE(openAfterwards);
    QCoreApplication::processEvents();
    EXPECT_EQ(answered.count(), 0);
    EXPECT_EQ(fileBytes(settingsFile_), before);
    const HistorySettings& history = AppSettings::historySettings();
    EXPECT_EQ(history.connectMode, 0);
    EXPECT_EQ(history.connectUsb, "Some printer");
    EXPECT_EQ(history.connectIpPort, "10.1.2.3:8899");
}

TEST_F(ConnectDialog, ScanListsTheBusAndSelectsTheRememberedPrinter) {
    emu::FakeUsbApi bus;
    bus.addDevice(busPrinter("Alpha", 2));
    bus.addDevice(busPrinter("Beta", 3));
    ComMgr::instance()->setUsbApi(&bus);
    const struct {
        const char* remembered;
        const char* selected;
    } cases[] = {
        {"Beta", "Beta"},
        {"Gone", "Alpha"},
        {"beta", "Alpha"},
        {"", "Alpha"},
    };
    ConnectDlg dlg;
    for (const auto& c : cases) {
        remember(0, c.remembered, "10.1.2.3:8899");
        QStringList listed;
        QString selected;
        runDialog(dlg, [&](Parts& parts) {
            listed = parts.machines();
            selected = parts.machine->currentText();
        });
        EXPECT_EQ(listed, QStringList({"Alpha", "Beta"})) << c.remembered;
        EXPECT_EQ(selected, c.selected) << c.remembered;
    }
}

TEST_F(ConnectDialog, FailedRescanOffersNoStalePrinter) {
    FailingBus bus;
    bus.addDevice(busPrinter("Alpha", 2));
    ComMgr::instance()->setUsbApi(&bus);
    remember(0, "Alpha", "10.1.2.3:8899");
    ConnectDlg dlg;
    QStringList first, second;
    const std::vector<BoxSeen> boxes = answerBoxes([&] {
        runDialog(dlg, [&](Parts& parts) {
            first = parts.machines();
            bus.failing = true;
            QTest::mouseClick(parts.rescan, Qt::LeftButton);
            second = parts.machines();
            QTest::mouseClick(parts.connect, Qt::LeftButton);
        });
    });
    EXPECT_EQ(first, QStringList{"Alpha"});
    EXPECT_TRUE(second.isEmpty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, MessageCatalog::text(243));
}

// The remembered mode chooses the widgets of the second row, and switching modes swaps them,
// relabels the row and fits the dialog to what it shows.
TEST_F(ConnectDialog, ModesShowTheirOwnWidgets) {
    EmulatedPrinter emulated(false);
    ConnectDlg dlg;
    for (int remembered : {0, 1}) {
        remember(remembered, "", "192.168.4.5:6000");
        runDialog(dlg, [&](Parts& parts) {
            for (int step = 0; step < 3; ++step) {
                const bool usb = parts.mode->currentData().toInt() == 0;
                const std::string what =
                    "remembered " + std::to_string(remembered) + ", step " + std::to_string(step);
                EXPECT_EQ(parts.mode->currentIndex(), (remembered + step) % 2) << what;
                EXPECT_EQ(parts.machineLabel->text(), MessageCatalog::text(usb ? 134 : 135) + ":")
                    << what;
                EXPECT_EQ(parts.machine->isVisible(), usb) << what;
                EXPECT_EQ(parts.rescan->isVisible(), usb) << what;
                EXPECT_EQ(parts.ip->isVisible(), !usb) << what;
                EXPECT_EQ(parts.ip->ipPort(), "192.168.4.5:6000") << what;
                EXPECT_EQ(parts.modeLabel->width(), parts.machineLabel->width()) << what;
                EXPECT_GE(parts.machineLabel->width(), parts.machineLabel->sizeHint().width())
                    << what;
                EXPECT_EQ(dlg.size(), dlg.sizeHint()) << what;
                QTest::keyClick(parts.mode, usb ? Qt::Key_Down : Qt::Key_Up);
            }
        });
    }
}

} // namespace
