#include "appcore/TaskAbortMgr.h"

#include "appcore/MessageCatalog.h"
#include "appcore/TaskBase.h"
#include "appcore/TaskFirmware.h"
#include "appcore/TaskGenSupport.h"
#include "appcore/TaskMgr.h"
#include "appcore/TaskSaveFile.h"
#include "appcore/TaskSlice.h"
#include "appcore/TaskStartPrint.h"

#include <QMessageBox>
#include <typeinfo>

namespace {

template <class T> bool is(const TaskBase* task) {
    return task && typeid(*task) == typeid(T);
}

} // namespace

TaskAbortMgr::TaskAbortMgr() {
    TaskMgr* tasks = TaskMgr::instance();
    connect(tasks, &TaskMgr::taskStarted, this, &TaskAbortMgr::onTaskStarted);
    connect(tasks, &TaskMgr::taskStoped, this, &TaskAbortMgr::onTaskStoped);
}

void TaskAbortMgr::onTaskStarted(TaskBase* task) {
    running_ = task;
}

void TaskAbortMgr::onTaskStoped() {
    running_ = nullptr;
    // The job ended on its own while the user was asked: the question is moot, and the
    // job's own failure box must not open on top of it.
    if (question_)
        question_->done(QMessageBox::Cancel);
}

bool TaskAbortMgr::abortAll() {
    if (is<TaskSaveFile>(running_)) {
        if (!confirmAbort(MessageCatalog::text(226)))
            return false;
        // A save cannot be aborted; leaving now would cut the file short at exit.
        TaskMgr::instance()->waitIdle();
        return true;
    }
    if (is<TaskSlice>(running_))
        return confirmAbort(MessageCatalog::text(227));
    if (is<TaskGenSupport>(running_)) {
        // Nothing is lost: a support run's columns reach the scene only when it finishes.
        TaskMgr::instance()->abortTask();
        TaskMgr::instance()->waitIdle();
        return true;
    }
    return abortCom();
}

bool TaskAbortMgr::abortCom() {
    if (is<TaskStartPrint>(running_))
        return confirmAbort(MessageCatalog::text(228));
    if (is<TaskFirmware>(running_)) {
        QMessageBox::information(nullptr, MessageCatalog::text(10), MessageCatalog::text(259),
                                 QMessageBox::Ok);
        return false;
    }
    return true;
}

bool TaskAbortMgr::confirmAbort(const QString& question) {
    TaskBase* remembered = running_;
    QMessageBox box(QMessageBox::Question, MessageCatalog::text(10), question,
                    QMessageBox::Ok | QMessageBox::Cancel);
    question_ = &box;
    const int answer = box.exec();
    question_ = nullptr;
    if (answer != QMessageBox::Ok)
        return false;
    if (running_ == remembered && remembered && remembered->canAbort()) {
        TaskMgr::instance()->abortTask();
        TaskMgr::instance()->waitIdle();
    }
    return true;
}
