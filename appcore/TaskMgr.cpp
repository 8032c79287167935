#include "appcore/TaskMgr.h"

#include "appcore/MessageCatalog.h"
#include "appcore/TaskBase.h"

#include <QCoreApplication>
#include <QGLContext>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QReadLocker>
#include <QWriteLocker>
#include <new>
#include <stdexcept>

namespace {

const char kShareContextFailed[] = "Create opengl share context failed!";

// Whether the context can be made current on the surface here; whatever was current on this
// thread before is current again afterwards.
bool canMakeCurrent(QOpenGLContext& context, QOffscreenSurface& surface) {
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous ? previous->surface() : nullptr;
    const bool made = context.makeCurrent(&surface);
    context.doneCurrent();
    if (previous && previousSurface)
        previous->makeCurrent(previousSurface);
    return made;
}

} // namespace

TaskMgr::TaskMgr() = default;

TaskMgr::~TaskMgr() {
    stop();
    glContext_.reset();
    glSurface_.reset();
}

void TaskMgr::stop() {
    {
        QWriteLocker locker(&lock_);
        stopping_ = true;
        posted_.wakeAll();
    }
    wait();
}

void TaskMgr::start(const QGLContext* viewContext) {
    if (isRunning())
        throw std::logic_error("TaskMgr::start called twice");
    qRegisterMetaType<TaskError>("TaskError");
    qRegisterMetaType<TaskStatus>("TaskStatus");
    // The job thread may ask for texts; the catalog is filled here, on the user interface
    // thread, before that thread exists.
    MessageCatalog::instance();

    // A QGLContext renders into its paint device, here the view's window, and cannot be made
    // current without one; a QOpenGLContext shares the view's display lists just the same and
    // is made current on an offscreen surface of its own on the job thread.
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    if (viewContext) {
        QOpenGLContext* share = viewContext->isValid() ? viewContext->contextHandle() : nullptr;
        if (!share)
            throw std::runtime_error(kShareContextFailed);
        surface = std::make_unique<QOffscreenSurface>();
        surface->setFormat(share->format());
        surface->create();
        context = std::make_unique<QOpenGLContext>();
        context->setFormat(share->format());
        context->setShareContext(share);
        if (!surface->isValid() || !context->create() || context->shareContext() != share ||
            !canMakeCurrent(*context, *surface))
            throw std::runtime_error(kShareContextFailed);
        context->moveToThread(this);
    }
    glSurface_ = std::move(surface);
    glContext_ = std::move(context);
    moveToThread(this);
    QThread::start();
}

bool TaskMgr::addTask(TaskBase* task) {
    if (!task)
        return false;
    // Test and set in one step under the write lock: of two posters, exactly one wins.
    QWriteLocker locker(&lock_);
    if (busy_)
        return false;
    current_ = task;
    task->abortRequested_.store(false);
    busy_ = true;
    posted_.wakeAll();
    return true;
}

void TaskMgr::abortTask() {
    TaskBase* job = nullptr;
    {
        QReadLocker locker(&lock_);
        if (!busy_ || !current_->canAbort())
            return;
        job = current_;
        // Under the lock, so the request cannot land on a job posted after this one.
        job->abortRequested_.store(true);
    }
    job->abort();
}

bool TaskMgr::canAbortTask() {
    QReadLocker locker(&lock_);
    return busy_ && current_->canAbort();
}

bool TaskMgr::isBusy() {
    QReadLocker locker(&lock_);
    return busy_;
}

bool TaskMgr::isSceneBusy() {
    QReadLocker locker(&lock_);
    return busy_ && current_->usesScene();
}

void TaskMgr::waitIdle() {
    QReadLocker locker(&lock_);
    while (busy_)
        idle_.wait(&lock_);
}

void TaskMgr::onTaskAborted() {
    if (fromRunningJob())
        aborted_ = true;
}

void TaskMgr::onTaskErrored(TaskError error) {
    if (!fromRunningJob())
        return;
    errorCode_ = error.code;
    errorText_ = error.message;
}

void TaskMgr::onTaskUpdated(TaskStatus status) {
    if (fromRunningJob())
        emit taskUpdated(running_, status);
}

bool TaskMgr::fromRunningJob() const {
    return running_ && sender() == running_;
}

void TaskMgr::run() {
    if (glContext_ && !glContext_->makeCurrent(glSurface_.get()))
        qWarning("The job thread's OpenGL context cannot be made current");
    for (;;) {
        TaskBase* job = nullptr;
        {
            QReadLocker locker(&lock_);
            while (!busy_ && !stopping_)
                posted_.wait(&lock_);
            if (stopping_)
                break;
            job = current_;
        }
        // From here on the job is named through the local only: current_ may be replaced by
        // a job posted as soon as the busy flag is clear.
        runOne(job);
    }
    if (glContext_)
        glContext_->doneCurrent();
}

void TaskMgr::runOne(TaskBase* job) {
    emit taskStarted(job);
    aborted_ = false;
    errorCode_ = 0;
    errorText_.clear();
    running_ = job;
    connect(job, &TaskBase::aborted, this, &TaskMgr::onTaskAborted);
    connect(job, &TaskBase::errored, this, &TaskMgr::onTaskErrored);
    connect(job, &TaskBase::updated, this, &TaskMgr::onTaskUpdated);

    if (job->isAbortRequested()) {
        aborted_ = true;
    } else {
        try {
            job->run();
        } catch (const std::bad_alloc&) {
            errorCode_ = TaskError::OutOfMemory;
            errorText_ = MessageCatalog::text(245);
        } catch (const std::exception& e) {
            errorCode_ = TaskError::StdException;
            errorText_ = QString::fromUtf8(e.what());
        } catch (...) {
            errorCode_ = TaskError::UnknownException;
            errorText_ = MessageCatalog::text(260);
        }
    }
    // Signals that the job sent from another thread just before its run returned still
    // count for it.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    disconnect(job, nullptr, this, nullptr);
    running_ = nullptr;

    {
        QWriteLocker locker(&lock_);
        busy_ = false;
        idle_.wakeAll();
    }
    if (aborted_)
        emit taskAborted(job);
    else if (errorCode_ == 0)
        emit taskFinished(job);
    else
        emit taskErrored(job, TaskError{errorCode_, errorText_});
    emit taskStoped(job);
}
