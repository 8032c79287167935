#include "appcore/ComMgr.h"

#include "appcore/AppPaths.h"
#include "appcore/BuiltinTables.h"
#include "appcore/ComCmd.h"
#include "appcore/MessageCatalog.h"

#include "com/ComUsb.h"
#include "com/ComWifi.h"

#include <QMetaType>
#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

constexpr int kNetworkError = 232;
constexpr int kOutOfMemory = 245;
constexpr int kUnknownError = 260;

} // namespace

ComMgr::ComMgr() : usbApi_(&com::libusb_api()), lastPoll_(std::chrono::steady_clock::now()) {
    qRegisterMetaType<ComExtruderDist>("ComExtruderDist");
    qRegisterMetaType<ComInfo>("ComInfo");
    qRegisterMetaType<ComPos>("ComPos");
    qRegisterMetaType<ComPrintInfo>("ComPrintInfo");
    qRegisterMetaType<ComStatus>("ComStatus");
    qRegisterMetaType<ComTemp>("ComTemp");
    // Both are filled here, on the creating thread, before the thread may ask.
    MessageCatalog::instance();
    workFolder_ = AppPaths::path(WorkDir).toStdString();
    moveToThread(this);
    start();
}

ComMgr::~ComMgr() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    wait();
    // QThread::wait meets the thread inside Qt; this meeting in our own mutex also orders the
    // thread's last steps before the destruction for ThreadSanitizer.
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return runEnded_; });
}

bool ComMgr::requestConnect(const Target& target) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!cycleActive_ && !firmwareRunning_) {
            target_ = target;
            target_.api = usbApi_;
            connectRequested_ = true;
            wake_.notify_all();
            return true;
        }
    }
    emit connectDone(false);
    return false;
}

void ComMgr::connectUsb(const com::UsbDevice& device) {
    Target target;
    target.usb = true;
    target.device = device;
    requestConnect(target);
}

void ComMgr::connectWifi(const QString& address, quint16 port) {
    Target target;
    target.address = address.toStdString();
    target.port = port;
    requestConnect(target);
}

void ComMgr::disconnect() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (cycleActive_ || connectRequested_) {
            disconnectRequested_ = true;
            wake_.notify_all();
            return;
        }
    }
    emit disconnectDone();
}

bool ComMgr::isConnected() {
    std::lock_guard<std::mutex> lock(mutex_);
    return connected_;
}

bool ComMgr::addCmd(ComCmd* command, int priority, bool unique) {
    {
        // Held across the put, so that no command enters a queue that the ending cycle
        // has already emptied.
        std::lock_guard<std::mutex> lock(mutex_);
        if (connected_) {
            queue_.put(command, priority, unique);
            return true;
        }
    }
    delete command;
    return false;
}

void ComMgr::cancel() {
    for (const QSharedPointer<ComStartPrint>& print : queue_.cancelPrints())
        print->finishUnrun(true);
}

com::ComError ComMgr::updateFirmware(const QString& machineName, const QString& file, void* job,
                                     com::FileProgressCallback progress) {
    com::UsbApi* api;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (cycleActive_ || connectRequested_ || firmwareRunning_)
            return com::COM_UNKNOWN_ERROR;
        firmwareRunning_ = true;
        api = usbApi_;
    }
    struct Done {
        ComMgr* mgr;
        ~Done() {
            std::lock_guard<std::mutex> lock(mgr->mutex_);
            mgr->firmwareRunning_ = false;
        }
    } done{this};
    // Only the first machine type's firmware goes over USB, by the first supported ids.
    if (machineName != BuiltinTables::machineTypes()[0].name)
        return com::COM_UNKNOWN_ERROR;
    comTimeout.store(kFirmwareTimeoutMs);
    std::unique_ptr<com::Com> com = com::create_usb_com_by_id(
        com::supported_devices[0].vid, com::supported_devices[0].pid, workFolder_, true, *api);
    if (!com || com->connect(kFirmwareConnectMs, true) != com::COM_SUCCESS)
        return com::COM_UNKNOWN_ERROR;
    const com::ComError result =
        com->update_firmware(file.toStdString(), progress, job, kFirmwareTimeoutMs);
    closeCom(com);
    return result;
}

