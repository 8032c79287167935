/*
 * Keeps the state of an emulated printer and answers its text commands. A session hands each line
 * to execute, which checks the framing, fires a matching command trigger, lets run change the
 * model and compose the reply, then applies upload changes and queues the reply on that session
 * with any fault due. Model, card, log, faults and session list share one non-recursive mutex; the
 * private helpers expect it to be held already. Heating and printing do not follow a clock: they
 * advance one step per status query, which makes runs repeatable.
 */
#include "PrinterEmulator.h"

#include "EmuSession.h"

#include "com/NumberText.h"

#include <algorithm>
#include <cstdio>

namespace emu {

namespace {

using com::fixed3;

// Moves value towards target by at most step.
int approach(int value, int target, int step) {
    // Clamped at the target, so it is met exactly: from 25 towards 210 in steps of 50 gives 75,
    // 125, 175, 210. The state changes compare for equality and depend on this.
    if (value < target)
        return std::min(target, value + step);
    return std::max(target, value - step);
}

// M600 looks for exactly this path on the card, so an upload has to name it the same way.
const char* const kFirmwarePath = "0:/sys/lumbrit.bin";

// The name is the one stateByName accepts; the other two texts go into the M119 reply.
struct StateText {
    PrinterState state;
    const char* name;
    const char* machineStatus;
    const char* moveMode;
};

// Rows must follow the order of the enum values, because textOf uses the state's number as the
// index.
const StateText kStates[kPrinterStateCount] = {
    {PrinterState::Ready, "ready", "READY", "READY"},
    {PrinterState::Homing, "homing", "READY", "HOMING"},
    {PrinterState::Error, "error", "ERROR", "READY"},
    {PrinterState::WaitingOnPlatform, "waiting-on-platform", "BUILDING_FROM_SD",
     "WAIT_ON_PLATFORM"},
    {PrinterState::WaitingOnTool, "waiting-on-tool", "BUILDING_FROM_SD", "WAIT_ON_TOOL"},
    {PrinterState::Printing, "printing", "BUILDING_FROM_SD", "READY"},
    {PrinterState::Paused, "paused", "BUILDING_FROM_SD", "PAUSED"},
    {PrinterState::BuildingOnboard, "building-onboard", "BUILDING_ONBOARD", "READY"},
    {PrinterState::HomingOnboard, "homing-onboard", "BUILDING_ONBOARD", "HOMING"},
};

const StateText& textOf(PrinterState state) {
    return kStates[int(state)];
}

} // namespace

// Turns bytes outside printable ASCII into hex escapes: a carriage return becomes \x0d. The
// unsigned loop variable keeps bytes from 0x80 up at two digits, where a signed char would be
// widened to eight and cut off by the buffer. Backslashes are not escaped, so the text cannot be
// turned back reliably.
std::string printable(const std::string& raw) {
    std::string text;
    for (unsigned char c : raw) {
        if (c >= 0x20 && c < 0x7f) {
            text += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text += escaped;
        }
    }
    return text;
}

const char* stateName(PrinterState state) {
    return textOf(state).name;
}

const char* machineStatusText(PrinterState state) {
    return textOf(state).machineStatus;
}

const char* moveModeText(PrinterState state) {
    return textOf(state).moveMode;
}

// Leaves state untouched when no name matches.
bool stateByName(const std::string& name, PrinterState& state) {
    for (const StateText& text : kStates) {
        if (name == text.name) {
            state = text.state;
            return true;
        }
    }
    return false;
}

PrinterEmulator::PrinterEmulator() = default;
PrinterEmulator::~PrinterEmulator() = default;

// Returns a copy, a consistent snapshot that later commands do not change.
PrinterModel PrinterEmulator::model() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return model_;
}

// The callback runs with the mutex held: a call from it to a public method that locks would
// deadlock. It should work on the model it is given and nothing else here.
void PrinterEmulator::update(const std::function<void(PrinterModel&)>& change) {
    std::lock_guard<std::mutex> lock(mutex_);
    change(model_);
}

// A null bytes pointer just asks whether the file exists; on a miss the string is left as it was.
bool PrinterEmulator::cardFile(const std::string& path, std::string* bytes) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = card_.find(path);
    if (found == card_.end())
        return false;
    if (bytes)
        *bytes = found->second;
    return true;
}

