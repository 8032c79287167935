#pragma once

#include "appcore/ComCmdQueue.h"
#include "appcore/ComRet.h"
#include "appcore/Singleton.h"

#include "com/Com.h"
#include "com/UsbDevice.h"

#include <QString>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ComCmd;

// Owns the one printer connection and the thread that talks to it: the thread waits for a
// connect request, opens the transport and runs the handshake queries, then executes the
// queued commands one at a time, queues the status, temperature and progress queries once a
// second, counts failures and reconnects over TCP. Results and state changes leave through the
// signals, emitted on the thread (the immediate answers of the request functions on the
// caller's). No lock is ever held across an exchange with the printer, so every request
// function answers at once.
class ComMgr : public QThread, public Singleton<ComMgr> {
    Q_OBJECT

public:
    // The waits of the command loop. Tests shorten the waits (not the protocol time limits)
    // through setTimeDivisor.
    static constexpr int kPollPeriodMs = 1000;
    static constexpr int kTakeWaitMs = 250;
    static constexpr int kSleepStepMs = 1000;
    static constexpr int kReconnectSleeps = 3; // steps between two reconnections
    static constexpr int kMaxFailures = 3;     // consecutive failures tolerated
    static constexpr int kMaxReconnections = 5;
    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int kUsbTimeoutMs = 1000;
    static constexpr int kTcpTimeoutMs = 3000;
    static constexpr int kFirmwareConnectMs = 3000;
    static constexpr int kFirmwareTimeoutMs = 1000;
    // The queue's priorities.
    static constexpr int kReconnectPriority = 0;
    static constexpr int kUserPriority = 3;
    static constexpr int kPollPriority = 5;

    // Starts the thread. The log folder is the application's work folder.
    ComMgr();
    // Ends a connection cycle in progress, then the thread. Only a ComMgr made outside the
    // singleton is ever destroyed.
    ~ComMgr() override;

    // Connects to the USB printer of the record. While a connection is open, opening or
    // closing, or a firmware update runs, emits connectDone(false) at once and does nothing.
    void connectUsb(const com::UsbDevice& device);
    // The same over TCP.
    void connectWifi(const QString& address, quint16 port);
    // Ends the connection (disconnectDone follows); when none is open or opening, emits
    // disconnectDone at once.
    void disconnect();
    // Whether a connection is open; commands are accepted only then.
    bool isConnected();
    // Takes ownership of command. Queues it and returns true while connected (a unique command
    // whose type already waits is destroyed); otherwise destroys it and returns false.
    bool addCmd(ComCmd* command, int priority, bool unique);
    // Stops the print upload that is running and drops the queued print commands, which end
    // with execAborted and execStoped. Takes no lock the thread holds while it works.
    void cancel();
    // Sends a firmware image to the printer of machineName over a USB connection of its own,
    // on the caller's thread. 1 (COM_UNKNOWN_ERROR) for every failure before the upload (a
    // connection open or opening, another machine, no transport, no connect), else the
    // upload's code. Connect requests are refused while it runs.
    com::ComError updateFirmware(const QString& machineName, const QString& file, void* job,
                                 com::FileProgressCallback progress = nullptr);
    com::ComError listUsbDevices(std::vector<com::UsbDevice>& devices);

    // Test seams: divides the loop's waits (poll period, queue wait, reconnection sleep);
    // the USB library to use for the next connections.
    void setTimeDivisor(int divisor);
    void setUsbApi(com::UsbApi* api);
    // Commands that failed since the start.
    int failedCommands() const { return failed_.load(); }

signals:
    void comErrored(QString message);
    void connectChanged(bool connected);
    void connectDone(bool ok);
    void connectErrored(QString message);
    void disconnectDone();
    void extruderDistUpdated(ComExtruderDist ret);
    void infoUpdated(ComInfo ret);
    void posUpdated(ComPos ret);
    void printInfoUpdated(ComPrintInfo ret);
    void statusUpdated(ComStatus ret);
    void tempUpdated(ComTemp ret);

protected:
    void run() override;

private:
    struct Target {
        bool usb = false;
        com::UsbDevice device;
        std::string address;
        quint16 port = 0;
        com::UsbApi* api = nullptr;
    };

    bool requestConnect(const Target& target);
    void runConnection(const Target& target);
    // Creates and connects the transport into com and runs the handshake; com is left null
    // when it fails. Throws what the library throws, with com holding the transport if made.
    bool openCom(const Target& target, std::unique_ptr<com::Com>& com);
    bool handshake(com::Com* com);
    bool dispatchResult(const ComRet* ret);
    // Returns true when a disconnect was asked for, false when it gave up.
    bool commandLoop(com::Com* com, bool usb);
    void poll();
    // Milliseconds until the next poll is due, 0 when it is.
    int untilPoll() const;
    // Releases and destroys the transport; a failure to release is ignored.
    static void closeCom(std::unique_ptr<com::Com>& com);
    // Empties the queue; the print commands in it end as failed.
    void dropQueued();
    // Ends the cycle: empties the queue, takes requests again, then reports (connectDone(false)
    // when the opening failed, disconnectDone when one was asked for, connectChanged(false)
    // when the connection had been open).
    void endCycle(bool wasConnected, bool disconnectAsked, bool openFailed);
    void reportException(std::exception_ptr error);
    // True when the thread should leave the command loop; waits up to ms for it.
    bool stopWanted(int ms);
    int scaled(int ms) const;

    // Guards every field below up to the queue.
    std::mutex mutex_;
    std::condition_variable wake_;
    bool connectRequested_ = false;
    bool disconnectRequested_ = false;
    bool cycleActive_ = false; // from taking a connect request to the end of the cycle
    bool connected_ = false;   // from the end of a good opening to the start of closing
    bool firmwareRunning_ = false;
    bool quit_ = false;
    bool runEnded_ = false;
    Target target_;
    com::UsbApi* usbApi_;

    ComCmdQueue queue_;
    std::string workFolder_;
    std::atomic<int> divisor_{1};
    std::atomic<int> failed_{0};
    // Thread only.
    std::chrono::steady_clock::time_point lastPoll_;
};