com::ComError ComMgr::listUsbDevices(std::vector<com::UsbDevice>& devices) {
    com::UsbApi* api;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        api = usbApi_;
    }
    return com::list_usb_devices(devices, *api);
}

void ComMgr::setTimeDivisor(int divisor) {
    divisor_.store(divisor < 1 ? 1 : divisor);
}

void ComMgr::setUsbApi(com::UsbApi* api) {
    std::lock_guard<std::mutex> lock(mutex_);
    usbApi_ = api ? api : &com::libusb_api();
}

int ComMgr::scaled(int ms) const {
    return ms / divisor_.load();
}

void ComMgr::run() {
    struct Ended {
        ComMgr* mgr;
        ~Ended() {
            std::lock_guard<std::mutex> lock(mgr->mutex_);
            mgr->runEnded_ = true;
            mgr->wake_.notify_all();
        }
    } ended{this};
    for (;;) {
        Target target;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return connectRequested_ || quit_; });
            if (quit_)
                return;
            connectRequested_ = false;
            cycleActive_ = true;
            target = target_;
        }
        try {
            runConnection(target);
        } catch (...) {
            // Only a signal can get here (memory ran out while it was queued); the cycle is
            // over, and the thread must live on for the next request.
            {
                std::lock_guard<std::mutex> lock(mutex_);
                connected_ = false;
                cycleActive_ = false;
                disconnectRequested_ = false;
            }
            try {
                dropQueued();
                reportException(std::current_exception());
            } catch (...) {
                // Without memory there is no way left to report it.
            }
        }
    }
}

void ComMgr::runConnection(const Target& target) {
    std::unique_ptr<com::Com> com;
    bool opened = false;
    try {
        opened = openCom(target, com);
    } catch (...) {
        // The transport (when it was made) is closed and the connect wait ends.
        closeCom(com);
        reportException(std::current_exception());
        endCycle(false, false, true);
        return;
    }
    if (!opened) {
        endCycle(false, false, true);
        return;
    }
    // Published before the signals, so that their receivers may queue commands at once.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connected_ = true;
    }
    emit connectDone(true);
    emit connectChanged(true);

    bool asked = false;
    std::exception_ptr error;
    try {
        asked = commandLoop(com.get(), target.usb);
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        connected_ = false;
    }
    closeCom(com);
    if (error)
        reportException(error);
    endCycle(true, asked, false);
}

void ComMgr::dropQueued() {
    for (const ComCmdQueue::CmdPtr& command : queue_.clear()) {
        if (auto* print = dynamic_cast<ComStartPrint*>(command.data()))
            print->finishUnrun(false);
    }
}

void ComMgr::endCycle(bool wasConnected, bool disconnectAsked, bool openFailed) {
    dropQueued();
    bool leftOver;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A request the loop did not take (it gave up, or the opening failed) is answered
        // here, so that it cannot end the next connection at its first check.
        leftOver = disconnectRequested_;
        disconnectRequested_ = false;
        cycleActive_ = false;
    }
    // Reported once the manager takes requests again, so that a receiver may retry at once.
    if (openFailed)
        emit connectDone(false);
    if (disconnectAsked || leftOver)
        emit disconnectDone();
    if (wasConnected)
        emit connectChanged(false);
}

bool ComMgr::openCom(const Target& target, std::unique_ptr<com::Com>& com) {
    if (target.usb) {
        comTimeout.store(kUsbTimeoutMs);
        com = com::create_usb_com(target.device, workFolder_, true, *target.api);
    } else {
        comTimeout.store(kTcpTimeoutMs);
        com = com::create_wifi_com(target.address, target.port, workFolder_, true);
    }
    if (!com)
        return false;
    if (com->connect(kConnectTimeoutMs, true) != com::COM_SUCCESS) {
        com.reset();
        return false;
    }
    if (!handshake(com.get())) {
        closeCom(com);
        return false;
    }
    return true;
}

bool ComMgr::handshake(com::Com* com) {
    ComGetExtruderDist dist;
    ComGetInfo info;
    ComGetPos pos;
    ComGetPrintInfo printInfo;
    ComGetStatus status;
    ComGetTemp temp;
    for (ComCmd* command :
         std::initializer_list<ComCmd*>{&dist, &info, &pos, &printInfo, &status, &temp}) {
        if (!dispatchResult(command->exec(com)))
            return false;
    }
    return true;
}

