// The firmware dialog: the firmware list of the machine type, the notes shown as plain text,
// the refusals to open, and a whole upload through the job's own USB connection to the
// emulated printer.

#include "MessageBoxAnswerer.h"
#include "PrinterTestUtil.h"
#include "QtPrinters.h"
#include "ViewTestUtil.h"
#include "WaitLimits.h"

#include "appcore/AppPaths.h"
#include "appcore/BuiltinTables.h"
#include "appcore/FirmwareMgr.h"
#include "appcore/MessageCatalog.h"
#include "appcore/TaskFirmware.h"
#include "ui/printer/FirmwareDlg.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

namespace {

QString machine() {
    return BuiltinTables::machineTypes()[0].name;
}

// Every box as "title: text".
QStringList shown(const std::vector<BoxSeen>& boxes) {
    QStringList out;
    for (const BoxSeen& box : boxes)
        out << box.title + ": " + box.text;
    return out;
}

QString box(MsgId title, MsgId text) {
    return MessageCatalog::text(title) + ": " + MessageCatalog::text(text);
}

QStringList items(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QLabel* notesLabel(const FirmwareDlg& dlg) {
    return qobject_cast<QLabel*>(dlg.notesArea()->widget());
}

// The notes label's text; empty as well when the area holds none.
QString notesHtml(const FirmwareDlg& dlg) {
    const QLabel* label = notesLabel(dlg);
    return label ? label->text() : QString();
}

// What the notes show a reader: the label's rich text laid out, line breaks as "\n".
QString renderedNotes(const FirmwareDlg& dlg) {
    QTextDocument doc;
    doc.setHtml(notesHtml(dlg));
    return doc.toPlainText();
}

// Runs dlg.exec(); once the dialog shows, act runs (from its event loop). Tells in opened
// whether it showed.
int execWith(FirmwareDlg& dlg, const std::function<void()>& act, bool* opened = nullptr) {
    bool ran = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ran || !dlg.isVisible())
            return;
        ran = true;
        act();
    });
    poll.start(5);
    const int result = dlg.exec();
    if (opened)
        *opened = ran;
    return result;
}

// Firmware files in the download folder of the first machine type, where FirmwareMgr looks
// at every listing; the folder is emptied after each test. The job thread runs (the process's
// view starts it).
class FirmwareDlgTest : public testing::Test {
protected:
    void SetUp() override {
        viewtest::window();
        // The manager, made by the first dialog, must fetch nothing in the tests.
        qunsetenv(FirmwareMgr::kBaseUrlVariable);
        folder_ = AppPaths::path(DownloadFirmwareDir) + "/" + machine();
        ASSERT_TRUE(QDir().mkpath(folder_));
    }
    void TearDown() override {
        // An empty name would be the working folder.
        if (!folder_.isEmpty())
            QDir(folder_).removeRecursively();
        EXPECT_FALSE(TaskMgr::instance()->isBusy());
    }

