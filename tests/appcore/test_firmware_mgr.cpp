#include "QtPrinters.h"
#include "TaskTestUtil.h"
#include "UpdateServerTestUtil.h"

#include "appcore/BuiltinTables.h"
#include "appcore/FirmwareMgr.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSystemSemaphore>
#include <atomic>
#include <memory>

namespace {

const char kInfo[] = "/3dapp/public/Dravonteck-Ulmasquire/firmwareInfo";
const QByteArray kMarker = QByteArrayLiteral("\xEF\xBB\xBF"
                                             "FIRMWARE_INTRO:");

QString machine() {
    return BuiltinTables::machineTypes()[0].name;
}

QByteArray sha1(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

bool waitFor(const std::function<bool()>& done, int ms = kStuckMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// One section of the document; a null value leaves its key out.
QByteArray section(int i, const QString& type, const QByteArray& sha, const QString& firmwareUrl,
                   const QString& introUrl, const QString& magic = QStringLiteral("2.00")) {
    QByteArray text = "[general" + QByteArray::number(i) + "]\n";
    auto key = [&](const char* name, const QString& value) {
        if (!value.isNull())
            text += QByteArray(name) + "=" + value.toUtf8() + "\n";
    };
    key("magic", magic);
    key("machineType", type);
    key("sha1", sha.isNull() ? QString() : QString::fromLatin1(sha));
    key("firmwareUrl", firmwareUrl);
    key("introUrl", introUrl);
    return text;
}

// The folders of one manager: the shipped firmware, the downloads, and a neighbour that no
// download may reach.
struct Folders {
    QTemporaryDir dir;
    QString shipped() const { return dir.filePath(QStringLiteral("shipped")); }
    QString downloads() const { return dir.filePath(QStringLiteral("downloads")); }
    QString typeFolder() const { return downloads() + "/" + machine(); }
    // Every file under the folder, relative to it, sorted.
    QStringList files() const {
        QStringList found;
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(dir.path()).relativeFilePath(it.next());
        found.sort();
        return found;
    }
    void write(const QString& path, const QByteArray& bytes) const {
        const QString full = dir.filePath(path);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Publishes image as version 1.3 of the first machine type, with an English introduction.
void publishOneImage(UpdateServer& server, const QByteArray& image) {
    server.write("fw/m1-1.3.bin", image);
    server.write("fw/m1-1.3_en_US.intro", kMarker + "text");
    server.write("firmwareInfo", section(0, machine(), sha1(image), "{base}/fw/m1-1.3.bin",
                                         "{base}/fw/m1-1.3_en_US.intro"));
}

class FirmwareMgrTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        useTemporaryHome();
        ensureCoreApplication();
        // The stand-in is on this machine; no proxy may stand between.
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
    }

    // A manager on the folders, with short time limits and a semaphore of this process.
    FirmwareMgr::Config config(const Folders& folders, const QString& base) const {
        FirmwareMgr::Config c;
        c.firmwareDir = folders.shipped();
        c.downloadDir = folders.downloads();
        c.language = QStringLiteral("de_DE");
        c.baseUrl = base;
        c.machineType = 0;
        c.idleTimeoutMs = 5000;
        c.fetchTimeoutMs = 10000;
        c.semaphoreKey = semaphoreKey();
        return c;
    }
    static QString semaphoreKey() {
        return QStringLiteral("ulm-firmware-test-%1").arg(QCoreApplication::applicationPid());
    }

    // Makes a manager and counts its signals.
    std::unique_ptr<FirmwareMgr> start(const FirmwareMgr::Config& c) {
        auto mgr = std::make_unique<FirmwareMgr>(c);
        QObject::connect(
            mgr.get(), &FirmwareMgr::firmwareDownloaded, mgr.get(), [this] { ++signals_; },
            Qt::DirectConnection);
        return mgr;
    }
    // Waits until the manager has ended a round (or its thread).
    static bool waitRound(FirmwareMgr& mgr, int rounds = 1) {
        return waitFor([&] { return mgr.rounds() >= rounds || mgr.isFinished(); });
    }

    std::atomic<int> signals_{0};
};

// The shipped firmware is scanned once; the list puts the downloaded files that are newer
// than the shipped one first, newest first. A ".bin" file needs an introduction text in the
// language or in English.
TEST_F(FirmwareMgrTest, ListsNewerDownloadsFirstThenTheShippedFiles) {
    Folders f;
    const QString type = machine();
    for (const char* name :
         {"m1-1.0.bin", "m1-1.0_en_US.intro", "m1-1.1.bin", "m1-1.1_en_US.intro",
          "m1-1.1_de_DE.intro", "m1-1.5.bin", "m1-1.5.txt", "m1-1.6.BIN", "m1-1.6_en_US.intro"})
        f.write("shipped/" + type + "/" + name, "x");
    f.write("shipped/Another Printer/m1-9.bin", "x");
    f.write("shipped/Another Printer/m1-9_en_US.intro", "x");
    for (const char* name :
         {"m1-0.9.bin", "m1-0.9_en_US.intro", "m1-2.0.bin", "m1-2.0_en_US.intro", "m1-1.10.bin",
          "m1-1.10_en_US.intro", "m1-3.0.bin", "m1-1.20.bin", "m1-1.20_de_DE.intro"})
        f.write("downloads/" + type + "/" + name, "x");
    auto mgr = start(config(f, QString()));
    // Without an address nothing is fetched and the thread ends at once.
    ASSERT_TRUE(mgr->wait(10000));

    QList<FirmwareFile> list{FirmwareFile{}};
    mgr->firmwareList(type, list);
    QStringList got;
    for (const FirmwareFile& file : list) {
        EXPECT_EQ(file.machineType, type);
        got << QDir(f.dir.path()).relativeFilePath(file.firmwarePath) + " " +
                   QFileInfo(file.introPath).fileName();
    }
    const QString d = "downloads/" + type + "/";
    const QString s = "shipped/" + type + "/";
    EXPECT_EQ(got, (QStringList{
                       d + "m1-2.0.bin m1-2.0_en_US.intro", d + "m1-1.20.bin m1-1.20_de_DE.intro",
                       d + "m1-1.10.bin m1-1.10_en_US.intro", s + "m1-1.0.bin m1-1.0_en_US.intro",
                       s + "m1-1.1.bin m1-1.1_de_DE.intro"}));
    // A type without files lists nothing.
    mgr->firmwareList(QStringLiteral("Unknown Printer"), list);
    EXPECT_TRUE(list.isEmpty());
}

// One round against the stand-in per case: what the document names, what is saved, and
// whether the download is announced.
TEST_F(FirmwareMgrTest, DownloadsOnlyWhatTheDocumentRightlyNames) {
    UpdateServer server;
    ASSERT_FALSE(server.base().isEmpty());
    const QString type = machine();
    const QByteArray image = "firmware image \x01\x02\x03";
    const QByteArray intro = kMarker + "Fixes the fan.\nFaster homing.\n";
    server.write("fw/m1-1.3.bin", image);
    server.write("fw/m1-1.10.bin", image);
    server.write("fw/m1-1.3_en_US.intro", intro);
    server.write("fw/m1-1.3_de_DE.intro", kMarker + "Behebt den L\xc3\xbc"
                                                    "fter.\n");
    server.write("fw/plain.intro", "no marker\n");
    server.write("fw/.hidden.bin", image);
    server.write("evil.bin", image);
    server.write("fw/plant.bin", kMarker + "planted\n");
    server.write("fw/plant.txt", kMarker + "planted\n");
    const QByteArray large(5000, 'L');
    server.write("fw/m1-1.4.bin", large);
    const QString bin = "{base}/fw/m1-1.3.bin";
    const QString intros = "{base}/fw/m1-1.3_en_US.intro,{base}/fw/m1-1.3_de_DE.intro";
    const QByteArray good = sha1(image);
    const QString saved = type + "/m1-1.3.bin";
    const QStringList savedAll = {type + "/m1-1.3.bin", type + "/m1-1.3_de_DE.intro",
                                  type + "/m1-1.3_en_US.intro"};

    const struct {
        const char* what;
        QByteArray document;
        QStringList shipped;    // base names of shipped files
        QStringList downloaded; // expected under the download folder, sorted
        qint64 maxBody = qint64(64) << 20;
    } cases[] = {
        {"one good section", section(0, type, good, bin, intros), {}, savedAll},
        {"the second section is the machine's",
         section(0, "Another Printer", good, "{base}/fw/m1-1.10.bin", "{base}/fw/plain.intro") +
             section(1, type, good, bin, intros),
         {},
         savedAll},
        {"a section without sha1 ends the reading",
         section(0, "Another Printer", good, bin, intros) +
             section(1, type, QByteArray(), bin, intros) + section(2, type, good, bin, intros),
         {},
         {}},
        {"a section without introduction ends the reading",
         section(0, type, good, bin, QString()) + section(1, type, good, bin, intros),
         {},
         {}},
        {"another magic", section(0, type, good, bin, intros, "2.01"), {}, {}},
        {"machine type differs in case", section(0, type.toUpper(), good, bin, intros), {}, {}},
        {"newer than the shipped one", section(0, type, good, bin, intros), {"m1-1.2"}, savedAll},
        {"as old as the shipped one", section(0, type, good, bin, intros), {"m1-1.3"}, {}},
        {"1.10 sorts before 1.2 as text",
         section(0, type, good, "{base}/fw/m1-1.10.bin", intros),
         {"m1-1.2"},
         {}},
        {"upper-case digest", section(0, type, good.toUpper(), bin, intros), {}, savedAll},
        {"wrong digest saves nothing", section(0, type, sha1("other"), bin, intros), {}, {}},
        {"introduction without the marker",
         section(0, type, good, bin, "{base}/fw/plain.intro"),
         {},
         {}},
        {"missing introduction",
         section(0, type, good, bin, "{base}/fw/m1-1.3_en_US.intro,{base}/fw/none.intro"),
         {},
         {}},
        {"missing firmware", section(0, type, good, "{base}/fw/m1-9.bin", intros), {}, {}},
        {"a bad section does not stop the next",
         section(0, type, sha1("other"), "{base}/fw/m1-1.10.bin", intros) +
             section(1, type, good, bin, intros),
         {},
         savedAll},
        {"path of the address only",
         section(0, type, good, "/fw/m1-1.3.bin", intros),
         {},
         savedAll},
        {"encoded separator in the firmware name",
         section(0, type, good, "{base}/fw/..%2Fevil.bin", intros),
         {},
         {}},
        {"encoded backslash in the firmware name",
         section(0, type, good, "{base}/fw/..%5Cevil.bin", intros),
         {},
         {}},
        {"leading dot", section(0, type, good, "{base}/fw/.hidden.bin", intros), {}, {}},
        {"no file name", section(0, type, good, "{base}/fw/", intros), {}, {}},
        {"dot-dot introduction",
         section(0, type, good, bin, "{base}/fw/m1-1.3_en_US.intro,{base}/fw/%2E%2E"),
         {},
         {}},
        {"another scheme", section(0, type, good, "file:///etc/hostname", intros), {}, {}},
        {"introduction named as firmware",
         section(0, type, good, bin, "{base}/fw/m1-1.3_en_US.intro,{base}/fw/plant.bin"),
         {},
         {}},
        {"introduction with another suffix",
         section(0, type, good, bin, "{base}/fw/m1-1.3_en_US.intro,{base}/fw/plant.txt"),
         {},
         {}},
        {"body over the limit",
         section(0, type, sha1(large), "{base}/fw/m1-1.4.bin", intros),
         {},
         {},
         1000},
    };
    for (const auto& c : cases) {
        Folders f;
        for (const QString& base : c.shipped) {
            f.write("shipped/" + type + "/" + base + ".bin", "shipped");
            f.write("shipped/" + type + "/" + base + "_en_US.intro", "shipped");
        }
        server.write("firmwareInfo", c.document);
        signals_ = 0;
        FirmwareMgr::Config cfg = config(f, server.base());
        cfg.maxBodyBytes = c.maxBody;
        auto mgr = start(cfg);
        ASSERT_TRUE(waitRound(*mgr)) << c.what;
        EXPECT_EQ(mgr->rounds(), 1) << c.what;
        QStringList files = f.files().filter(QRegularExpression("^downloads/"));
        files.replaceInStrings(QRegularExpression("^downloads/"), QString());
        EXPECT_EQ(files, c.downloaded) << c.what;
        EXPECT_EQ(signals_.load(), c.downloaded.isEmpty() ? 0 : 1) << c.what;
        // Nothing anywhere else: no temporary file left, nothing beside the folders.
        for (const QString& file : f.files()) {
            EXPECT_TRUE(file.startsWith("downloads/" + type + "/") || file.startsWith("shipped/"))
                << c.what << ": " << file.toStdString();
        }
        if (!c.downloaded.isEmpty()) {
            EXPECT_EQ(readFile(f.typeFolder() + "/m1-1.3.bin"), image) << c.what;
            EXPECT_EQ(readFile(f.typeFolder() + "/m1-1.3_en_US.intro"),
                      "Fixes the fan.\nFaster homing.\n")
                << c.what;
        }
    }
}

// A firmware file already downloaded is not fetched again, nor its texts, and not announced.
TEST_F(FirmwareMgrTest, SkipsAFileAlreadyDownloaded) {
    UpdateServer server;
    const QByteArray image = "image";
    publishOneImage(server, image);
    Folders f;
    f.write("downloads/" + machine() + "/m1-1.3.bin", "old");
    auto mgr = start(config(f, server.base()));
    ASSERT_TRUE(waitRound(*mgr));
    EXPECT_EQ(server.requests(), QStringList{kInfo});
    EXPECT_EQ(signals_.load(), 0);
    EXPECT_EQ(readFile(f.typeFolder() + "/m1-1.3.bin"), "old");
}

// A fetch that stalls fails after its time limit (silence, or the whole fetch taking too
// long), and the semaphore is free again afterwards.
TEST_F(FirmwareMgrTest, AStalledFetchGivesUpAndFreesTheSemaphore) {
    const QByteArray image(100000, 'f');
    const struct {
        const char* what;
        const char* mode;
        int idleMs;
        int fetchMs;
    } cases[] = {
        {"silent after half the body", "--stall", 300, 20000},
        {"sends nothing", "--stall-silent", 300, 20000},
        {"whole fetch too long", "--stall", 20000, 500},
    };
    for (const auto& c : cases) {
        UpdateServer server({c.mode, "/fw/m1-1.3.bin"});
        publishOneImage(server, image);
        Folders f;
        FirmwareMgr::Config cfg = config(f, server.base());
        cfg.idleTimeoutMs = c.idleMs;
        cfg.fetchTimeoutMs = c.fetchMs;
        signals_ = 0;
        // Opened first, so that this handle owns the semaphore and it outlives the manager's.
        QSystemSemaphore semaphore(semaphoreKey(), 1, QSystemSemaphore::Open);
        auto mgr = start(cfg);
        ASSERT_TRUE(waitRound(*mgr, 1)) << c.what;
        EXPECT_EQ(mgr->rounds(), 1) << c.what;
        EXPECT_EQ(server.count("/fw/m1-1.3.bin"), 1) << c.what;
        EXPECT_EQ(signals_.load(), 0) << c.what;
        EXPECT_FALSE(QFileInfo::exists(f.typeFolder() + "/m1-1.3.bin")) << c.what;

        // Another holder gets the semaphore at once; should it not, it is freed for it.
        std::atomic<bool> got{false};
        std::thread taker([&] { got = semaphore.acquire(); });
        const bool free = waitFor([&] { return got.load(); });
        EXPECT_TRUE(free) << c.what << ": the semaphore is still held";
        if (!free)
            semaphore.release();
        taker.join();
        semaphore.release();
    }
}

// A stalled document ends the thread after the time limit.
TEST_F(FirmwareMgrTest, AStalledDocumentEndsTheThread) {
    UpdateServer server({"--stall-silent", kInfo});
    server.write("firmwareInfo", "[general0]\n");
    Folders f;
    FirmwareMgr::Config cfg = config(f, server.base());
    cfg.idleTimeoutMs = 300;
    auto mgr = start(cfg);
    ASSERT_TRUE(mgr->wait(10000));
    EXPECT_EQ(mgr->rounds(), 0);
}

// Downloads wait while another process holds the semaphore; two managers at once fetch each
// file once between them.
TEST_F(FirmwareMgrTest, DownloadsAreSerialisedBySemaphore) {
    const QByteArray image = "serial image";
    UpdateServer server({"--delay", "/fw/m1-1.3.bin=600"});
    publishOneImage(server, image);
    Folders f;
    {
        QSystemSemaphore other(semaphoreKey(), 1, QSystemSemaphore::Open);
        ASSERT_TRUE(other.acquire());
        auto mgr = start(config(f, server.base()));
        ASSERT_TRUE(waitFor([&] { return server.count(kInfo) == 1; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_EQ(server.requests(), QStringList{kInfo});
        EXPECT_EQ(mgr->rounds(), 0);
        other.release();
        ASSERT_TRUE(waitRound(*mgr));
        EXPECT_EQ(signals_.load(), 1);
        EXPECT_EQ(readFile(f.typeFolder() + "/m1-1.3.bin"), image);
    }

    Folders shared;
    server.clearRequests();
    signals_ = 0;
    auto first = start(config(shared, server.base()));
    auto second = start(config(shared, server.base()));
    ASSERT_TRUE(waitRound(*first));
    ASSERT_TRUE(waitRound(*second));
    EXPECT_EQ(server.count(kInfo), 2);
    EXPECT_EQ(server.count("/fw/m1-1.3.bin"), 1);
    EXPECT_EQ(server.count("/fw/m1-1.3_en_US.intro"), 1);
    EXPECT_EQ(signals_.load(), 1);
}

// The slot's machine type is the one used; a change during a round starts another round;
// after a failed document nothing more is fetched.
TEST_F(FirmwareMgrTest, FetchesAgainForTheSignalledMachineType) {
    const QByteArray image = "typed image";
    UpdateServer server({"--delay", "/fw/m1-1.3.bin=500"});
    publishOneImage(server, image);
    Folders f;
    FirmwareMgr::Config cfg = config(f, server.base());
    cfg.machineType = 7; // no such row: nothing to download
    auto mgr = start(cfg);
    ASSERT_TRUE(waitRound(*mgr, 1));
    EXPECT_EQ(server.requests(), QStringList{kInfo});

    mgr->onChangeMachineType(0);
    // While the firmware arrives slowly, another change comes; it is answered by a new round.
    ASSERT_TRUE(waitFor([&] { return server.count("/fw/m1-1.3.bin") == 1; }));
    mgr->onChangeMachineType(0);
    ASSERT_TRUE(waitRound(*mgr, 3));
    EXPECT_EQ(signals_.load(), 1);
    EXPECT_EQ(server.count(kInfo), 3);
    EXPECT_EQ(server.count("/fw/m1-1.3.bin"), 1);
    EXPECT_FALSE(mgr->isFinished());

    // A document that is gone ends the thread; later changes fetch nothing.
    server.remove("firmwareInfo");
    mgr->onChangeMachineType(0);
    ASSERT_TRUE(mgr->wait(10000));
    EXPECT_EQ(mgr->rounds(), 3);
    mgr->onChangeMachineType(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(server.count(kInfo), 4);
}

} // namespace
