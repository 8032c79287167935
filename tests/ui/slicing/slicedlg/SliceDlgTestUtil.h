#pragma once

// Drives the slicing dialog as a person does: opens it modally, presses Ok, answers the boxes
// and the save dialog that follow by their real buttons, and keeps the settings of the
// "slice" group as they were.

#include "../../ViewTestUtil.h"
#include "FileDialogAnswerer.h"
#include "appcore/AppSettings.h"
#include "appcore/MessageCatalog.h"
#include "appcore/PathUtil.h"
#include "appcore/TaskMgr.h"
#include "ui/slicing/SliceDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace slicetest {

// What one opening of the dialog showed.
struct Opening {
    bool shown = false;               // the dialog came up
    bool openAfterOk = false;         // it was still open after Ok had done its work
    bool saveEnabledAtOpen = false;   // Save Configuration as the dialog came up
    std::vector<DialogSeen> dialogs;  // the boxes and file dialogs that Ok led to
    std::vector<DialogSeen> refusals; // the boxes shown instead of the dialog
    QPointer<QMessageBox> lastRefusal;
};

// Runs open (the dialog's exec when empty) as the window does; once the dialog is up, atOpen runs,
// then Ok is clicked with the script answering what follows. A dialog still open afterwards is
// closed with Cancel. A box shown instead of the dialog is recorded and answered with Ok.
inline Opening openAndOk(SliceDlg& dlg, std::vector<DialogAnswer> script,
                         const std::function<void()>& atOpen = {},
                         const std::function<void()>& open = {}) {
    Opening o;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (box->isVisible() && box != o.lastRefusal) {
                o.refusals.push_back(dialoganswer::describe(box));
                o.lastRefusal = box;
                dialoganswer::press(box->button(QMessageBox::Ok));
            }
            return;
        }
        if (!dlg.isVisible())
            return;
        o.shown = true;
        poll.stop();
        o.saveEnabledAtOpen = dlg.saveButton()->isEnabled();
        if (atOpen)
            atOpen();
        o.dialogs = answerDialogs([&] { QTest::mouseClick(dlg.okButton(), Qt::LeftButton); },
                                  script, kStuckMs, &dlg);
        o.openAfterOk = dlg.isVisible();
        if (o.openAfterOk)
            dlg.cancelButton()->click();
    });
    poll.start(5);
    if (open)
        open();
    else
        dlg.exec();
    return o;
}

// An empty scene in model editing with the view's context current (the thumbnail is drawn in
// it).
inline GraphMgr* freshScene() {
    viewtest::window().view->glWidget()->makeCurrent();
    UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
    GraphMgr::instance()->newProj();
    return GraphMgr::instance();
}

// A fresh scene holding one model made of boxes (x0 y0 z0 x1 y1 z1 each), written into dir.
inline graph::MeshId* sceneWith(const TestDir& dir, const std::vector<std::vector<float>>& boxes) {
    GraphMgr* graph = freshScene();
    return scenetest::loadNow(graph, dir.write("model.stl", scenetest::boxesStl(boxes)));
}

// Keeps the settings of the "slice" group and restores them, saved, at the end of a test.
class SliceSettingsGuard {
public:
    SliceSettingsGuard() : kept_(AppSettings::instance().slice) {}
    ~SliceSettingsGuard() {
        AppSettings::instance().slice = kept_;
        AppSettings::instance().saveSlice();
    }

private:
    SliceSettings kept_;
};

// Sets the two choices under "I want to" and the engine as the settings hold them.
inline void storeChoices(bool preview, bool print, int engine = 0) {
    SliceSettings& s = AppSettings::instance().slice;
    s.previewAfterSlice = preview;
    s.printAfterSlice = print;
    s.engine = engine;
    AppSettings::instance().saveSlice();
}

} // namespace slicetest
