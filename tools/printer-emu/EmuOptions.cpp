/*
 * Turns command-line arguments into an EmuOptions, writes the help text and carries the finished
 * options over to a printer. parseOptions walks the arguments once and hands each fault to
 * parseFault, which adds to the same options. One table of reply faults feeds both the parser and
 * the help, so a new row shows up in both. Parsing touches no printer, which is left to
 * applyOptions; after a false return the options may be partly filled.
 */
#include "EmuOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace emu {

namespace {

// The reply faults by their command-line names.
struct ReplyFaultName {
    const char* name;
    ReplyFault fault;
    // Extra time before the reply; "slow" and "late" consist of this alone, with ReplyFault::None
    // as their fault.
    int delayMs;
    const char* help;
};

const ReplyFaultName kReplyFaults[] = {
    {"silent", ReplyFault::Silent, 0, "no reply at all"},
    {"wrong-ack", ReplyFault::WrongAck, 0, "the acknowledgement of another command"},
    {"missing-ack", ReplyFault::MissingAck, 0,
     "the payload and \"ok\" without the acknowledgement"},
    {"wrong-final", ReplyFault::WrongFinal, 0, "\"error\" in place of the final \"ok\""},
    {"missing-final", ReplyFault::MissingFinal, 0, "no final \"ok\""},
    {"malformed", ReplyFault::Malformed, 0,
     "the payload line of a query without its colons and slashes"},
    {"no-line-end", ReplyFault::NoLineEnd, 0, "the last line never ends"},
    {"over-long", ReplyFault::OverLong, 0, "a first line of 200 characters"},
    {"garbage", ReplyFault::Garbage, 0, "binary noise before the reply"},
    {"flood", ReplyFault::Flood, 0, "key lines keep coming for 300 ms before \"ok\""},
    {"bare-line-feed", ReplyFault::BareLineFeed, 0, "lines end in \"\\n\" alone (allowed)"},
    {"drop-after-ack", ReplyFault::DropAfterAck, 0,
     "the printer ends the link right after the acknowledgement"},
    {"other-second", ReplyFault::OtherSecond, 0,
     "the second line of a three-line reply says something else"},
    {"no-payload", ReplyFault::NoPayload, 0, "the acknowledgement and \"ok\" alone"},
    {"slow", ReplyFault::None, 500, "the reply leaves 500 ms late, within every time limit"},
    {"late", ReplyFault::None, 5000, "the reply leaves 5000 ms late, past every time limit"},
};

// Splits text at its colons.
std::vector<std::string> fields(const std::string& text) {
    // The result has at least one part, even for an empty text, so a caller may read parts[0]
    // unchecked. Empty fields are kept: "silent::2" gives "silent", "" and "2".
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos)
            return parts;
        start = colon + 1;
    }
}

bool wholeNumber(const std::string& text, long long low, long long high, long long& value) {
    // strtoll would read an empty text as 0 with nothing left over, which the end test below could
    // not tell from a real 0.
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise refuse a good number.
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    // Trailing characters, overflow and a value outside low to high (both inclusive) fail: "12x"
    // stops at the x. The value is written even then, so callers may use it only after true.
    return *end == '\0' && errno == 0 && value >= low && value <= high;
}

bool commandCode(const std::string& text) {
    // One capital M or G and at least one digit: "G1" passes, while "M", "m105" and "M10.5" do
    // not.
    if (text.size() < 2 || (text[0] != 'M' && text[0] != 'G'))
        return false;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// Tries the faults with a syntax of their own first, then the table. The options change only once
// the whole text has been checked, so a refused fault leaves them as they were.
bool parseFault(const std::string& text, EmuOptions& options, std::string& error) {
    const std::vector<std::string> parts = fields(text);
    const std::string& name = parts[0];
    if (name == "card-full") {
        if (parts.size() != 1) {
            error = "--fault " + text + ": card-full takes no fields";
            return false;
        }
        // 0 is a real setting here: applyOptions passes on a capacity from 0 up and skips only a
        // negative one.
        options.cardCapacity = 0;
        return true;
    }
    if (name == "upload-drop" || name == "upload-stall") {
        long long bytes = 0;
        if (parts.size() != 2 || !wholeNumber(parts[1], 1, INT64_MAX, bytes)) {
            error = "--fault " + text + ": give the byte count, as in " + name + ":65536";
            return false;
        }
        UploadTrigger trigger;
        trigger.atBytes = bytes;
        trigger.event = name == "upload-drop" ? UploadEvent::Drop : UploadEvent::Stall;
        // Triggers add up, so one run can have several byte counts.
        options.uploadTriggers.push_back(trigger);
        return true;
    }
    for (const ReplyFaultName& known : kReplyFaults) {
        if (name != known.name)
            continue;
        Fault fault;
        fault.reply = known.fault;
        fault.delayMs = known.delayMs;
        // Stands for no limit, the default that the help text promises; a TIMES field replaces it
        // with 1 to 1000000.
        fault.times = -1;
        if (parts.size() > 3) {
            error = "--fault " + text + ": at most NAME:CODE:TIMES";
            return false;
        }
        // An empty CODE is skipped, not refused, so that TIMES can be given alone: "silent::2"
        // leaves fault.code at its default and sets times to 2.
        if (parts.size() > 1 && !parts[1].empty()) {
            if (!commandCode(parts[1])) {
                error = "--fault " + text + ": \"" + parts[1] + "\" is no command code (M105)";
                return false;
            }
            fault.code = parts[1];
        }
        if (parts.size() > 2) {
            long long times = 0;
            if (!wholeNumber(parts[2], 1, 1000000, times)) {
                error = "--fault " + text + ": TIMES must be a whole number from 1";
                return false;
            }
            fault.times = int(times);
        }
        options.faults.push_back(fault);
        return true;
    }
    error = "--fault " + text + ": unknown fault \"" + name + "\" (see --help)";
    return false;
}

} // namespace

