#pragma once

// What the dialog tests share: the "general" settings kept across a test, a modal dialog
// handled once it shows, and screenshots kept for a person to look at.

#include "WaitLimits.h"
#include "appcore/AppSettings.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <cstdio>
#include <functional>

namespace dialogtest {

// Puts the "general" settings back, in memory and in the file, when the test ends.
class KeepGeneralSettings {
public:
    KeepGeneralSettings() : saved_(AppSettings::generalSettings()) {}
    ~KeepGeneralSettings() {
        AppSettings::generalSettings() = saved_;
        AppSettings::instance().saveGeneral();
    }

private:
    const GeneralSettings saved_;
};

// Runs open, which shows a modal dialog of type T, and hands the shown dialog once to act,
// which must close it. Returns whether it showed; one that does not close within the time
// is closed, so that the test fails instead of hanging.
template <typename T>
bool whileModal(const std::function<void()>& open, const std::function<void(T*)>& act,
                int deadlineMs = kStuckMs) {
    bool shown = false;
    QTimer poll;
    QDeadlineTimer deadline(deadlineMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!shown && dialog && dialog->isVisible()) {
            shown = true;
            act(dialog);
        } else if (deadline.hasExpired()) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QDialog*>(w) && w->isVisible())
                    w->close();
        }
    });
    poll.start(5);
    open();
    return shown;
}

} // namespace dialogtest
