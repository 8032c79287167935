/*
 * Builds a command line for each printer command and reads its reply through the exchange helpers
 * of Com. Commands without a payload go through exchange, queries with one payload line through
 * payload_query, and queries with a list of "key: value" lines through key_query. set_name, jog_to
 * and send_m611 drive send_command and the line readers themselves because they treat failures in
 * their own way. An exchange has to be read up to its final "ok", since a line left behind would
 * otherwise meet the next command.
 */
#include "com/Com.h"

#include "com/CommandLine.h"
#include "com/ReplyParser.h"

namespace com {

namespace {

// Adds " K<value>" for each axis present, in order.
void addAxes(CommandLine& line, const char* keys, const bool* present, const float* values,
             int count) {
    // An absent axis is left out of the line rather than sent as zero, and its value is not read.
    // With keys "XY", present {false, true} and values {0, 2}, the line gets just the Y field with
    // 2.
    for (int i = 0; i < count; ++i) {
        if (present[i])
            line.fixed(keys[i], values[i]);
    }
}

// Shared by jog and jog_to. The line does not say whether the coordinates are absolute or
// relative; that depends on the mode the printer is in when it arrives.
CommandLine moveLine(bool hasX, bool hasY, bool hasZ, bool hasE, bool hasF, float x, float y,
                     float z, float e, float f) {
    // The two arrays and the key string "XYZEF" are matched by index, so a new axis has to take
    // the same position in all three and raise the count of 5.
    const bool present[] = {hasX, hasY, hasZ, hasE, hasF};
    const float values[] = {x, y, z, e, f};
    CommandLine line("G1");
    addAxes(line, "XYZEF", present, values, 5);
    return line;
}

// Zeroes the outputs and gives the parse of a payload line of axes ("X:1 Y:2 ..."), which
// stores what the line holds even when its shape is wrong.
template <size_t N> auto axisParser(const char* const (&keys)[N], float* const (&outputs)[N]) {
    // This runs while the caller builds the argument of payload_query, before the command is sent,
    // so the outputs read zero even when the printer does not answer.
    for (float* output : outputs)
        *output = 0;
    // The arrays are captured by reference and outputs is a local of the caller, so the parser
    // must not outlive the calling method. Both arrays share N, so keys and outputs of different
    // lengths do not compile.
    return [&keys, &outputs](const std::string& text) {
        float values[N] = {};
        const bool parsed = parse_axis_line(text, keys, int(N), values);
        for (size_t i = 0; i < N; ++i)
            *outputs[i] = values[i];
        return parsed;
    };
}

} // namespace

// The number of lines is not known in advance, so "ok" is what ends the reply. Fields has to offer
// reset() and apply(key, value).
template <typename Fields>
ComError Com::key_query(const char* code, Fields& fields, int timeoutMs) {
    // The clock starts before the send, so the time spent on the command and its acknowledgement
    // counts toward the limit. The limit is tested between lines and does not shorten a read under
    // way, which gets the full timeoutMs of its own.
    const uint64_t start = tick_count();
    fields.reset();
    const CommandLine command(code);
    ComError result = send_command(command, timeoutMs);
    if (result == COM_SUCCESS)
        result = expect_line(command.ack(), timeoutMs);
    std::string line;
    while (result == COM_SUCCESS) {
        result = read_reply_line(line, timeoutMs);
        // "ok" is tested before the deadline, so a reply whose last line comes late still
        // succeeds.
        if (result != COM_SUCCESS || line == "ok")
            break;
        // A closed peer sends nothing more: waiting out the deadline would only spin.
        if (line.empty() && peer_closed())
            return mismatch();
        if (tick_count() - start > uint64_t(timeoutMs))
            return COM_TIMEOUT;
        std::string_view key;
        std::string_view value;
        // A line that does not split into key and value is passed over and does not fail the
        // query.
        if (split_key_line(line, key, value))
            fields.apply(key, value);
    }
    return result;
}

// The parser stores its outputs before the final "ok" is read, so a failed call can still have
// changed them.
template <typename Parse>
ComError Com::payload_query(const char* code, Parse parse, int timeoutMs) {
    std::string line;
    const ComError result = command_and_first_line(CommandLine(code), line, timeoutMs);
    if (result != COM_SUCCESS)
        return result;
    // A rejected payload ends the exchange here: mismatch() clears the input, so the "ok" is not
    // waited for.
    if (!parse(line))
        return mismatch();
    return expect_line("ok", timeoutMs);
}

ComError Com::get_info(std::string& type, std::string& name, std::string& firmware,
                       std::string& serial, float& sizeX, float& sizeY, float& sizeZ,
                       int& toolCount, int timeoutMs) {
    // The order of the initializers ties each output to its field, and several neighbours share a
    // type, so swapping two of them would still compile.
    InfoFields fields{type, name, firmware, serial, sizeX, sizeY, sizeZ, toolCount};
    return key_query("M115", fields, timeoutMs);
}

ComError Com::get_status(int& xMax, int& yMax, int& zMin, std::string& machineStatus,
                         std::string& moveMode, int timeoutMs) {
    StatusFields fields{xMax, yMax, zMin, machineStatus, moveMode};
    return key_query("M119", fields, timeoutMs);
}

ComError Com::get_temp(int& t0, int& t0Target, int& t1, int& t1Target, int& platform,
                       int& platformTarget, int timeoutMs) {
    // The outputs are written twice: once before the command, so that a failed query leaves the
    // defaults of TempReading instead of old readings, and once after parsing.
    TempReading reading;
    auto store = [&] {
        t0 = reading.t0;
        t0Target = reading.t0Target;
        t1 = reading.t1;
        t1Target = reading.t1Target;
        platform = reading.platform;
        platformTarget = reading.platformTarget;
    };
    store();
    return payload_query(
        "M105",
        [&](const std::string& text) {
            const bool parsed = parse_temp_line(text, reading);
            // Stored before the verdict is returned, so whatever the parser put into reading
            // reaches the caller even when the line is rejected.
            store();
            return parsed;
        },
        timeoutMs);
}

ComError Com::get_pos(float& x, float& y, float& z, float& a, float& b, int timeoutMs) {
    static const char* const kKeys[] = {"X:", "Y:", "Z:", "A:", "B:"};
    float* const outputs[] = {&x, &y, &z, &a, &b};
    return payload_query("M114", axisParser(kKeys, outputs), timeoutMs);
}

ComError Com::get_extruder_dist(float& x, float& y, int timeoutMs) {
    static const char* const kKeys[] = {"X:", "Y:"};
    float* const outputs[] = {&x, &y};
    return payload_query("M650", axisParser(kKeys, outputs), timeoutMs);
}

ComError Com::get_print_info(int& done, int& total, int timeoutMs) {
    // Unlike get_pos and get_temp, nothing is preset here: done and total keep the caller's values
    // when the exchange fails before the payload line.
    return payload_query(
        "M27", [&](const std::string& text) { return parse_progress_line(text, done, total); },
        timeoutMs);
}

ComError Com::set_name(const std::string& name, int timeoutMs) {
    CommandLine line("M610");
    line.word(name);
    const ComError result = send_command(line, timeoutMs);
    // A refused name was not sent, so there is no reply to clear and no reason to wait.
    if (result == COM_INVALID_ARGUMENTS)
        return result;
    if (result != COM_SUCCESS) {
        // The send may have failed midway, so up to one second is spent discarding what the
        // printer still says. The result of that is ignored and the send's own failure is
        // returned.
        clear_buffer(1000);
        return result;
    }
    const ComError ack = expect_line(line.ack(), timeoutMs);
    return ack != COM_SUCCESS ? ack : expect_line("ok", timeoutMs);
}

ComError Com::set_extruder_dist(bool hasX, bool hasY, float x, float y, int timeoutMs) {
    const bool present[] = {hasX, hasY};
    const float values[] = {x, y};
    CommandLine line("M612");
    addAxes(line, "XY", present, values, 2);
    return exchange(line, timeoutMs);
}

ComError Com::set_led_color(uint8_t red, uint8_t green, uint8_t blue, int flag, int timeoutMs) {
    CommandLine line("M146");
    line.integer('r', red).integer('g', green).integer('b', blue).integer('F', flag);
    return exchange(line, timeoutMs);
}

ComError Com::set_extruder_temp(bool first, int temperature, int timeoutMs) {
    CommandLine line("M104");
    line.integer('S', temperature).word(first ? "T0" : "T1");
    return exchange(line, timeoutMs);
}

ComError Com::set_platform_temp(int temperature, int timeoutMs) {
    CommandLine line("M140");
    line.integer('S', temperature);
    return exchange(line, timeoutMs);
}

ComError Com::homing(bool x, bool y, bool z, int timeoutMs) {
    CommandLine line("G28");
    // Each flag adds its letter without a value. With no flag set, a bare G28 goes out and the
    // printer decides what that covers.
    if (x)
        line.word("X");
    if (y)
        line.word("Y");
    if (z)
        line.word("Z");
    return exchange(line, timeoutMs);
}

ComError Com::jog(bool hasX, bool hasY, bool hasZ, bool hasE, bool hasF, float x, float y, float z,
                  float e, float f, int timeoutMs) {
    // The coordinate mode is not touched, so the printer applies the move in its current mode. A
    // successful jog_to leaves it in relative mode.
    return exchange(moveLine(hasX, hasY, hasZ, hasE, hasF, x, y, z, e, f), timeoutMs);
}

ComError Com::jog_to(bool hasX, bool hasY, bool hasZ, bool hasE, bool hasF, float x, float y,
                     float z, float e, float f, int timeoutMs) {
    // Built and checked before the mode changes: a line refused after G90 would need a further
    // exchange to get the printer out of absolute mode.
    const CommandLine line = moveLine(hasX, hasY, hasZ, hasE, hasF, x, y, z, e, f);
    if (!line.valid())
        return COM_INVALID_ARGUMENTS;
    ComError result = set_coord_mode(true, timeoutMs);
    if (result != COM_SUCCESS)
        return result;
    // The send's result is kept apart from the later ones. If sending fails, the relative mode is
    // still restored below and this failure is returned afterwards.
    const ComError written = send_command(line, timeoutMs);
    if (written == COM_SUCCESS) {
        // The printer stays in absolute mode when the move itself was not answered.
        result = expect_line(line.ack(), timeoutMs);
        if (result == COM_SUCCESS)
            result = expect_line("ok", timeoutMs);
        if (result != COM_SUCCESS)
            return result;
    }
    result = set_coord_mode(false, timeoutMs);
    // A failed return to relative mode outranks a failed send, because the next jog would then be
    // taken as absolute.
    return result != COM_SUCCESS ? result : written;
}

ComError Com::stop_jog(int timeoutMs) {
    return exchange(CommandLine("M112"), timeoutMs);
}

ComError Com::set_coord_mode(bool absolute, int timeoutMs) {
    // G90 selects absolute coordinates, G91 relative ones.
    return exchange(CommandLine(absolute ? "G90" : "G91"), timeoutMs);
}

ComError Com::set_extruder(bool first, int timeoutMs) {
    CommandLine line("M108");
    line.word(first ? "T0" : "T1");
    return exchange(line, timeoutMs);
}

ComError Com::turn_fan_on(int timeoutMs) {
    return exchange(CommandLine("M106"), timeoutMs);
}

ComError Com::turn_fan_off(int timeoutMs) {
    return exchange(CommandLine("M107"), timeoutMs);
}

ComError Com::set_coord(bool hasX, bool hasY, bool hasZ, bool hasE, float x, float y, float z,
                        float e, int timeoutMs) {
    const bool present[] = {hasX, hasY, hasZ, hasE};
    const float values[] = {x, y, z, e};
    CommandLine line("G92");
    addAxes(line, "XYZE", present, values, 4);
    // As with the other axis commands, no flag set means that the bare command is sent, not that
    // the call is skipped.
    return exchange(line, timeoutMs);
}

ComError Com::enable_motor(int timeoutMs) {
    return exchange(CommandLine("M17"), timeoutMs);
}

ComError Com::disable_motor(int timeoutMs) {
    return exchange(CommandLine("M18"), timeoutMs);
}

ComError Com::pause_print(int timeoutMs) {
    return exchange(CommandLine("M25"), timeoutMs);
}

ComError Com::continue_print(int timeoutMs) {
    return exchange(CommandLine("M24"), timeoutMs);
}

ComError Com::abort_print(int timeoutMs) {
    return exchange(CommandLine("M26"), timeoutMs);
}

ComError Com::send_m611(unsigned value, int timeoutMs) {
    CommandLine line("M611");
    line.integer('S', value);
    ComError result = send_command(line, timeoutMs);
    if (result == COM_SUCCESS)
        result = expect_line(line.ack(), timeoutMs);
    if (result != COM_SUCCESS)
        return result;
    // The last line is read directly instead of through expect_line: anything but "ok" is a
    // failure, but the input is not cleared, so there is no wait of up to a second.
    std::string last;
    result = read_reply_line(last, timeoutMs);
    if (result != COM_SUCCESS)
        return result;
    return last == "ok" ? COM_SUCCESS : COM_EXECUTE_FAILURE;
}

} // namespace com