std::vector<std::string> PrinterEmulator::cardPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> paths;
    for (const auto& entry : card_)
        paths.push_back(entry.first);
    return paths;
}

void PrinterEmulator::setCardCapacity(int64_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    capacity_ = bytes;
}

// Goes below zero when the capacity is set lower than what the card already holds; M28 then
// refuses new files, even empty ones.
int64_t PrinterEmulator::freeSpace() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t used = 0;
    for (const auto& entry : card_)
        used += int64_t(entry.second.size());
    return capacity_ - used;
}

std::vector<std::string> PrinterEmulator::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

std::vector<std::string> PrinterEmulator::violations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return violations_;
}

void PrinterEmulator::clearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
    violations_.clear();
}

// The observer is called with the mutex held, so it must not call back into the emulator.
void PrinterEmulator::setObserver(std::function<void(const std::string&)> observer) {
    std::lock_guard<std::mutex> lock(mutex_);
    observer_ = std::move(observer);
}

void PrinterEmulator::addFault(const Fault& fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.push_back(fault);
}

void PrinterEmulator::setDelivery(Delivery delivery) {
    std::lock_guard<std::mutex> lock(mutex_);
    delivery_ = delivery;
}

void PrinterEmulator::setUploadTrigger(const UploadTrigger& trigger) {
    std::lock_guard<std::mutex> lock(mutex_);
    triggers_.push_back(trigger);
}

bool PrinterEmulator::uploadStalled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stalled_;
}

// Brings back normal behaviour in one go, including the delivery mode and a stall in progress.
// Model, card and log stay as they are.
void PrinterEmulator::clearFaults() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
    triggers_.clear();
    commandTriggers_.clear();
    stalled_ = false;
    delivery_ = Delivery::PerLine;
}

bool PrinterEmulator::settled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const EmuSession* session : sessions_) {
        if (!session->settled())
            return false;
    }
    return true;
}

// Each entry fires once. Two entries for the same code fire on two successive commands, in the
// order added.
void PrinterEmulator::setCommandTrigger(const std::string& code, std::function<void()> call) {
    std::lock_guard<std::mutex> lock(mutex_);
    commandTriggers_.emplace_back(code, std::move(call));
}

void PrinterEmulator::sendUnsolicited(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (EmuSession* session : sessions_)
        session->push(bytes, EmuSession::Clock::now());
}

// Sessions are kept as plain pointers that settled and sendUnsolicited follow under the lock. A
// session must therefore detach before it is destroyed; once detach returns, neither of them can
// still be using it.
void PrinterEmulator::attach(EmuSession* session) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.insert(session);
}

void PrinterEmulator::detach(EmuSession* session) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.erase(session);
}

// For callers without the lock. Code that already holds it, such as run, has to use
// recordViolation, since locking again would deadlock.
void PrinterEmulator::violation(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    recordViolation(text);
}

void PrinterEmulator::recordViolation(const std::string& text) {
    violations_.push_back(text);
    observe("violation: " + text);
}

void PrinterEmulator::observe(const std::string& what) {
    if (observer_)
        observer_(what);
}

// The range excludes before and includes after, so adjoining chunks meet a trigger once: at 1000
// bytes it belongs to the chunk 0 to 1000, not to 1000 to 2000. One call reports one trigger, the
// first in the order set, and removes it.
bool PrinterEmulator::crossTrigger(int64_t before, int64_t after, UploadTrigger& crossed) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = triggers_.begin(); it != triggers_.end(); ++it) {
        if (it->atBytes > before && it->atBytes <= after) {
            crossed = *it;
            triggers_.erase(it);
            if (crossed.event == UploadEvent::Stall)
                stalled_ = true;
            return true;
        }
    }
    return false;
}

void PrinterEmulator::uploadAborted() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++model_.abortedUploads;
}

// An empty code matches any command, and the earliest added match wins. The copy is taken before
// the entry may be erased. A fault with times 2 serves two replies and is then removed; 0 or below
// keeps it for good. Without a match the default Fault is returned.
Fault PrinterEmulator::takeFault(const std::string& code) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!it->code.empty() && it->code != code)
            continue;
        const Fault fault = *it;
        if (it->times > 0 && --it->times == 0)
            faults_.erase(it);
        return fault;
    }
    return Fault();
}