    // Writes base.bin and its English introduction.
    void addFirmware(const QString& base, const QByteArray& image, const QByteArray& notes) {
        write(base + ".bin", image);
        write(base + "_en_US.intro", notes);
    }
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(folder_ + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QString path(const QString& name) const { return folder_ + "/" + name; }

    QString folder_;
};

// The machine types in table order; the firmware files of the type, newest first, by their
// whole names without the last suffix.
TEST_F(FirmwareDlgTest, ListsTheMachineTypesFirmwareByBaseName) {
    addFirmware("fw-1.2", "a", "older");
    addFirmware("fw-1.3.rc1", "b", "newer");
    write("fw-1.4.bin", "no introduction, not listed");
    FirmwareDlg dlg;
    QStringList types;
    for (const MachineType& type : BuiltinTables::machineTypes())
        types << type.name;
    EXPECT_EQ(items(dlg.machineTypeBox()), types);
    EXPECT_EQ(items(dlg.firmwareBox()), QStringList({"fw-1.3.rc1", "fw-1.2"}));
    EXPECT_EQ(dlg.firmwareBox()->currentIndex(), 0);
    EXPECT_EQ(renderedNotes(dlg), "newer");
    dlg.firmwareBox()->setCurrentIndex(1);
    EXPECT_EQ(renderedNotes(dlg), "older");
    // An introduction gone since the listing leaves the notes empty.
    QFile::remove(path("fw-1.3.rc1_en_US.intro"));
    dlg.firmwareBox()->setCurrentIndex(0);
    EXPECT_EQ(notesHtml(dlg), "");
}

// The introduction is the service's text, shown as plain text whatever it holds: markup is
// escaped, line feeds become line breaks, and a huge file is cut after a fixed number of
// bytes (never inside a character) and marked with an ellipsis.
TEST_F(FirmwareDlgTest, ShowsTheNotesAsPlainTextCutToALimit) {
    const int limit = FirmwareDlg::kNotesLimit;
    const QString ellipsis = QString(QChar(0x2026));
    const QByteArray line = QByteArray("release notes ").repeated(8) + "\n";
    const QByteArray lines = line.repeated((1 << 20) / line.size());
    const QByteArray face = "\xF0\x9F\x98\x80"; // four bytes in UTF-8
    // A text of which the limit falls the given number of bytes into a character.
    auto split = [&](int into, const QByteArray& character, QByteArray* bytes) {
        const int lead = (limit - into) % character.size();
        *bytes = QByteArray(lead, 'a') + character.repeated(limit / character.size() + 4);
        return QString(lead, 'a') +
               QString::fromUtf8(character).repeated((limit - lead) / character.size());
    };
    struct Case {
        const char* what;
        QByteArray bytes;
        QString rendered;
        QString html;       // empty: not compared
        bool shown = false; // the area's layout is checked on the shown dialog
    };
    std::vector<Case> cases = {
        {"three lines", "Fixes the fan.\nFaster homing \xE2\x80\x94 \xE9\x80\x9F.\nNew menu.",
         QString::fromUtf8("Fixes the fan.\nFaster homing \xE2\x80\x94 \xE9\x80\x9F.\nNew menu."),
         QString::fromUtf8("<p style='line-height:18px'>Fixes the fan.<br/>Faster homing "
                           "\xE2\x80\x94 \xE9\x80\x9F.<br/>New menu.</p>"),
         true},
        {"markup and script",
         "<b>bold</b> & <img src=\"file:///etc/passwd\">\n<script>alert(1)</script>"
         "<a href=\"http://127.0.0.1/\">link</a>",
         "<b>bold</b> & <img src=\"file:///etc/passwd\">\n<script>alert(1)</script>"
         "<a href=\"http://127.0.0.1/\">link</a>",
         "<p style='line-height:18px'>&lt;b&gt;bold&lt;/b&gt; &amp; &lt;img "
         "src=&quot;file:///etc/passwd&quot;&gt;<br/>&lt;script&gt;alert(1)&lt;/script&gt;"
         "&lt;a href=&quot;http://127.0.0.1/&quot;&gt;link&lt;/a&gt;</p>"},
        {"exactly the limit", QByteArray(limit, 'z'), QString(limit, 'z'), ""},
        {"a megabyte of lines", lines, QString::fromLatin1(lines.left(limit)) + ellipsis, "", true},
    };
    for (int into = 1; into <= 3; ++into) {
        Case c{"limit inside a four-byte character", {}, {}, ""};
        c.rendered = split(into, face, &c.bytes) + ellipsis;
        cases.push_back(c);
    }
    Case accented{"limit inside a two-byte character", {}, {}, ""};
    accented.rendered = split(1, "\xC3\xA9", &accented.bytes) + ellipsis;
    cases.push_back(accented);

    for (const Case& c : cases) {
        addFirmware("fw", "image", c.bytes);
        FirmwareDlg dlg;
        QLabel* label = notesLabel(dlg);
        ASSERT_NE(label, nullptr) << c.what;
        const QString rendered = renderedNotes(dlg);
        EXPECT_EQ(rendered.size(), c.rendered.size()) << c.what;
        EXPECT_TRUE(rendered == c.rendered) << c.what;
        EXPECT_FALSE(rendered.contains(QChar::ReplacementCharacter)) << c.what;
        if (!c.html.isEmpty()) {
            EXPECT_EQ(label->text(), c.html) << c.what;
        }
        EXPECT_TRUE(label->styleSheet().contains("background-color:silver")) << c.what;
        if (!c.shown)
            continue;
        // As wide as the area, scrolling when the text is longer.
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg, kStuckMs)) << c.what;
        const QWidget* viewport = dlg.notesArea()->viewport();
        EXPECT_EQ(label->width(), viewport->width()) << c.what;
        EXPECT_GE(label->height(), viewport->height()) << c.what;
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << c.what;
        EXPECT_FALSE(dlg.notesArea()->horizontalScrollBar()->isVisible()) << c.what;
        dlg.hide();
    }
}

