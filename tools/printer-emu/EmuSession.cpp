/*
 * Carries one link to the emulated printer: it cuts incoming bytes into command lines and upload
 * data, and keeps replies as a queue of transfers, each with the time it may leave. receive passes
 * complete lines to the printer's execute, queueReply bends a reply by its fault and schedules it,
 * and takeOutput hands out what is due. outputMutex_ guards the queue alone, so calls on the
 * incoming side, which share pending_ and uploadData_, must not overlap.
 */
#include "EmuSession.h"

#include <algorithm>

namespace emu {

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr microseconds kLineGap(2000);
constexpr microseconds kByteGap(100);
constexpr milliseconds kFloodGap(10);
constexpr int kFloodLines = 30;

// The payload line with its separators taken out, so that no parser finds its keys.
std::string broken(std::string line) {
    line.erase(
        std::remove_if(line.begin(), line.end(), [](char c) { return c == ':' || c == '/'; }),
        line.end());
    return line;
}

} // namespace

EmuSession::EmuSession(PrinterEmulator& printer, bool fileInBand)
    : printer_(printer), fileInBand_(fileInBand), lastAt_(Clock::now()) {
    printer_.attach(this);
}

EmuSession::~EmuSession() {
    // close still reports to the printer, so it comes before detach, and the printer has to
    // outlive the session.
    close();
    printer_.detach(this);
}

void EmuSession::receive(const char* data, size_t length) {
    size_t i = 0;
    while (i < length) {
        // Tested anew on each pass, so a change of the upload state during execute counts for the
        // very next byte. With 1000 bytes announced and 990 held, a chunk of 50 gives 10 to the
        // file and 40 to the line reader.
        if (uploading_ && fileInBand_ && int64_t(uploadData_.size()) < uploadSize_) {
            const size_t take =
                size_t(std::min<int64_t>(uploadSize_ - int64_t(uploadData_.size()), length - i));
            takeFileBytes(data + i, take);
            i += take;
            continue;
        }
        const char c = data[i++];
        if (skippingLine_) {
            skippingLine_ = c != '\n';
            continue;
        }
        pending_ += c;
        if (c == '\n') {
            const std::string raw = std::move(pending_);
            pending_.clear();
            printer_.execute(raw, *this);
        } else if (pending_.size() > kMaxLineLength) {
            // Reached at the 128th byte if that is no line feed. The rest is dropped through the
            // next line feed, so that the tail is not taken for a new command.
            printer_.violation("over-long line: " + pending_.substr(0, 40) + "...");
            pending_.clear();
            skippingLine_ = true;
        }
    }
}

void EmuSession::receiveFile(const char* data, size_t length) {
    if (!uploading_) {
        printer_.violation("file data outside an upload");
        return;
    }
    // A chunk that would overshoot is refused whole: with 990 of 1000 bytes held, 10 more fit, but
    // of 20 none is kept.
    if (int64_t(uploadData_.size() + length) > uploadSize_) {
        printer_.violation("file data beyond the announced size");
        return;
    }
    takeFileBytes(data, length);
}

void EmuSession::takeFileBytes(const char* data, size_t length) {
    const int64_t before = int64_t(uploadData_.size());
    uploadData_.append(data, length);
    UploadTrigger trigger;
    // The printer gets both sizes, since a chunk may pass a trigger's byte count without ending on
    // it.
    if (!printer_.crossTrigger(before, int64_t(uploadData_.size()), trigger))
        return;
    if (trigger.event == UploadEvent::Drop)
        dropped_.store(true);
    else if (trigger.event == UploadEvent::Call && trigger.call)
        trigger.call();
}

void EmuSession::close() {
    if (closed_)
        return;
    closed_ = true;
    if (!pending_.empty())
        printer_.violation("line without \\r\\n at the end of the link: " + pending_);
    if (uploading_)
        printer_.uploadAborted();
    uploading_ = false;
    uploadData_.clear();
}

void EmuSession::push(std::string bytes, Clock::time_point at, bool dropAfter) {
    {
        std::lock_guard<std::mutex> lock(outputMutex_);
        // takeOutput looks only at the front, so transfers have to be queued in the order of their
        // times.
        output_.push_back({std::move(bytes), at, dropAfter});
    }
    outputChanged_.notify_all();
}

