#pragma once

#include "EmuCommand.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace emu {

class EmuSession;

// The machine states of the protocol: each is one pair of MachineStatus and MoveMode that the
// printer reports to M119.
enum class PrinterState {
    Ready,             // READY, READY
    Homing,            // READY, HOMING; over once reported
    Error,             // ERROR, READY
    WaitingOnPlatform, // BUILDING_FROM_SD, WAIT_ON_PLATFORM: a card print heats the platform
    WaitingOnTool,     // BUILDING_FROM_SD, WAIT_ON_TOOL: then the extruder
    Printing,          // BUILDING_FROM_SD, READY
    Paused,            // BUILDING_FROM_SD, PAUSED
    BuildingOnboard,   // BUILDING_ONBOARD, READY: a job the printer started on its own
    HomingOnboard,     // BUILDING_ONBOARD, HOMING; building on board once reported
};
constexpr int kPrinterStateCount = 9;

// Everything the printer knows apart from its card.
struct PrinterModel {
    PrinterState state = PrinterState::Ready;
    std::string type = "Cindovane Vexar 3DPrinter";
    std::string name = "Emulated printer";
    std::string firmware = "V2.3.1 20150303";
    std::string serial = "EMU0000001";
    double sizeX = 227, sizeY = 148, sizeZ = 150;
    int toolCount = 2;
    int t0 = 25, t0Target = 0, t1 = 25, t1Target = 0, platform = 25, platformTarget = 0;
    double x = 0, y = 0, z = 0, a = 0, b = 0;
    bool absolute = false;
    double extruderDistX = 34.0, extruderDistY = 0.0;
    int endstopX = 0, endstopY = 0, endstopZ = 0;
    int ledRed = 255, ledGreen = 255, ledBlue = 255, ledFlag = 0;
    bool fanOn = false;
    bool motorsOn = true;
    int extruder = 0;
    long long m611 = -1;
    bool inControl = false;
    std::string printFile;
    int64_t printDone = 0, printTotal = 0;
    // A print goes no further than this percentage while it is 0 to 99, so that a test can
    // look at a printing state for as long as it needs; below 0 it runs to its end.
    int holdPrintAt = -1;
    int flashes = 0;
    int abortedUploads = 0;
};

// How the lines of a reply leave the printer.
enum class Delivery {
    PerLine, // one transfer per line, a moment apart
    Whole,   // the whole reply in one transfer
    PerByte, // one transfer per byte
};

// What goes wrong with a reply.
enum class ReplyFault {
    None,
    Silent,       // no reply at all
    WrongAck,     // the acknowledgement of another command
    MissingAck,   // the payload and "ok" without the acknowledgement
    WrongFinal,   // "error" in place of "ok"
    MissingFinal, // no "ok"
    Malformed,    // a payload line of the wrong shape
    NoLineEnd,    // the last line never ends
    OverLong,     // a line of 200 characters
    Garbage,      // binary noise before the reply
    Flood,        // key lines keep coming for 300 ms before "ok"
    BareLineFeed, // lines end in "\n" alone (allowed)
    DropAfterAck, // the connection ends right after the acknowledgement
    OtherSecond,  // the second line says something else than expected
    NoPayload,    // the acknowledgement and "ok" alone
};

struct Fault {
    std::string code; // the command it hits ("M105"); empty for every command
    ReplyFault reply = ReplyFault::None;
    int delayMs = 0; // the reply leaves this much later (slow or late)
    int times = 1;   // replies it hits; below 0 for all
};

// What happens once an upload has brought a number of bytes.
enum class UploadEvent {
    Drop,  // the printer drops the connection
    Stall, // the printer stops taking data until clearFaults
    Call,  // a test's function runs
};

struct UploadTrigger {
    int64_t atBytes = 0;
    UploadEvent event = UploadEvent::Drop;
    std::function<void()> call;
};

// A printer speaking the "~" protocol: its state, its card, a log of every line received and
// a list of protocol violations. Thread-safe; the fronts (TCP, USB) feed it through sessions.
class PrinterEmulator {
public:
    PrinterEmulator();
    ~PrinterEmulator();
    PrinterEmulator(const PrinterEmulator&) = delete;
    PrinterEmulator& operator=(const PrinterEmulator&) = delete;

    PrinterModel model() const;
    void update(const std::function<void(PrinterModel&)>& change);

    // The card.
    bool cardFile(const std::string& path, std::string* bytes = nullptr) const;
    std::vector<std::string> cardPaths() const;
    void setCardCapacity(int64_t bytes);
    int64_t freeSpace() const;

    // Every line received, as received, and what was wrong with them.
    std::vector<std::string> lines() const;
    std::vector<std::string> violations() const;
    void clearLog();
    // Called with each line received ("< " and the line), each reply line as the printer
    // queues it ("> " and the line) and each violation ("violation: " and the text).
    void setObserver(std::function<void(const std::string& what)> observer);

    // Faults.
    void addFault(const Fault& fault);
    void setDelivery(Delivery delivery);
    void setUploadTrigger(const UploadTrigger& trigger);
    bool uploadStalled() const;
    // Ends every fault, a stall included, and goes back to delivery per line.
    void clearFaults();
    // Every reply queued so far has left (or, over USB, may be taken).
    bool settled() const;
    // Runs call when a line with this code arrives, before the printer answers it; once.
    void setCommandTrigger(const std::string& code, std::function<void()> call);
    // Sends bytes to every open link, unasked.
    void sendUnsolicited(const std::string& bytes);

private:
    friend class EmuSession;

    // What the printer answers to one line, before faults.
    struct Reply {
        std::vector<std::string> lines;
        int64_t uploadSize = -1; // 0 or more: the data of an upload follows
        std::string uploadPath;
        bool closeUpload = false; // the open upload ends here (M29)
    };
    // Runs a framed line; the session queues the reply.
    void execute(const std::string& raw, EmuSession& session);
    // Called by sessions as upload bytes arrive; returns the trigger crossed, if any.
    bool crossTrigger(int64_t before, int64_t after, UploadTrigger& crossed);
    void uploadAborted();
    void violation(const std::string& text);
    void recordViolation(const std::string& text); // with the lock held
    void observe(const std::string& what);         // with the lock held
    void attach(EmuSession* session);
    void detach(EmuSession* session);

    Reply run(const EmuCommand& command);
    Fault takeFault(const std::string& code);
    bool argumentsOk(const EmuCommand& command, bool ok);
    std::vector<std::string> standard(const EmuCommand& command) const;
    void advanceTemperatures();
    void advancePrint();

    mutable std::mutex mutex_;
    PrinterModel model_;
    std::map<std::string, std::string> card_;
    int64_t capacity_ = int64_t(256) << 20;
    std::vector<std::string> lines_;
    std::vector<std::string> violations_;
    std::function<void(const std::string&)> observer_;
    std::vector<Fault> faults_;
    Delivery delivery_ = Delivery::PerLine;
    std::vector<UploadTrigger> triggers_;
    std::vector<std::pair<std::string, std::function<void()>>> commandTriggers_;
    bool stalled_ = false;
    std::set<EmuSession*> sessions_;
};

// The bytes with everything but printable ASCII written as "\xNN".
std::string printable(const std::string& raw);

// The state's name on the emulator's command line ("waiting-on-platform").
const char* stateName(PrinterState state);
// The MachineStatus and MoveMode texts the printer reports in the state.
const char* machineStatusText(PrinterState state);
const char* moveModeText(PrinterState state);
// The state of a command-line name; false for an unknown name.
bool stateByName(const std::string& name, PrinterState& state);

} // namespace emu