// Without firmware for the machine type: an empty list, empty notes, and Ok only warns.
TEST_F(FirmwareDlgTest, WithoutFirmwareOkWarnsAndStaysOpen) {
    FirmwareDlg dlg;
    EXPECT_EQ(dlg.firmwareBox()->count(), 0);
    EXPECT_EQ(notesHtml(dlg), "");
    bool stayed = false;
    int result = -1;
    const std::vector<BoxSeen> boxes = answerBoxes([&] {
        result = execWith(dlg, [&] {
            dlg.okButton()->click();
            stayed = dlg.isVisible();
            dlg.cancelButton()->click();
        });
    });
    EXPECT_EQ(shown(boxes), QStringList({box(22, 242)}));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(TaskMgr::instance()->isBusy());
}

// A running job keeps the dialog shut; a connected printer is let go only when the user
// agrees, and the dialog opens only then.
TEST_F(FirmwareDlgTest, OpensOnlyWithoutAJobAndWithoutAConnection) {
    addFirmware("fw", "image", "notes");
    FirmwareDlg dlg;
    bool opened = true;
    {
        // Queued, after the dialog's own connection: once it has seen the end of the job, so
        // has the dialog, which must not touch the job after it has gone.
        TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
        Blocker blocker;
        blocker.post();
        const std::vector<BoxSeen> boxes = answerBoxes([&] {
            const int result = execWith(
                dlg, [&] { dlg.reject(); }, &opened);
            EXPECT_EQ(result, QDialog::Rejected);
            blocker.release();
            EXPECT_TRUE(log.waitForStops(1));
        });
        EXPECT_EQ(shown(boxes), QStringList({box(10, 257)}));
        EXPECT_FALSE(opened);
    }
    EmulatedPrinter printer;
    const struct {
        QMessageBox::StandardButton answer;
        bool opens;
    } cases[] = {{QMessageBox::Cancel, false}, {QMessageBox::Ok, true}};
    for (const auto& c : cases) {
        const std::vector<BoxSeen> boxes = answerBoxes(
            [&] {
                execWith(
                    dlg, [&] { dlg.cancelButton()->click(); }, &opened);
            },
            {c.answer});
        EXPECT_EQ(shown(boxes), QStringList({box(10, 229)})) << c.answer;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok | QMessageBox::Cancel) << c.answer;
        EXPECT_EQ(opened, c.opens) << c.answer;
        EXPECT_EQ(ComMgr::instance()->isConnected(), !c.opens) << c.answer;
    }
}

