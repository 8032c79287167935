/*
 * Turns each printer command object into calls on the open connection. An exec method passes the
 * values stored at construction to the library, keeps the result code in the command's own record,
 * converts the reply where needed and returns that record's address. The upload command,
 * ComStartPrint, does more: it hands itself to the library as callback context, forwards progress,
 * polls a cancel flag and reports its end through signals.
 */
#include "appcore/ComCmd.h"

#include "appcore/MessageCatalog.h"

#include <string>
#include <typeinfo>

std::atomic<int> comTimeout{1000};

namespace {

// The model that the application drives; the handshake refuses any other.
const char kKnownModel[] = "Cindovane Vexar 3DPrinter";

// Exact comparison is right here: the marker is passed through unchanged and never computed.
bool given(float value) {
    return value != COM_VALUE_UNSET;
}

int timeout() {
    // Relaxed order is enough, since only the number itself is wanted and it announces no other
    // data.
    return comTimeout.load(std::memory_order_relaxed);
}

// Reduces the printer's two state words to one state, with ms deciding first. READY with HOMING is
// Homing, but BUILDING_FROM_SD with HOMING is Printing, as only the two waits and PAUSED are
// singled out there. An unknown ms counts as Busy, so an unfamiliar printer state is never taken
// for Ready.
int stateOf(const std::string& ms, const std::string& mm) {
    if (ms == "READY") {
        if (mm == "READY")
            return ComStatus::Ready;
        return mm == "HOMING" ? ComStatus::Homing : ComStatus::Busy;
    }
    if (ms == "ERROR")
        return ComStatus::Error;
    if (ms == "BUILDING_FROM_SD") {
        if (mm == "WAIT_ON_TOOL" || mm == "WAIT_ON_PLATFORM")
            return ComStatus::Preheat;
        return mm == "PAUSED" ? ComStatus::Paused : ComStatus::Printing;
    }
    if (ms == "BUILDING_ONBOARD")
        return mm == "HOMING" ? ComStatus::Homing : ComStatus::Busy;
    return ComStatus::Busy;
}

QString latin1(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), int(bytes.size()));
}

} // namespace

bool ComCmd::isSameType(const ComCmd* other) const {
    // A null pointer gives false. ComCmd has virtual functions, so typeid on the dereferenced
    // objects yields their dynamic types.
    return other && typeid(*this) == typeid(*other);
}

ComRet* ComGetStatus::exec(com::Com* com) {
    // An endstop counts as reached only when the library reports 1; the starting -1 reads as not
    // reached. On failure the record keeps its earlier values, so callers must look at the code
    // first.
    int xMax = -1, yMax = -1, zMin = -1;
    std::string ms, mm;
    ret.code = com->get_status(xMax, yMax, zMin, ms, mm, timeout());
    if (ret.code == com::COM_SUCCESS) {
        ret.xMax = xMax == 1;
        ret.yMax = yMax == 1;
        ret.zMin = zMin == 1;
        ret.state = stateOf(ms, mm);
    }
    return &ret;
}

ComRet* ComGetTemp::exec(com::Com* com) {
    ret.code = com->get_temp(ret.t0, ret.t0Target, ret.t1, ret.t1Target, ret.platform,
                             ret.platformTarget, timeout());
    return &ret;
}

ComRet* ComGetPrintInfo::exec(com::Com* com) {
    int done = 0, total = 0;
    ret.code = com->get_print_info(done, total, timeout());
    // Adding 0.5 before truncation rounds: 2 of 3 gives 66.67 + 0.5, hence 67. A total of 0 gives
    // 0 instead of a division by zero, and the double keeps done * 100 from overflowing an int.
    if (ret.code == com::COM_SUCCESS)
        ret.percent = total <= 0 ? 0 : int(double(done) * 100.0 / double(total) + 0.5);
    return &ret;
}

ComRet* ComGetPos::exec(com::Com* com) {
    ret.code = com->get_pos(ret.x, ret.y, ret.z, ret.a, ret.b, timeout());
    return &ret;
}

ComRet* ComGetExtruderDist::exec(com::Com* com) {
    ret.code = com->get_extruder_dist(ret.x, ret.y, timeout());
    return &ret;
}

ComRet* ComGetInfo::exec(com::Com* com) {
    std::string type, name, firmware, serial;
    ret.code = com->get_info(type, name, firmware, serial, ret.sizeX, ret.sizeY, ret.sizeZ,
                             ret.toolCount, timeout());
    ret.type = latin1(type);
    // The name alone is decoded as UTF-8, matching ComSetName, whose toStdString sends UTF-8.
    ret.name = QString::fromUtf8(name.data(), int(name.size()));
    ret.firmware = latin1(firmware);
    ret.serial = latin1(serial);
    if (ret.code == com::COM_SUCCESS) {
        // A successful reply from another model is turned into a failure here. The texts are
        // copied before this test, so the record still tells which printer answered.
        if (type == kKnownModel)
            ret.machineType = 0;
        else
            ret.code = com::COM_UNKNOWN_ERROR;
    }
    return &ret;
}

ComRet* ComPausePrint::exec(com::Com* com) {
    ret.code = com->pause_print(timeout());
    return &ret;
}

ComRet* ComContinuePrint::exec(com::Com* com) {
    ret.code = com->continue_print(timeout());
    return &ret;
}

