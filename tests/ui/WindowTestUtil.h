#pragma once

// The main window for the window tests: one per process (its view starts the job thread, which
// happens once), shown, with helpers to reset it, load through it and find its actions.

#include "../appcore/SceneTestUtil.h"
#include "GlTestContext.h"
#include "Screenshots.h"
#include "WaitLimits.h"
#include "appcore/MessageCatalog.h"
#include "ui/kit/UiImages.h"
#include "ui/main/LoadDlgMgr.h"
#include "ui/main/MainWindow.h"

#include <QGLWidget>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace windowtest {

using scenetest::processUntil;

// The process's one window (its view starts the job thread, which happens once).
inline MainWindow& window() {
    static MainWindow* w = [] {
        useTemporaryHome();
        ensureTestApplication();
        initUiImages();
        auto* made = new MainWindow;
        made->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(made, kStuckMs));
        return made;
    }();
    return *w;
}

// The window over an empty, unchanged project in model editing.
inline MainWindow& freshWindow() {
    MainWindow& w = window();
    if (!w.isVisible()) {
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w, kStuckMs));
    }
    w.view()->glWidget()->makeCurrent();
    UiStateMgr::instance()->setUiMode(UiStateMgr::ModelEdit, nullptr);
    GraphMgr::instance()->newProj();
    return w;
}

// Loads a model file through the window's own loading path and waits until it is placed.
inline graph::MeshId* load(const std::string& path) {
    graph::MeshId* loaded = nullptr;
    QObject receiver;
    QObject::connect(GraphMgr::instance(), &GraphMgr::modelLoaded, &receiver,
                     [&](graph::MeshId* id) { loaded = id; });
    LoadDlgMgr::instance()->loadFile(QString::fromStdString(path));
    EXPECT_TRUE(processUntil([&] { return loaded != nullptr && !TaskMgr::instance()->isBusy(); }));
    QCoreApplication::processEvents();
    return loaded;
}

// A menu bar action by its catalog text, searched through every menu.
inline QAction* action(MainWindow& w, MsgId text) {
    std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->text() == MessageCatalog::text(text))
                return a;
            if (a->menu())
                if (QAction* inner = find(a->menu()->actions()))
                    return inner;
        }
        return static_cast<QAction*>(nullptr);
    };
    return find(w.menuBar()->actions());
}

// What the X server shows of widget's window, kept in the build's screenshots folder where a
// person can look at it as name.png.
inline QImage keepShot(QWidget* widget, const QString& name) {
    QTest::qWait(100);
    const QImage image =
        QGuiApplication::primaryScreen()->grabWindow(widget->window()->winId()).toImage();
    keepScreenshot(image, name);
    return image;
}

} // namespace windowtest