// The chosen file goes to the emulated printer over the job's own USB connection (a
// connected printer is let go first); the uploaded box follows only a successful upload.
TEST_F(FirmwareDlgTest, UploadsTheChosenFileOverUsb) {
    const QByteArray image = QByteArray(30000, '\x5a') + "end of image";
    const QString asked = box(10, 231);
    const QString uploaded = box(10, 235);
    const struct {
        const char* what;
        bool connected;
        bool cardFull;
        std::vector<QMessageBox::StandardButton> answers;
        QStringList boxes;
        bool posted;
        bool flashed;
    } cases[] = {
        {"question cancelled", false, false, {QMessageBox::Cancel}, {asked}, false, false},
        {"idle printer", false, false, {QMessageBox::Ok}, {asked, uploaded}, true, true},
        {"connected printer",
         true,
         false,
         {QMessageBox::Ok},
         {box(10, 229), asked, uploaded},
         true,
         true},
        // The status bar tells the job's failure.
        {"full card", false, true, {QMessageBox::Ok}, {asked, box(8, 258)}, true, false},
    };
    for (const auto& c : cases) {
        EmulatedPrinter printer(c.connected);
        if (c.cardFull)
            printer.printer.setCardCapacity(100);
        addFirmware("fw-older", "older image", "older");
        addFirmware("fw-target", image, "target");
        FirmwareDlg dlg;
        // Queued after the dialog's own connection: when it has seen the end of the job, the
        // dialog has shown its box.
        TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
        bool stayed = false;
        int result = -1;
        const std::vector<BoxSeen> boxes = answerBoxes(
            [&] {
                result = execWith(dlg, [&] {
                    dlg.firmwareBox()->setCurrentIndex(dlg.firmwareBox()->findText("fw-target"));
                    dlg.okButton()->click();
                    stayed = dlg.isVisible();
                    if (stayed)
                        dlg.cancelButton()->click();
                });
                if (c.posted) {
                    EXPECT_TRUE(log.waitForStops(1)) << c.what;
                }
            },
            c.answers);
        EXPECT_EQ(shown(boxes), c.boxes) << c.what;
        EXPECT_EQ(result, c.posted ? QDialog::Accepted : QDialog::Rejected) << c.what;
        EXPECT_EQ(stayed, !c.posted) << c.what;
        EXPECT_EQ(startedJobs(log).size(), c.posted ? 1u : 0u) << c.what;
        if (c.posted) {
            TaskFirmware* job = FirmwareDlg::firmwareTask();
            EXPECT_EQ(startedJobs(log)[0], job) << c.what;
            EXPECT_EQ(job->machineName(), machine()) << c.what;
            EXPECT_EQ(job->file(), path("fw-target.bin")) << c.what;
        }
        std::string onCard;
        EXPECT_EQ(printer.printer.cardFile("0:/sys/lumbrit.bin", &onCard), c.flashed) << c.what;
        EXPECT_EQ(printer.printer.model().flashes, c.flashed ? 1 : 0) << c.what;
        if (c.flashed) {
            EXPECT_TRUE(onCard == image.toStdString()) << c.what;
        }
        EXPECT_FALSE(ComMgr::instance()->isConnected()) << c.what;
        EXPECT_EQ(printer.usb.openHandles(), 0) << c.what;
    }
}

// The uploaded box is for the firmware job alone.
TEST_F(FirmwareDlgTest, OtherJobsFinishWithoutABox) {
    FirmwareDlg dlg;
    ScriptJob job;
    TaskSignalLog log(TaskMgr::instance(), Qt::QueuedConnection);
    const std::vector<BoxSeen> boxes = answerBoxes([&] {
        ASSERT_TRUE(TaskMgr::instance()->addTask(&job));
        ASSERT_TRUE(log.waitForStops(1));
    });
    EXPECT_EQ(job.runs(), 1);
    EXPECT_TRUE(boxes.empty());
}

// A download announced while the dialog is closed shows its box at once and is listed, with
// its notes, at the next opening.
TEST_F(FirmwareDlgTest, ADownloadIsAnnouncedAndListedWhileClosed) {
    addFirmware("fw-1.0", "old image", "old");
    FirmwareDlg dlg;
    ASSERT_EQ(items(dlg.firmwareBox()), QStringList({"fw-1.0"}));
    addFirmware("fw-1.1", "new image", "new");
    std::vector<BoxSeen> boxes = answerBoxes([&] {
        // From another thread, as the manager's own thread announces it.
        std::thread announcer([] { emit FirmwareMgr::instance()->firmwareDownloaded(); });
        announcer.join();
        EXPECT_TRUE(waitUntil([&] { return dlg.firmwareBox()->count() == 2; }));
    });
    EXPECT_EQ(shown(boxes), QStringList({box(10, 234)}));
    QStringList listed;
    QString notes;
    boxes = answerBoxes([&] {
        execWith(dlg, [&] {
            listed = items(dlg.firmwareBox());
            notes = renderedNotes(dlg);
            dlg.cancelButton()->click();
        });
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(listed, QStringList({"fw-1.1", "fw-1.0"}));
    EXPECT_EQ(notes, "new");
}

} // namespace