bool parseOptions(int argc, const char* const* argv, EmuOptions& options, std::string& error) {
    // When an option is repeated, the last --port, --state, --delivery or --log wins, while
    // --fault adds to the earlier ones.
    for (int i = 0; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            // Reading goes on after --help, so a wrong argument behind it still ends in an error;
            // help only lifts the need for --port.
            options.help = true;
            continue;
        }
        // An option with a value has to be listed here and also needs its own branch below;
        // without one it would land in the last else and set logPath.
        static const char* const kValued[] = {"--port", "--fault", "--state", "--delivery",
                                              "--log"};
        if (std::find(std::begin(kValued), std::end(kValued), option) == std::end(kValued)) {
            error = "unknown option \"" + option + "\"";
            return false;
        }
        if (i + 1 >= argc) {
            error = option + " needs a value";
            return false;
        }
        // The next argument is taken whatever it looks like: "--log --help" sets the path to
        // "--help" and asks for no help. Advancing i here keeps the loop from reading the value as
        // an option.
        const std::string value = argv[++i];
        if (option == "--port") {
            long long port = 0;
            if (!wholeNumber(value, 0, 65535, port)) {
                error = "--port " + value + ": not a port number from 0 to 65535";
                return false;
            }
            options.port = long(port);
        } else if (option == "--fault") {
            if (!parseFault(value, options, error))
                return false;
        } else if (option == "--state") {
            if (!stateByName(value, options.state)) {
                error = "--state " + value + ": unknown state (see --help)";
                return false;
            }
            options.hasState = true;
        } else if (option == "--delivery") {
            if (value == "per-line") {
                options.delivery = Delivery::PerLine;
            } else if (value == "whole") {
                options.delivery = Delivery::Whole;
            } else if (value == "per-byte") {
                options.delivery = Delivery::PerByte;
            } else {
                error = "--delivery " + value + ": not per-line, whole or per-byte";
                return false;
            }
        } else {
            options.logPath = value;
        }
    }
    // port starts at -1 and the range check lets no negative value through, so below 0 means it
    // was not given; 0 is a valid choice.
    if (!options.help && options.port < 0) {
        error = "--port is missing";
        return false;
    }
    return true;
}

std::string usageText(const char* program) {
    std::string text = std::string("usage: ") + program +
                       " --port N [--fault F]... [--state S] [--delivery D] [--log FILE]\n"
                       "An emulated printer on 127.0.0.1 that speaks the \"~\" protocol. It "
                       "prints \"port: N\",\nthen every line received (\"< \"), every reply line "
                       "(\"> \") and every protocol\nviolation, and on SIGINT or SIGTERM the "
                       "counts of lines and violations; it exits\nwith 1 when there was a "
                       "violation.\n\n"
                       "  --port N       listen on port N; 0 picks a free port\n"
                       "  --fault F      make the printer faulty; repeat for several faults\n"
                       "  --state S      the machine state it starts in\n"
                       "  --delivery D   how replies leave: per-line (default), whole (a reply "
                       "in one\n                 piece) or per-byte\n"
                       "  --log FILE     also write every line received or answered and every "
                       "violation\n                 to FILE, each behind its UTC time with "
                       "milliseconds\n"
                       "  --help         this text\n\n"
                       "Reply faults, written NAME[:CODE[:TIMES]]: CODE limits the fault to the "
                       "replies\nto that command (M105), TIMES to that many replies (default: "
                       "every reply):\n";
    for (const ReplyFaultName& known : kReplyFaults) {
        std::string name = "  " + std::string(known.name);
        // resize pads to a common column but would also cut: after the two leading blanks there is
        // room for 16 characters, and a longer name would lose its end.
        name.resize(18, ' ');
        text += name + known.help + "\n";
    }
    text += "Other faults:\n"
            "  upload-drop:N   the printer ends the link once an upload has brought N bytes\n"
            "  upload-stall:N  the printer stops taking upload data after N bytes\n"
            "  card-full       the card has no room: M28 answers \"out of space\"\n\n"
            "States (MachineStatus, MoveMode):\n";
    // The cast needs the enumerators of PrinterState to run from 0 to kPrinterStateCount - 1
    // without a gap.
    for (int i = 0; i < kPrinterStateCount; ++i) {
        const auto state = PrinterState(i);
        std::string name = "  " + std::string(stateName(state));
        name.resize(24, ' ');
        text += name + machineStatusText(state) + ", " + moveModeText(state) + "\n";
    }
    return text;
}

void applyOptions(const EmuOptions& options, PrinterEmulator& printer) {
    for (const Fault& fault : options.faults)
        printer.addFault(fault);
    for (const UploadTrigger& trigger : options.uploadTriggers)
        printer.setUploadTrigger(trigger);
    if (options.cardCapacity >= 0)
        printer.setCardCapacity(options.cardCapacity);
    // options.state holds Ready even when no state was asked for, so hasState decides; without it
    // the printer's own starting state would be overwritten on each run.
    if (options.hasState)
        printer.update([&](PrinterModel& m) { m.state = options.state; });
    printer.setDelivery(options.delivery);
}

} // namespace emu
