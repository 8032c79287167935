// The road from a model to a print, as a person drives it in the real window under Xvfb:
// loads a model, generates its supports in support editing, opens the slicing dialog through
// the overlay's Print button and through Print > Print, and slices with each of the three
// programs into a printer file with Preview and Print When Slice Done on; the preview then
// shows the file's layers, and the emulated printer receives exactly the file's bytes, then
// the print starts. Screenshots of the dialog and of the preview go to the build folder.

#include "FileDialogAnswerer.h"
#include "MessageBoxAnswerer.h"
#include "PrinterTestUtil.h"
#include "WindowTestUtil.h"
#include "appcore/AppPaths.h"
#include "slicedlg/SliceDlgTestUtil.h"
#include "ui/kit/ImgPushBtn.h"
#include "ui/overlay/GinfoDlg.h"
#include "ui/overlay/GlayerWgt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>

namespace {

using namespace windowtest;

QString text(MsgId id) {
    return MessageCatalog::text(id);
}

QCheckBox* checkBox(QWidget* parent, MsgId label) {
    for (QCheckBox* box : parent->findChildren<QCheckBox*>())
        if (box->text() == text(label))
            return box;
    ADD_FAILURE() << "no check box " << text(label).toStdString();
    return nullptr;
}

// Sets a check box by clicking it, as a person does.
void setChecked(QCheckBox* box, bool on) {
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEnabled()) << box->text().toStdString();
    if (box->isChecked() != on)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_EQ(box->isChecked(), on) << box->text().toStdString();
}

// Picks the program by its name in the engine combo, with the keyboard.
void chooseEngine(QWidget* parent, const QString& name) {
    QComboBox* engines = nullptr;
    for (QComboBox* combo : parent->findChildren<QComboBox*>())
        if (combo->findText(QStringLiteral("rududoze")) >= 0)
            engines = combo;
    ASSERT_NE(engines, nullptr);
    engines->setFocus();
    while (engines->currentIndex() > 0)
        QTest::keyClick(engines, Qt::Key_Up);
    while (engines->currentText() != name && engines->currentIndex() < engines->count() - 1)
        QTest::keyClick(engines, Qt::Key_Down);
    ASSERT_EQ(engines->currentText(), name);
}

// Whether the printer received this line after the upload had ended.
bool startedAfterUpload(const EmulatedPrinter& emu, const std::string& start) {
    bool uploaded = false;
    for (const std::string& line : emu.sent()) {
        if (line.compare(0, 5, "~M29") == 0)
            uploaded = true;
        if (uploaded && line.compare(0, start.size(), start) == 0)
            return true;
    }
    return false;
}