void PrinterEmulator::execute(const std::string& raw, EmuSession& session) {
    const std::string framing = framingViolation(raw);
    // Only a line with correct framing is parsed; otherwise the command stays empty and is not
    // used for a reply.
    const EmuCommand command = framing.empty() ? EmuCommand::parse(raw) : EmuCommand();
    std::function<void()> trigger;
    if (framing.empty()) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = commandTriggers_.begin(); it != commandTriggers_.end(); ++it) {
            if (it->first == command.code) {
                // Moved out and erased under the lock, so that it fires once even if another link
                // brings the same code at that moment.
                trigger = std::move(it->second);
                commandTriggers_.erase(it);
                break;
            }
        }
    }
    // Outside the lock, so that it may ask the printer anything; the reply cannot leave
    // before this returns, since the link that brought the line also sends the reply.
    if (trigger)
        trigger();
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(raw);
    // The line end is cut off for the observer only; the log keeps the raw line.
    const bool framed = raw.size() >= 2 && raw.compare(raw.size() - 2, 2, "\r\n") == 0;
    observe("< " + printable(framed ? raw.substr(0, raw.size() - 2) : raw));
    // A badly framed line is logged but gets no reply and changes nothing in the model.
    if (!framing.empty()) {
        recordViolation(framing + ": " + printable(raw));
        return;
    }
    Reply reply = run(command);
    // The upload belongs to the session, which run does not see, so run only asks for the change
    // and it is carried out here.
    if (reply.closeUpload) {
        if (!session.uploading_) {
            // A file reaches the card only if exactly the announced number of bytes came in; a
            // short or long upload counts as aborted and leaves an existing file of that name
            // alone.
            recordViolation("M29 without an upload");
        } else if (int64_t(session.uploadData_.size()) == session.uploadSize_) {
            card_[session.uploadPath_] = std::move(session.uploadData_);
        } else {
            ++model_.abortedUploads;
        }
        session.uploading_ = false;
        session.uploadData_.clear();
    }
    // A size of 0 is a valid upload; a negative one means that the command starts none.
    if (reply.uploadSize >= 0) {
        session.uploading_ = true;
        session.uploadPath_ = reply.uploadPath;
        session.uploadSize_ = reply.uploadSize;
        session.uploadData_.clear();
        session.uploadData_.reserve(size_t(reply.uploadSize));
    }
    // The fault is taken only when there is something to send, so a command without a reply does
    // not use one up.
    if (!reply.lines.empty())
        session.queueReply(command.code, std::move(reply.lines), takeFault(command.code),
                           delivery_);
}

// Hands ok back so that a check can stand inside a condition. Recording the violation does not
// stop the command: the setting commands mostly still acknowledge while the model keeps its old
// values.
bool PrinterEmulator::argumentsOk(const EmuCommand& command, bool ok) {
    if (!ok)
        recordViolation("malformed arguments: " + printable(command.raw));
    return ok;
}

std::vector<std::string> PrinterEmulator::standard(const EmuCommand& command) const {
    return {"CMD " + command.code + " Received.", "ok"};
}

// One step per M105. From 25 degrees with targets 210 and 60, the first step brings the platform
// to 60 and the state to WaitingOnTool; the extruder then takes four more steps, 75, 125, 175 and
// 210, before the state becomes Printing. A target of 0 means cooling down to 25.
void PrinterEmulator::advanceTemperatures() {
    // A card print heats the platform first and the extruder only once the platform is hot.
    if (model_.state != PrinterState::WaitingOnPlatform) {
        model_.t0 = approach(model_.t0, model_.t0Target ? model_.t0Target : 25, 50);
        model_.t1 = approach(model_.t1, model_.t1Target ? model_.t1Target : 25, 50);
    }
    model_.platform =
        approach(model_.platform, model_.platformTarget ? model_.platformTarget : 25, 50);
    if (model_.state == PrinterState::WaitingOnPlatform && model_.platform == model_.platformTarget)
        model_.state = PrinterState::WaitingOnTool;
    else if (model_.state == PrinterState::WaitingOnTool && model_.t0 == model_.t0Target)
        model_.state = PrinterState::Printing;
}

