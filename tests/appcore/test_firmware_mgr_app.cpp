/*
 * Checks the firmware manager as the application configures it, first through the singleton and
 * then through managers built from applicationConfig(). Both read the service address from an
 * environment variable, so each test sets or clears it before creating a manager. The tests share
 * one program folder, one home and the singleton, and their order matters: the first expects only
 * the shipped file, while the second leaves a download behind.
 */
#include "TaskTestUtil.h"
#include "UpdateServerTestUtil.h"

#include "appcore/AppPaths.h"
#include "appcore/BuiltinTables.h"
#include "appcore/FirmwareMgr.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <atomic>

namespace {

// The application's own manager: folders from AppPaths (a fake program folder and a
// temporary home), the address from the environment.
class FirmwareMgrApp : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static so that the folder outlasts this function; the tests still read the shipped files
        // from it.
        static QTemporaryDir program;
        useTemporaryHome();
        ensureCoreApplication();
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
        const QString folder = program.filePath("firmware/" + machine());
        QDir().mkpath(folder);
        // Both files stay empty, as listing depends on their names; the ".bin" is listed only with
        // an introduction beside it.
        for (const char* name : {"m1-1.0.bin", "m1-1.0_en_US.intro"}) {
            QFile file(folder + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        AppPaths::setProgramDir(program.path());
    }
    static QString machine() { return BuiltinTables::machineTypes()[0].name; }
};

// Without the variable nothing is fetched; the shipped firmware is still listed.
TEST_F(FirmwareMgrApp, TheSingletonFetchesNothingWithoutAnAddress) {
    qunsetenv(FirmwareMgr::kBaseUrlVariable);
    FirmwareMgr* mgr = FirmwareMgr::instance();
    EXPECT_EQ(FirmwareMgr::instance(), mgr);
    ASSERT_TRUE(mgr->wait(10000));
    EXPECT_EQ(mgr->rounds(), 0);
    QList<FirmwareFile> list;
    mgr->firmwareList(machine(), list);
    // Holds only while the download folder is empty, since a saved m1-1.1.bin would make the list
    // two long.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].firmwarePath, AppPaths::path(FirmwareDir) + "/" + machine() + "/m1-1.0.bin");
}

// The variable names the service; downloads land in the per-user firmware folder.
TEST_F(FirmwareMgrApp, TakesTheAddressFromTheEnvironment) {
    UpdateServer server;
    const QByteArray image = "app image";
    server.write("fw/m1-1.1.bin", image);
    // The literal is split because a hex escape takes every hex digit that follows: "\xBF"
    // directly before "F" would be read as one longer escape.
    server.write("fw/m1-1.1_en_US.intro", "\xEF\xBB\xBF"
                                          "FIRMWARE_INTRO:notes");
    server.write("firmwareInfo",
                 "[general0]\nmagic=2.00\nmachineType=" + machine().toUtf8() +
                     "\nsha1=" + QCryptographicHash::hash(image, QCryptographicHash::Sha1).toHex() +
                     "\nfirmwareUrl={base}/fw/m1-1.1.bin\nintroUrl={base}/fw/m1-1.1_en_US.intro\n");

    // Addresses that are not usable HTTP ones give no round, while a trailing slash is accepted.
    const struct {
        QByteArray address;
        int rounds;
    } cases[] = {
        {"ftp://127.0.0.1:1", 0},
        {"not an address", 0},
        {server.base().toUtf8() + "/", 1},
    };
    for (const auto& c : cases) {
        qputenv(FirmwareMgr::kBaseUrlVariable, c.address);
        const FirmwareMgr::Config config = FirmwareMgr::applicationConfig();
        EXPECT_EQ(config.semaphoreKey, "LM7bwsqwpenEoappwdo");
        FirmwareMgr mgr(config);
        std::atomic<int> downloads{0};
        // The direct connection runs the lambda in the emitting thread, hence the atomic counter.
        // The loop below only sleeps and handles no events, so a queued call would not arrive.
        QObject::connect(
            &mgr, &FirmwareMgr::firmwareDownloaded, &mgr, [&] { ++downloads; },
            Qt::DirectConnection);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStuckMs);
        while (mgr.rounds() < c.rounds && !mgr.isFinished() &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(mgr.rounds(), c.rounds) << c.address.toStdString();
        EXPECT_EQ(downloads.load(), c.rounds) << c.address.toStdString();
    }
    qunsetenv(FirmwareMgr::kBaseUrlVariable);
    // The document, the image and the introduction, all from the last case; the rejected addresses
    // add no request.
    EXPECT_EQ(server.requests().size(), 3);
    const QString saved = AppPaths::path(DownloadFirmwareDir) + "/" + machine();
    QFile file(saved + "/m1-1.1.bin");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), image);
    QList<FirmwareFile> list;
    // The singleton did not fetch these files itself, yet it lists what another manager saved.
    // Version 1.1 comes before the shipped 1.0 because it is newer.
    FirmwareMgr::instance()->firmwareList(machine(), list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].firmwarePath, saved + "/m1-1.1.bin");
    EXPECT_EQ(list[0].introPath, saved + "/m1-1.1_en_US.intro");
}

} // namespace
