#pragma once

// What the fit tests share: the language the process runs in, the check that a window cuts
// off no text (with its picture kept for a person to look at), and message boxes checked
// before they are answered.

#include "../../appcore/CatalogTestUtil.h"
#include "FitCheck.h"
#include "MessageBoxAnswerer.h"
#include "Screenshots.h"
#include "WaitLimits.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace fittest {

// The row of the language table this process runs in.
inline const QString& language() {
    static const QString row = catalogtest::testLanguage();
    return row;
}

// What the display shows of widget's window: the real pixels, also those that OpenGL drew.
inline QImage screenPicture(QWidget* widget) {
    QWidget* window = widget->window();
    window->repaint();
    return QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
}

// Waits until root's window is on screen at no less than its layout's minimum size. The
// display reports a new window's size back to Qt, and on a busy machine a report of Qt's
// default 100x30, made before the window was sized, once arrived after the window showed; the
// layout then squeezed every text. A window that never reaches its size is checked anyway and
// fails. A widget shown in a graphics scene (the overlay) is sized by the view that shows it.
inline void waitLaidOut(QWidget* root, const QString& name) {
    QWidget* window = root->window();
    QCoreApplication::processEvents();
    if (window->graphicsProxyWidget())
        return;
    const auto laidOut = [window] {
        const QSize least = window->minimumSizeHint().boundedTo(window->maximumSize());
        const QWindow* handle = window->windowHandle();
        return handle && handle->isExposed() &&
               (!least.isValid() ||
                (window->width() >= least.width() && window->height() >= least.height()));
    };
    if (laidOut())
        return;
    const QSize seen = window->size();
    QTest::qWaitFor(laidOut, kStuckMs);
    std::printf("%s: the window was at %dx%d, not yet laid out; then at %dx%d\n", qPrintable(name),
                seen.width(), seen.height(), window->width(), window->height());
}

// Expects that root, shown, cuts off none of its texts, and keeps picture (root as it paints
// itself when null) as fit-<language>-<name>.png.
inline void expectFits(QWidget* root, const QString& name, QImage picture = QImage()) {
    ASSERT_TRUE(root->isVisible()) << name.toStdString();
    waitLaidOut(root, name);
    if (picture.isNull())
        picture = root->grab().toImage();
    keepScreenshot(picture, QStringLiteral("fit-%1-%2").arg(language(), name));
    const std::vector<fit::Clipped> clipped = fit::clippedTexts(root);
    EXPECT_TRUE(clipped.empty()) << fit::describe(clipped, name, language()).toStdString();
}

// Expects the same of the overlay over the window's 3D view, pictured as the display shows it.
inline void expectOverlayFits(MainWindow& window, const QString& name) {
    QCoreApplication::processEvents();
    window.view()->viewport()->repaint();
    expectFits(window.overlay(), name, screenPicture(&window));
}

// Pops menu up at where and waits until the display shows it. On a busy machine a popup may
// close again before the display shows it (a focus change reported late); it is then popped up
// again, so that the wait is for the menu on screen, not for one try.
inline bool popupShown(QMenu* menu, const QPoint& where) {
    QDeadlineTimer deadline(kStuckMs);
    menu->popup(where);
    while (!QTest::qWaitForWindowExposed(menu, 50)) {
        if (deadline.hasExpired())
            return false;
        if (!menu->isVisible()) {
            std::printf("menu \"%s\" closed before it was shown: popped up again\n",
                        qPrintable(menu->title()));
            menu->popup(where);
        }
    }
    return true;
}

// Runs show; every message box that opens meanwhile is checked as name-<n> (n counted from
// 1) and answered with the next of answers (the last one repeats). Returns what the boxes
// showed.
inline std::vector<BoxSeen> answerChecked(const std::function<void()>& show, const QString& name,
                                          std::vector<QMessageBox::StandardButton> answers) {
    return answerBoxes(show, std::move(answers), kStuckMs, [&](QMessageBox* box, size_t n) {
        expectFits(box, QStringLiteral("%1-%2").arg(name).arg(n));
    });
}

} // namespace fittest