TEST(SliceE2e, ModelSupportsSliceWithEachProgramPreviewAndPrint) {
    // The built program's folder holds the stand-in slicing programs.
    AppPaths::setProgramDir(QStringLiteral(ULM_BINARY_DIR "/bin"));
    useWidgetFileDialogs();
    MainWindow& w = freshWindow();
    w.resize(1000, 720);
    QElapsedTimer clock;
    clock.start();
    slicetest::SliceSettingsGuard settings;
    TestDir dir;

    // A plate on a post, whose underside needs supports.
    ASSERT_NE(load(dir.write("table.stl", scenetest::tableStl())), nullptr);
    GraphMgr* graph = GraphMgr::instance();
    ASSERT_EQ(graph->modelCount(), 1);
    answerBoxes([&] { action(w, 43)->trigger(); }, {QMessageBox::No});
    ASSERT_EQ(UiStateMgr::instance()->uiMode(), UiStateMgr::SupportEdit);
    const std::vector<BoxSeen> generated = answerBoxes([&] {
        QTest::mouseClick(w.overlay()->supportButton(), Qt::LeftButton);
        EXPECT_TRUE(processUntil(
            [&] { return graph->supportCount() > 0 && !TaskMgr::instance()->isBusy(); }, 60000));
        QTest::qWait(50);
    });
    ASSERT_GT(graph->supportCount(), 0);
    ASSERT_EQ(generated.size(), 1u);
    EXPECT_EQ(generated[0].text, text(256));
    // Leaving support editing offers to save the project; not now.
    const std::vector<BoxSeen> left = answerBoxes(
        [&] { QTest::mouseClick(w.overlay()->backButton(), Qt::LeftButton); }, {QMessageBox::No});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].text, text(248));
    ASSERT_EQ(UiStateMgr::instance()->uiMode(), UiStateMgr::ModelEdit);

    EmulatedPrinter emu(false);
    ASSERT_TRUE(connectTo(emu));
    SliceDlg* dlg = w.sliceDlg();
    const struct {
        QString engine;
        bool viaMenu;
    } runs[] = {{"Slic3r", false}, {"Skeinforge", true}, {"rududoze", false}};
    for (const auto& run : runs) {
        const std::string what = run.engine.toStdString();
        // The last print is over: the printer is ready for the next one.
        ASSERT_TRUE(emu.setState(emu::PrinterState::Ready, ComStatus::Ready)) << what;
        emu.clearWire();
        const QString out = QDir(QString::fromStdString(dir.path("")))
                                .filePath(QStringLiteral("table-%1.gx").arg(run.engine.toLower()));
        const auto open = [&] {
            if (run.viaMenu)
                action(w, 45)->trigger();
            else
                QTest::mouseClick(w.overlay()->printButton(), Qt::LeftButton);
        };
        const auto choose = [&] {
            chooseEngine(dlg, run.engine);
            setChecked(checkBox(dlg, 137), true);
            setChecked(checkBox(dlg, 138), true);
            QCheckBox* editable = checkBox(dlg, 156);
            ASSERT_NE(editable, nullptr);
            if (editable->isEnabled())
                setChecked(editable, true);
            EXPECT_TRUE(editable->isChecked()) << what;
            if (run.engine == "rududoze") {
                QTest::qWait(100);
                dlg->grab().save(QStringLiteral(ULM_BINARY_DIR "/screenshots/slice-dialog.png"));
            }
        };
        QDir().mkpath(QStringLiteral(ULM_BINARY_DIR "/screenshots"));
        const slicetest::Opening o =
            slicetest::openAndOk(*dlg, {DialogAnswer::save(out)}, choose, open);
        ASSERT_TRUE(o.shown) << what;
        EXPECT_FALSE(o.openAfterOk) << what;
        const std::vector<BoxSeen> boxes = answerBoxes([&] {
            EXPECT_TRUE(processUntil([&] {
                return !dlg->isPending() && !TaskMgr::instance()->isBusy();
            })) << what;
            QTest::qWait(50);
        });
        for (const BoxSeen& box : boxes)
            ADD_FAILURE() << what << ": " << box.title.toStdString() << ": "
                          << box.text.toStdString();

        // The preview shows the sliced file layer by layer.
        EXPECT_EQ(UiStateMgr::instance()->uiMode(), UiStateMgr::GcodePreview) << what;
        EXPECT_EQ(graph->projFileName(), out) << what;
        EXPECT_GT(graph->gcodeLayerCount(), 10) << what;
        EXPECT_TRUE(waitUntil([&] { return w.overlay()->gcodeInfo()->isVisible(); })) << what;
        EXPECT_TRUE(w.overlay()->layerWidget()->isVisible()) << what;
        keepShot(&w, QStringLiteral("slice-preview-%1").arg(run.engine.toLower()));

        {
            std::string card;
            EXPECT_TRUE(waitUntil([&] {
                return emu.printer.cardFile("0:/user/" + QFileInfo(out).fileName().toStdString(),
                                            &card);
            })) << what;
            EXPECT_TRUE(card == readBytes(out.toStdString())) << what;
            EXPECT_TRUE(
                startedAfterUpload(emu, "~M23 0:/user/" + QFileInfo(out).fileName().toStdString()))
                << what;
            // The printer runs the file: heating or printing it, or, a short file, done with it.
            const std::string file = "0:/user/" + QFileInfo(out).fileName().toStdString();
            EXPECT_TRUE(waitUntil([&] {
                bool runs = false;
                emu.printer.update([&](emu::PrinterModel& m) {
                    runs =
                        m.printFile == file && (m.state != emu::PrinterState::Ready ||
                                                (m.printTotal > 0 && m.printDone == m.printTotal));
                });
                return runs;
            })) << what;
        }

        // Back to the models for the next program.
        for (QPushButton* button : w.overlay()->gcodeInfo()->findChildren<QPushButton*>())
            if (button->text() == text(78))
                QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(UiStateMgr::instance()->uiMode(), UiStateMgr::ModelEdit) << what;
        ASSERT_EQ(graph->modelCount(), 1) << what;
    }
    EXPECT_TRUE(emu.printer.violations().empty());
    std::cout << "slicing road took " << clock.elapsed() << " ms" << std::endl;
}

} // namespace