bool ComMgr::dispatchResult(const ComRet* ret) {
    if (ret->code == com::COM_CANCELED)
        return true;
    if (ret->code != com::COM_SUCCESS)
        return false;
    if (auto* r = dynamic_cast<const ComExtruderDist*>(ret))
        emit extruderDistUpdated(*r);
    else if (auto* r = dynamic_cast<const ComInfo*>(ret))
        emit infoUpdated(*r);
    else if (auto* r = dynamic_cast<const ComPos*>(ret))
        emit posUpdated(*r);
    else if (auto* r = dynamic_cast<const ComPrintInfo*>(ret))
        emit printInfoUpdated(*r);
    else if (auto* r = dynamic_cast<const ComStatus*>(ret))
        emit statusUpdated(*r);
    else if (auto* r = dynamic_cast<const ComTemp*>(ret))
        emit tempUpdated(*r);
    return true;
}

bool ComMgr::stopWanted(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (ms > 0)
        wake_.wait_for(lock, std::chrono::milliseconds(ms),
                       [this] { return disconnectRequested_ || quit_; });
    if (!disconnectRequested_ && !quit_)
        return false;
    disconnectRequested_ = false;
    return true;
}

bool ComMgr::commandLoop(com::Com* com, bool usb) {
    int failures = 0;
    int reconnections = 0;
    int sleeps = 0;
    for (;;) {
        if (stopWanted(0))
            return true;
        if (sleeps > 0) {
            // The sleep ends early for a disconnect request.
            if (stopWanted(scaled(kSleepStepMs)))
                return true;
            --sleeps;
            continue;
        }
        // The wait ends early when the next poll is due, so that polls keep their period.
        const ComCmdQueue::CmdPtr command = queue_.take(std::min(scaled(kTakeWaitMs), untilPoll()));
        if (command) {
            auto* print = dynamic_cast<ComStartPrint*>(command.data());
            if (print)
                print->watchCancel(queue_.cancelFlag());
            if (dispatchResult(command->exec(com))) {
                failures = 0;
                reconnections = 0;
            } else {
                failed_.fetch_add(1);
                if (++failures > kMaxFailures) {
                    if (usb || ++reconnections > kMaxReconnections) {
                        emit connectErrored(MessageCatalog::text(kNetworkError));
                        return false;
                    }
                    queue_.put(new ComReconnect, kReconnectPriority, false);
                    sleeps = kReconnectSleeps;
                }
            }
            // An upload that stopped short closes the TCP link, since the printer takes the
            // announced bytes as file data; the link is opened again before the next command.
            if (print && !usb && com->is_closed())
                queue_.put(new ComReconnect, kReconnectPriority, true);
        }
        poll();
    }
}

int ComMgr::untilPoll() const {
    const auto due = lastPoll_ + std::chrono::milliseconds(scaled(kPollPeriodMs));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        due - std::chrono::steady_clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

void ComMgr::poll() {
    const auto now = std::chrono::steady_clock::now();
    const auto period = std::chrono::milliseconds(scaled(kPollPeriodMs));
    if (now - lastPoll_ < period)
        return;
    queue_.put(new ComGetStatus, kPollPriority, true);
    queue_.put(new ComGetTemp, kPollPriority, true);
    queue_.put(new ComGetPrintInfo, kPollPriority, true);
    // The next poll is due one period after this one was, so that late turns do not add up;
    // after a long command the period starts again from now.
    lastPoll_ += period;
    if (now - lastPoll_ >= period)
        lastPoll_ = now;
}

void ComMgr::closeCom(std::unique_ptr<com::Com>& com) {
    if (!com)
        return;
    try {
        com->disconnect();
    } catch (...) {
        // The release could not be logged; the transport is closed by its destruction.
    }
    com.reset();
}

void ComMgr::reportException(std::exception_ptr error) {
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        message = MessageCatalog::text(kOutOfMemory);
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = MessageCatalog::text(kUnknownError);
    }
    emit comErrored(message);
}
