#pragma once

// Answers Qt's own file dialogs and the message boxes that a piece of code shows, in the
// order they come, by typing into the dialog's name field and pressing its real buttons.
// A dialog that the script does not expect, or one still open after the deadline, is closed
// and fails the test instead of hanging it.
//
// The static QFileDialog functions show Qt's widget dialog only when no native one is
// offered; call useWidgetFileDialogs() before the application object is made.

#include "WaitLimits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

inline void useWidgetFileDialogs() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

// What one dialog showed when it opened.
struct DialogSeen {
    enum Kind { Box, Open, Save };
    Kind kind = Box;
    QString title;
    // A box's text; a file dialog's name field (the proposed name).
    QString text;
    // A file dialog's folder and filters.
    QString directory;
    QStringList filters;
    QMessageBox::StandardButtons buttons;
};

inline std::ostream& operator<<(std::ostream& out, const DialogSeen& d) {
    static const char* kinds[] = {"box", "open dialog", "save dialog"};
    return out << kinds[d.kind] << " \"" << d.title.toStdString() << "\": \""
               << d.text.toStdString() << "\"";
}

// One scripted answer: a button of a message box, or a file dialog filled in and accepted or
// cancelled.
struct DialogAnswer {
    DialogSeen::Kind kind = DialogSeen::Box;
    QMessageBox::StandardButton button = QMessageBox::Ok;
    // The name typed into the file dialog; empty presses Cancel.
    QString file;
    // The filter chosen before typing, compared without surrounding blanks; empty keeps it.
    QString filter;
    // Runs when the dialog has opened, before it is answered.
    std::function<void()> before;

    static DialogAnswer box(QMessageBox::StandardButton button) {
        DialogAnswer a;
        a.button = button;
        return a;
    }
    static DialogAnswer open(const QString& file, const QString& filter = QString()) {
        DialogAnswer a;
        a.kind = DialogSeen::Open;
        a.file = file;
        a.filter = filter;
        return a;
    }
    static DialogAnswer save(const QString& file, const QString& filter = QString()) {
        DialogAnswer a = open(file, filter);
        a.kind = DialogSeen::Save;
        return a;
    }
    static DialogAnswer cancel(DialogSeen::Kind kind) { return save(QString()).as(kind); }

    DialogAnswer& as(DialogSeen::Kind k) {
        kind = k;
        return *this;
    }
    DialogAnswer& first(std::function<void()> f) {
        before = std::move(f);
        return *this;
    }
};

namespace dialoganswer {

inline void press(QAbstractButton* button) {
    // Queued, so that a dialog opened by the press (a confirmation) is answered by the next
    // poll instead of inside this one.
    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
}

inline DialogSeen describe(QWidget* w) {
    DialogSeen seen;
    seen.title = w->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        seen.text = box->text();
        seen.buttons = box->standardButtons();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
        seen.kind =
            dialog->acceptMode() == QFileDialog::AcceptSave ? DialogSeen::Save : DialogSeen::Open;
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            seen.text = name->text();
        seen.directory = dialog->directory().absolutePath();
        seen.filters = dialog->nameFilters();
    }
    return seen;
}

inline void dismiss(QWidget* w) {
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
    else
        w->close();
}

// Fills in and accepts or cancels a file dialog; false when it cannot (no such filter, the
// accept button disabled).
inline bool answerFileDialog(QFileDialog* dialog, const DialogAnswer& answer) {
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!buttons)
        return false;
    if (answer.file.isEmpty()) {
        QAbstractButton* cancel = buttons->button(QDialogButtonBox::Cancel);
        if (!cancel)
            return false;
        press(cancel);
        return true;
    }
    if (!answer.filter.isEmpty()) {
        const QStringList filters = dialog->nameFilters();
        auto it = std::find_if(filters.begin(), filters.end(), [&](const QString& f) {
            return f.trimmed() == answer.filter.trimmed();
        });
        if (it == filters.end())
            return false;
        dialog->selectNameFilter(*it);
    }
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        return false;
    name->setText(answer.file);
    QAbstractButton* accept =
        buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                        : QDialogButtonBox::Open);
    if (!accept || !accept->isEnabled())
        return false;
    press(accept);
    return true;
}

} // namespace dialoganswer

// Runs show on this thread and answers every file dialog and message box that opens
// meanwhile with the next answer of the script. A dialog of another kind than the next
// answer expects, one beyond the script, one that an answer did not close within 3 s,
// and answers left over at the end fail the test. Returns the dialogs in the order they
// opened. under, when given, is a modal dialog that stays open meanwhile and is never taken
// for one to answer.
inline std::vector<DialogSeen> answerDialogs(const std::function<void()>& show,
                                             std::vector<DialogAnswer> answers,
                                             int deadlineMs = kStuckMs, QWidget* under = nullptr) {
    std::vector<DialogSeen> seen;
    size_t next = 0;
    QPointer<QWidget> answered;
    QElapsedTimer sinceAnswer;
    QDeadlineTimer deadline(deadlineMs);
    bool expired = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == under)
            return;
        if (deadline.hasExpired()) {
            if (!expired)
                ADD_FAILURE() << "a dialog is still open after " << deadlineMs << " ms";
            expired = true;
            dialoganswer::dismiss(w);
            return;
        }
        if (w == answered) {
            if (sinceAnswer.elapsed() > kStuckMs) {
                ADD_FAILURE() << "the answer did not close " << seen.back();
                dialoganswer::dismiss(w);
            }
            return;
        }
        const bool known = qobject_cast<QMessageBox*>(w) || qobject_cast<QFileDialog*>(w);
        const DialogSeen now = dialoganswer::describe(w);
        if (!known || next >= answers.size() || answers[next].kind != now.kind) {
            seen.push_back(now);
            ADD_FAILURE() << "unexpected " << now;
            dialoganswer::dismiss(w);
            return;
        }
        const DialogAnswer& answer = answers[next];
        seen.push_back(now);
        ++next;
        if (answer.before)
            answer.before();
        bool done = false;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            if (QAbstractButton* button = box->button(answer.button)) {
                dialoganswer::press(button);
                done = true;
            }
        } else {
            done = dialoganswer::answerFileDialog(qobject_cast<QFileDialog*>(w), answer);
        }
        if (!done) {
            ADD_FAILURE() << "cannot answer " << now << " as scripted";
            dialoganswer::dismiss(w);
            return;
        }
        answered = w;
        sinceAnswer.start();
    });
    poll.start(5);
    show();
    poll.stop();
    for (size_t i = next; i < answers.size(); ++i)
        ADD_FAILURE() << "scripted answer " << i << " found no dialog";
    return seen;
}
