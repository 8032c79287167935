#pragma once

// Answers the message boxes a piece of code shows, by pressing their real buttons, and
// tells what each box showed. A box still open after the deadline is closed, so a test that
// meets an unexpected box fails instead of hanging.

#include "WaitLimits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Runs show on this thread; every box that opens meanwhile is handed to look (with its
// number, counted from 1), when given, then answered with the next button of answers (the
// last one repeats). Returns the boxes in the order they opened.
inline std::vector<BoxSeen>
answerBoxes(const std::function<void()>& show,
            std::vector<QMessageBox::StandardButton> answers = {QMessageBox::Ok},
            int deadlineMs = kStuckMs, const std::function<void(QMessageBox*, size_t)>& look = {}) {
    std::vector<BoxSeen> seen;
    QTimer poll;
    QDeadlineTimer deadline(deadlineMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            seen.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
            if (look)
                look(box, seen.size());
            const size_t index = std::min(seen.size(), answers.size()) - 1;
            if (QAbstractButton* button = box->button(answers[index]))
                button->click();
            else
                box->close();
            return;
        }
        if (deadline.hasExpired()) {
            // Only dialogs: closing a main window would ask its own questions here.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QDialog*>(w))
                    w->close();
        }
    });
    poll.start(5);
    show();
    return seen;
}