// One step per M27, a quarter of the total but at least one byte, so that tiny files finish too.
// With a total of 1000 and a hold at 50 percent, progress goes 250, 500 and stays at 500 until the
// hold is changed.
void PrinterEmulator::advancePrint() {
    if (model_.state != PrinterState::Printing)
        return;
    int64_t limit = model_.printTotal;
    if (model_.holdPrintAt >= 0 && model_.holdPrintAt < 100)
        limit = model_.printTotal * model_.holdPrintAt / 100;
    // The outer max keeps progress from going back when a hold is set below what is already done.
    model_.printDone =
        std::max(model_.printDone,
                 std::min(limit, model_.printDone + std::max<int64_t>(1, model_.printTotal / 4)));
    // A file of 0 bytes ends at the first step. Clearing the targets lets the following M105
    // queries cool the printer.
    if (model_.printDone >= model_.printTotal) {
        model_.state = PrinterState::Ready;
        model_.t0Target = model_.platformTarget = 0;
    }
}

// Runs with the mutex held by execute. Replies are built from the model as it stands, and a reply
// without lines means that the printer stays silent.
PrinterEmulator::Reply PrinterEmulator::run(const EmuCommand& c) {
    Reply reply;
    const std::string ack = "CMD " + c.code + " Received.";
    std::map<char, double> axes;
    std::vector<long long> values;
    PrinterModel& m = model_;
    const std::string& code = c.code;

    if (code == "M115") {
        // Queries with unexpected arguments leave the reply empty, so the host gets no answer;
        // setting commands further down acknowledge in any case.
        if (argumentsOk(c, c.noArguments()))
            reply.lines = {ack,
                           "Machine Type: " + m.type,
                           "Machine Name: " + m.name,
                           "Firmware: " + m.firmware,
                           "SN: " + m.serial,
                           "X: " + fixed3(m.sizeX) + " Y: " + fixed3(m.sizeY) +
                               " Z: " + fixed3(m.sizeZ),
                           "Tool Count: " + std::to_string(m.toolCount),
                           "ok"};
    } else if (code == "M119") {
        // The reply is built before the state moves on, so a host sees HOMING in one answer and
        // the following state in the next.
        if (argumentsOk(c, c.noArguments()))
            reply.lines = {ack,
                           "Endstop: X-max:" + std::to_string(m.endstopX) + " Y-max:" +
                               std::to_string(m.endstopY) + " Z-min:" + std::to_string(m.endstopZ),
                           std::string("MachineStatus: ") + machineStatusText(m.state),
                           std::string("MoveMode: ") + moveModeText(m.state), "ok"};
        // Homing is over once it has been seen.
        if (m.state == PrinterState::Homing)
            m.state = PrinterState::Ready;
        else if (m.state == PrinterState::HomingOnboard)
            m.state = PrinterState::BuildingOnboard;
    } else if (code == "M105") {
        if (argumentsOk(c, c.noArguments()))
            reply.lines = {ack,
                           "T0:" + std::to_string(m.t0) + "/" + std::to_string(m.t0Target) +
                               " T1:" + std::to_string(m.t1) + "/" + std::to_string(m.t1Target) +
                               " B:" + std::to_string(m.platform) + "/" +
                               std::to_string(m.platformTarget),
                           "ok"};
        // Advanced after the reply, which thus shows the temperatures before this step.
        advanceTemperatures();
    } else if (code == "M114") {
        if (argumentsOk(c, c.noArguments()))
            reply.lines = {ack,
                           "X:" + fixed3(m.x) + " Y:" + fixed3(m.y) + " Z:" + fixed3(m.z) +
                               " A:" + fixed3(m.a) + " B:" + fixed3(m.b),
                           "ok"};
    } else if (code == "M650") {
        if (argumentsOk(c, c.noArguments()))
            reply.lines = {ack, "X:" + fixed3(m.extruderDistX) + " Y:" + fixed3(m.extruderDistY),
                           "ok"};
    } else if (code == "M27") {
        if (argumentsOk(c, c.noArguments()))
            reply.lines = {ack,
                           "SD printing byte " + std::to_string(m.printDone) + "/" +
                               std::to_string(m.printTotal),
                           "ok"};
        advancePrint();
    } else if (code == "M610") {
        if (argumentsOk(c, !c.rest.empty()))
            m.name = c.rest;
        reply.lines = standard(c);
    } else if (code == "M612") {
        if (argumentsOk(c, c.fixedValues("XY", axes))) {
            // count is asked first because the index operator would insert a 0 for an axis not
            // given, and that axis must keep its value.
            m.extruderDistX = axes.count('X') ? axes['X'] : m.extruderDistX;
            m.extruderDistY = axes.count('Y') ? axes['Y'] : m.extruderDistY;
        }
        reply.lines = standard(c);
    } else if (code == "M146") {
        if (argumentsOk(c, c.integerValues({"r", "g", "b", "F"}, values))) {
            m.ledRed = int(values[0]);
            m.ledGreen = int(values[1]);
            m.ledBlue = int(values[2]);
            m.ledFlag = int(values[3]);
        }
        reply.lines = standard(c);
    } else if (code == "M104") {
        // The tool has to be the second word. For S210 T0 the copy is cut to S210, so that
        // integerValues meets just the temperature; the min keeps the resize from adding a word
        // when there are none.
        const bool first = c.words.size() == 2 && c.words[1] == "T0";
        const bool second = c.words.size() == 2 && c.words[1] == "T1";
        EmuCommand temperature = c;
        temperature.words.resize(std::min<size_t>(1, c.words.size()));
        if (argumentsOk(c, (first || second) && temperature.integerValues({"S"}, values)))
            (first ? m.t0Target : m.t1Target) = int(values[0]);
        reply.lines = standard(c);
    } else if (code == "M140") {
        if (argumentsOk(c, c.integerValues({"S"}, values)))
            m.platformTarget = int(values[0]);
        reply.lines = standard(c);
    } else if (code == "G28") {
        std::string axesGiven;
        if (argumentsOk(c, c.flagWords("XYZ", axesGiven))) {
            // No axis given means all three. With X alone, x goes to 0 and its endstop closes
            // while y and z stay as they were.
            const bool all = axesGiven.empty();
            if (all || axesGiven.find('X') != std::string::npos)
                m.x = 0, m.endstopX = 1;
            if (all || axesGiven.find('Y') != std::string::npos)
                m.y = 0, m.endstopY = 1;
            if (all || axesGiven.find('Z') != std::string::npos)
                m.z = 0, m.endstopZ = 1;
            m.state = PrinterState::Homing;
        }
        reply.lines = standard(c);
    } else if (code == "G1" || code == "G92") {
        // G1 moves and G92 redefines the position, so relative mode counts for G1 alone. At x =
        // 10, X5 gives 15 in a relative move, but 5 in an absolute one or with G92. E lands in the
        // a position; F is accepted but not stored.
        const bool move = code == "G1";
        if (argumentsOk(c, c.fixedValues(move ? "XYZEF" : "XYZE", axes))) {
            const bool relative = move && !m.absolute;
            double* const targets[] = {&m.x, &m.y, &m.z, &m.a};
            const char keys[] = {'X', 'Y', 'Z', 'E'};
            for (int i = 0; i < 4; ++i) {
                if (axes.count(keys[i]))
                    *targets[i] = (relative ? *targets[i] : 0) + axes[keys[i]];
            }
            m.endstopX = m.endstopY = m.endstopZ = 0;
        }
        reply.lines = standard(c);
    } else if (code == "G90" || code == "G91") {
        if (argumentsOk(c, c.noArguments()))
            m.absolute = code == "G90";
        reply.lines = standard(c);
    } else if (code == "M108") {
        if (argumentsOk(c, c.rest == "T0" || c.rest == "T1"))
            m.extruder = c.rest == "T0" ? 0 : 1;
        reply.lines = standard(c);
    } else if (code == "M106" || code == "M107") {
        if (argumentsOk(c, c.noArguments()))
            m.fanOn = code == "M106";
        reply.lines = standard(c);
    } else if (code == "M17" || code == "M18") {
        if (argumentsOk(c, c.noArguments()))
            m.motorsOn = code == "M17";
        reply.lines = standard(c);
    } else if (code == "M112") {
        argumentsOk(c, c.noArguments());
        reply.lines = standard(c);
    } else if (code == "M25") {
        // Pausing works only while printing; during heating the command is acknowledged without
        // effect.
        if (argumentsOk(c, c.noArguments()) && m.state == PrinterState::Printing)
            m.state = PrinterState::Paused;
        reply.lines = standard(c);
    } else if (code == "M24") {
        // Resumes a paused print only. Starting one is done by M23.
        if (argumentsOk(c, c.noArguments()) && m.state == PrinterState::Paused)
            m.state = PrinterState::Printing;
        reply.lines = standard(c);
    } else if (code == "M26") {
        if (argumentsOk(c, c.noArguments())) {
            m.state = PrinterState::Ready;
            // With the total cleared as well, the next M27 reports 0/0.
            m.printDone = m.printTotal = 0;
            m.printFile.clear();
        }
        reply.lines = standard(c);
    } else if (code == "M611") {
        if (argumentsOk(c, c.integerValues({"S"}, values) && values[0] >= 0))
            m.m611 = values[0];
        reply.lines = standard(c);
    } else if (code == "M601") {
        if (argumentsOk(c, c.rest == "S0" || c.rest == "S1"))
            m.inControl = true;
        reply.lines = {ack, "Control Success.", "ok"};
    } else if (code == "M602") {
        argumentsOk(c, c.noArguments());
        m.inControl = false;
        reply.lines = {ack, "Control Release.", "ok"};
    } else if (code == "M28") {
        // Splits at the first blank, so the path may contain blanks itself: 1024 0:/a b.gx gives
        // the size 1024 and the path 0:/a b.gx. Without a blank the path is empty and the command
        // is rejected.
        const size_t blank = c.rest.find(' ');
        const std::string sizeText = c.rest.substr(0, blank);
        const std::string path = blank == std::string::npos ? "" : c.rest.substr(blank + 1);
        EmuCommand sized = c;
        // The size is dressed up as an S word to reuse the integer check.
        sized.words.assign(1, "S" + sizeText);
        if (!argumentsOk(c, !path.empty() && sized.integerValues({"S"}, values) && values[0] >= 0))
            return reply;
        // The file to be replaced does not count as used. With a capacity of 100, a at 60 and b at
        // 30, a new a of 70 bytes fits, while a file c of 70 does not.
        int64_t used = 0;
        for (const auto& entry : card_) {
            if (entry.first != path)
                used += int64_t(entry.second.size());
        }
        // On refusal uploadSize is left unset, so the session opens no upload.
        if (values[0] > capacity_ - used) {
            reply.lines = {ack, "out of space", "ok"};
        } else {
            reply.lines = {ack, "Writing to file: " + path, "ok"};
            reply.uploadSize = values[0];
            reply.uploadPath = path;
        }
    } else if (code == "M29") {
        argumentsOk(c, c.noArguments());
        // Set even when the arguments are malformed; execute then compares the size and stores the
        // file.
        reply.closeUpload = true;
        reply.lines = {ack, "Done saving file.", "ok"};
    } else if (code == "M23") {
        const auto found = card_.find(c.rest);
        if (!argumentsOk(c, !c.rest.empty()) || found == card_.end()) {
            reply.lines = {ack, "open failed, File: " + c.rest, "ok"};
        } else {
            reply.lines = {
                ack, "File opened: " + c.rest + " Size: " + std::to_string(found->second.size()),
                "File selected", "ok"};
            // Selecting a file also starts the print. It waits for the platform first, so M105
            // queries have to heat the printer before M27 makes progress.
            m.printFile = c.rest;
            m.printDone = 0;
            m.printTotal = int64_t(found->second.size());
            m.t0Target = 210;
            m.platformTarget = 60;
            m.state = PrinterState::WaitingOnPlatform;
        }
    } else if (code == "M600") {
        // The image stays on the card after flashing, so a repeated M600 succeeds and counts
        // again.
        const bool image = card_.count(kFirmwarePath) != 0;
        if (argumentsOk(c, c.noArguments()) && image)
            ++m.flashes;
        reply.lines = {ack, image ? "succeed" : "failed", "ok"};
    } else {
        // An unknown code is recorded and gets no reply.
        recordViolation("unknown code: " + printable(c.raw));
    }
    return reply;
}

} // namespace emu