void EmuSession::queueReply(const std::string& code, std::vector<std::string> lines,
                            const Fault& fault, Delivery delivery) {
    // Starting no earlier than lastAt_ keeps replies from interleaving, and a delayed reply holds
    // back those after it. lines must not be empty, as the cases below use its first and last
    // entries.
    Clock::time_point at = std::max(Clock::now(), lastAt_) + milliseconds(fault.delayMs);
    std::string end = "\r\n";
    bool lastEnds = true;
    bool dropAfterAck = false;
    std::vector<std::string> flood;
    switch (fault.reply) {
    case ReplyFault::None:
        break;
    case ReplyFault::Silent:
        return;
    case ReplyFault::WrongAck:
        lines[0] = std::string("CMD ") + (code == "M105" ? "M114" : "M105") + " Received.";
        break;
    case ReplyFault::MissingAck:
        lines.erase(lines.begin());
        break;
    case ReplyFault::WrongFinal:
        lines.back() = "error";
        lines.push_back("echo: busy");
        break;
    case ReplyFault::MissingFinal:
        lines.pop_back();
        break;
    case ReplyFault::Malformed:
        // Only a reply of three or more lines has a payload between the acknowledgement and the
        // final line.
        if (lines.size() >= 3)
            lines[1] = broken(lines[1]);
        break;
    case ReplyFault::NoLineEnd:
        lastEnds = false;
        break;
    case ReplyFault::OverLong:
        lines[0] = std::string(200, 'A');
        break;
    case ReplyFault::Garbage:
        lines.insert(lines.begin(), std::string("\x01\xfe\x7f\x80 noise"));
        break;
    case ReplyFault::Flood:
        for (int i = 0; i < kFloodLines; ++i)
            flood.push_back("Noise: " + std::to_string(i));
        break;
    case ReplyFault::BareLineFeed:
        end = "\n";
        break;
    case ReplyFault::DropAfterAck:
        lines.resize(1);
        dropAfterAck = true;
        break;
    case ReplyFault::OtherSecond:
        if (lines.size() >= 3)
            lines[1] = "Something else.";
        break;
    case ReplyFault::NoPayload:
        lines = {lines.front(), lines.back()};
        break;
    }
    std::vector<std::string> texts;
    for (size_t i = 0; i < lines.size(); ++i) {
        texts.push_back(lines[i] + (i + 1 < lines.size() || lastEnds ? end : std::string()));
        printer_.observe("> " + printable(lines[i]));
        // The noise of a flood comes right after the acknowledgement.
        for (size_t j = 0; i == 0 && j < flood.size(); ++j)
            printer_.observe("> " + flood[j]);
    }
    if (!flood.empty()) {
        // The acknowledgement, then noise lines spread over time, then the rest.
        push(texts[0], at);
        // 30 lines at 10 ms each: the noise leaves 10 to 300 ms after the acknowledgement, and the
        // rest of the reply follows from there.
        for (const std::string& line : flood)
            push(line + end, at += kFloodGap);
        texts.erase(texts.begin());
    }
    if (delivery == Delivery::Whole) {
        std::string all;
        for (const std::string& text : texts)
            all += text;
        texts.assign(1, all);
    }
    for (const std::string& text : texts) {
        if (delivery == Delivery::PerByte) {
            for (char c : text)
                push(std::string(1, c), at += kByteGap);
        } else {
            push(text, at);
            // Three lines leave at 0, 2 and 4 ms and lastAt_ becomes 6 ms, so the next reply keeps
            // the gap too.
            at += kLineGap;
        }
    }
    if (dropAfterAck) {
        std::lock_guard<std::mutex> lock(outputMutex_);
        if (!output_.empty())
            output_.back().dropAfter = true;
    }
    lastAt_ = at;
}

bool EmuSession::takeOutput(std::string& out, size_t max, Clock::time_point deadline,
                            bool& dropAfter) {
    dropAfter = false;
    std::unique_lock<std::mutex> lock(outputMutex_);
    for (;;) {
        const Clock::time_point now = Clock::now();
        // Due output is tested before the deadline, so a call whose deadline has passed still
        // collects what is ready.
        if (!output_.empty() && output_.front().at <= now)
            break;
        if (now >= deadline)
            return false;
        const Clock::time_point until =
            output_.empty() ? deadline : std::min(deadline, output_.front().at);
        outputChanged_.wait_until(lock, until);
    }
    Transfer& front = output_.front();
    const size_t take = std::min(max, front.bytes.size());
    out.assign(front.bytes, 0, take);
    front.bytes.erase(0, take);
    // A transfer larger than max leaves in pieces: 300 bytes with a max of 128 go as 128, 128 and
    // 44, and dropAfter is reported with the last piece alone.
    if (front.bytes.empty()) {
        dropAfter = front.dropAfter;
        output_.pop_front();
    }
    if (dropAfter)
        dropped_.store(true);
    return true;
}

bool EmuSession::settled() const {
    std::lock_guard<std::mutex> lock(outputMutex_);
    if (output_.empty())
        return !delivering_.load();
    // When file data does not share the link, the queue counts as settled once its last transfer
    // is due, even if nobody has taken it yet.
    return !fileInBand_ && output_.back().at <= Clock::now();
}

EmuSession::Clock::time_point EmuSession::nextOutputAt() const {
    std::lock_guard<std::mutex> lock(outputMutex_);
    // max() stands for an empty queue, so a caller can take the smaller of this and its own
    // deadline without a special case.
    return output_.empty() ? Clock::time_point::max() : output_.front().at;
}

} // namespace emu