ComRet* ComAbortPrint::exec(com::Com* com) {
    ret.code = com->abort_print(timeout());
    return &ret;
}

ComRet* ComStopJog::exec(com::Com* com) {
    ret.code = com->stop_jog(timeout());
    return &ret;
}

ComRet* ComSetCoordMode::exec(com::Com* com) {
    ret.code = com->set_coord_mode(absolute_, timeout());
    return &ret;
}

ComRet* ComSetExtruderDist::exec(com::Com* com) {
    // The flags tell the library which axes to send; the values go along regardless, including the
    // marker of an unset one.
    ret.code = com->set_extruder_dist(given(x_), given(y_), x_, y_, timeout());
    return &ret;
}

ComRet* ComSetName::exec(com::Com* com) {
    ret.code = com->set_name(name_.toStdString(), timeout());
    return &ret;
}

ComRet* ComReconnect::exec(com::Com* com) {
    com->disconnect();
    // Uses its own limit rather than comTimeout.
    ret.code = com->connect(kTimeoutMs, true);
    return &ret;
}

ComStartPrint::ComStartPrint(const QString& file, void* job, com::FileProgressCallback progress)
    : file_(file), progress_(progress), job_(job) {}

ComStartPrint::~ComStartPrint() {
    // executed_ is set by exec and finishUnrun, so this reports only a command that met neither.
    // Emitting is still possible here because the QObject base is destroyed after this body.
    if (!executed_)
        emit execErrored(MessageCatalog::text(252));
}

ComRet* ComStartPrint::exec(com::Com* com) {
    // running_ is set only while start_print runs, which is when onProgress needs a connection to
    // cancel; it is null again before any signal goes out.
    running_ = com;
    ret.code = com->start_print(file_.toStdString(), &onProgress, this, timeout());
    running_ = nullptr;
    if (ret.code == com::COM_CANCELED)
        emit execAborted();
    else if (ret.code == com::COM_DISK_FULL)
        emit execErrored(MessageCatalog::text(258));
    else if (ret.code != com::COM_SUCCESS)
        emit execErrored(MessageCatalog::text(252));
    executed_ = true;
    emit execStoped();
    return &ret;
}

void ComStartPrint::finishUnrun(bool aborted) {
    if (executed_)
        return;
    // Set before the signals, so that neither a repeated call from a slot nor the destructor
    // reports the end twice.
    executed_ = true;
    if (aborted)
        emit execAborted();
    else
        emit execErrored(MessageCatalog::text(252));
    emit execStoped();
}

void ComStartPrint::onProgress(int percent, float speed, void* self) {
    // The pointer must be cast back to exactly the type that exec passed as this; with two base
    // classes, a cast to another one could give a wrong address.
    auto* command = static_cast<ComStartPrint*>(self);
    if (command->progress_)
        command->progress_(percent, speed, command->job_);
    // Runs on the command thread inside the upload, so the connection is alive and ours.
    if (command->cancelFlag_ && command->cancelFlag_->load() && command->running_)
        command->running_->cancel();
}

ComRet* ComJog::exec(com::Com* com) {
    ret.code = com->jog(given(x_), given(y_), given(z_), given(e_), given(f_), x_, y_, z_, e_, f_,
                        timeout());
    return &ret;
}

ComRet* ComJogTo::exec(com::Com* com) {
    // The constructor takes no e, so e_ stays unset and its flag is always false here.
    ret.code = com->jog_to(given(x_), given(y_), given(z_), given(e_), given(f_), x_, y_, z_, e_,
                           f_, timeout());
    return &ret;
}

ComRet* ComHoming::exec(com::Com* com) {
    ret.code = com->homing(x_, y_, z_, timeout());
    return &ret;
}

ComRet* ComEnableMotor::exec(com::Com* com) {
    ret.code = enable_ ? com->enable_motor(timeout()) : com->disable_motor(timeout());
    return &ret;
}

ComRet* ComSetCoord::exec(com::Com* com) {
    ret.code =
        com->set_coord(given(x_), given(y_), given(z_), given(e_), x_, y_, z_, e_, timeout());
    return &ret;
}

ComRet* ComSetExtruder::exec(com::Com* com) {
    ret.code = com->set_extruder(first_, timeout());
    return &ret;
}

ComRet* ComSetLedColor::exec(com::Com* com) {
    // QColor's components lie between 0 and 255, so the narrowing loses nothing.
    ret.code = com->set_led_color(uint8_t(colour_.red()), uint8_t(colour_.green()),
                                  uint8_t(colour_.blue()), 0, timeout());
    return &ret;
}

ComRet* ComTurnFan::exec(com::Com* com) {
    ret.code = on_ ? com->turn_fan_on(timeout()) : com->turn_fan_off(timeout());
    return &ret;
}

ComRet* ComSetTemp::exec(com::Com* com) {
    const int degrees = int(temp_);
    // The heater number is kept as a float, but small whole numbers are exact in it, so comparing
    // with 0 and 1 is reliable. The flag is true for the first extruder.
    if (heater_ == 0)
        ret.code = com->set_extruder_temp(true, degrees, timeout());
    else if (heater_ == 1)
        ret.code = com->set_extruder_temp(false, degrees, timeout());
    else
        ret.code = com->set_platform_temp(degrees, timeout());
    return &ret;
}
