/*
 * Line-based command exchange with a printer, on top of the transport's read, write and receive. A
 * command goes out through send_command, and its reply comes back line by line through readline
 * and read_reply_line, to be compared with what the caller expects. Received bytes wait in
 * receiveBuffer_ between readPosition_ and receivedLength_, so one transfer may carry several
 * lines or part of one. replyPending_ links one exchange to the next: it is set on sending,
 * cleared by the line "ok", and makes the next command discard leftovers first.
 */
#include "com/Com.h"

#include "com/CommandLine.h"

#include <cstring>

namespace com {

namespace {

// The log folder, old logs of which are removed whenever a connection object is made.
std::string prepareLogFolder(const std::string& folder) {
    const std::string resolved = folder.empty() ? default_work_folder() : folder;
    remove_old_logs(resolved, 86400);
    return resolved;
}

// Transfers made to discard a stale reply before giving up on a printer that keeps talking.
constexpr int kMaxStaleTransfers = 64;

} // namespace

// prepareLogFolder runs while the argument for log_ is evaluated, so old logs are removed before
// log_ is constructed.
Com::Com(const std::string& logFolder, bool logEnabled)
    : receiveBuffer_(kReceiveCapacity), log_(prepareLogFolder(logFolder), logEnabled) {}

Com::~Com() = default;

// Only raises the flag and returns at once, without waiting for a transfer to end.
ComError Com::cancel() {
    cancel_.store(1);
    return COM_SUCCESS;
}

void Com::log(std::string_view text) {
    log_.write(text);
}

void Com::log_error(const char* prefix, const char* text) {
    // Tested before the line is put together, so that disabled logging costs no string building.
    if (!log_.enabled())
        return;
    std::string line(prefix);
    line += ": ";
    line += text;
    log_.write(line);
}

void Com::log_bytes(const char* prefix, const void* data, size_t length) {
    if (!log_.enabled())
        return;
    std::string line(prefix);
    line.append(static_cast<const char*>(data), length);
    log_.write(line);
}

void Com::forget_input() {
    readPosition_ = 0;
    receivedLength_ = 0;
}

// Bytes or an unfinished reply from an earlier connection must not count against the new one; with
// the flag cleared, the first command goes out without a discarding pass.
void Com::begin_connection() {
    forget_input();
    replyPending_ = false;
}

// Hands out one line without its line ending, taking it from the buffer when it is already there
// and receiving more otherwise. For "ok\r\n" lineLength is 2, the caller needs room for 3
// characters with the terminator, and readPosition_ moves on by 4.
ComError Com::readline(char* line, int capacity, int& lineLength, int timeoutMs) {
    const uint64_t start = tick_count();
    for (;;) {
        uint8_t* begin = receiveBuffer_.data() + readPosition_;
        const int pending = receivedLength_ - readPosition_;
        const auto* feed = static_cast<const uint8_t*>(std::memchr(begin, '\n', size_t(pending)));
        if (feed) {
            int length = int(feed - begin);
            if (length > 0 && begin[length - 1] == '\r')
                --length;
            // The line stays in the buffer on this error, so another call with the same capacity
            // fails the same way.
            if (capacity < length + 1) {
                log_error(kReadlinePrefix, "receive buf too small");
                return COM_OVERFLOW;
            }
            std::memcpy(line, begin, size_t(length));
            line[length] = '\0';
            lineLength = length;
            readPosition_ += int(feed - begin) + 1;
            if (readPosition_ == receivedLength_)
                readPosition_ = receivedLength_ = 0;
            return COM_SUCCESS;
        }
        // The line has not ended yet: give up when it can no longer fit, else wait for more.
        const int lineSoFar = pending - (pending > 0 && begin[pending - 1] == '\r' ? 1 : 0);
        // A trailing '\r' is not counted, as it may belong to the line ending. With a capacity of
        // 4, four other bytes already leave no room for the terminator. A full receive buffer
        // could take no further bytes either.
        if (lineSoFar >= capacity || pending == kReceiveCapacity) {
            log_error(kReadlinePrefix, "receive buf too small");
            return COM_OVERFLOW;
        }
        // Moving the unfinished line to the front makes all the free space one block behind it;
        // source and target may overlap, hence memmove.
        std::memmove(receiveBuffer_.data(), begin, size_t(pending));
        readPosition_ = 0;
        receivedLength_ = pending;
        int wait = timeoutMs;
        // The timeout covers the whole line, not each transfer: with 3000 ms given and 1200 used,
        // the next transfer may wait 1800. Values below 1 are passed on unchanged and set no
        // deadline here.
        if (timeoutMs >= 1) {
            wait = timeoutMs - int(tick_count() - start);
            if (wait <= 0) {
                log_error(kReadlinePrefix, "timeout");
                return COM_TIMEOUT;
            }
        }
        int received = 0;
        const ComError result = receive(receiveBuffer_.data() + receivedLength_,
                                        kReceiveCapacity - receivedLength_, received, wait);
        // A transfer that fails after bringing part of the reply (a USB transfer that times
        // out between two pieces) keeps those bytes: a line they complete is handed out, and
        // a line they begin is continued by the next read.
        const bool brought = received > 0 && received <= kReceiveCapacity - receivedLength_;
        if (brought) {
            log_bytes(kReadlinePrefix, receiveBuffer_.data() + receivedLength_, size_t(received));
            receivedLength_ += received;
        }
        if (result != COM_SUCCESS) {
            if (brought && std::memchr(receiveBuffer_.data() + receivedLength_ - received, '\n',
                                       size_t(received)))
                continue;
            lineLength = 0;
            return result;
        }
        // A successful transfer without bytes ends the wait with an empty line. Any part of a line
        // received before stays buffered for the next call.
        if (received == 0) {
            line[0] = '\0';
            lineLength = 0;
            return COM_SUCCESS;
        }
    }
}

// Drops what is buffered, then reads and throws away until a transfer fails or brings nothing. The
// limit on transfers keeps a printer that never falls silent from holding up the next command
// forever.
void Com::discard_stale_input() {
    forget_input();
    uint8_t scratch[kReceiveCapacity];
    for (int i = 0; i < kMaxStaleTransfers; ++i) {
        int received = 0;
        if (read(scratch, kReceiveCapacity, received, 1) != COM_SUCCESS || received == 0)
            break;
        log_bytes(kClearPrefix, scratch, size_t(received));
    }
}

ComError Com::send_command(const CommandLine& line, int timeoutMs) {
    if (!line.valid())
        return COM_INVALID_ARGUMENTS;
    // The last reply was not read as far as its "ok"; its remaining lines would otherwise be taken
    // for the answer to this command.
    if (replyPending_)
        discard_stale_input();
    const std::string bytes = line.bytes();
    int written = 0;
    const ComError result = write(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()),
                                  written, timeoutMs);
    // Set even when the write fails, since part of the command may have gone out and drawn an
    // answer.
    replyPending_ = true;
    return result;
}

ComError Com::read_reply_line(std::string& line, int timeoutMs) {
    char text[kLineCapacity];
    int length = 0;
    const ComError result = readline(text, kLineCapacity, length, timeoutMs);
    if (result != COM_SUCCESS)
        return result;
    line.assign(text, size_t(length));
    // Only a line that is exactly "ok" ends the reply; "ok" followed by more text leaves it
    // pending.
    if (line == "ok")
        replyPending_ = false;
    return COM_SUCCESS;
}

// Reads the acknowledgement and one line after it. Unless that line is "ok", the reply is still
// pending, and the caller must read on to "ok" or the next command discards the rest.
ComError Com::command_and_first_line(const CommandLine& line, std::string& first, int timeoutMs) {
    ComError result = send_command(line, timeoutMs);
    if (result == COM_SUCCESS)
        result = expect_line(line.ack(), timeoutMs);
    if (result == COM_SUCCESS)
        result = read_reply_line(first, timeoutMs);
    return result;
}

ComError Com::mismatch() {
    clear_buffer(1000);
    return COM_EXECUTE_FAILURE;
}

ComError Com::expect_line(std::string_view expected, int timeoutMs) {
    std::string line;
    const ComError result = read_reply_line(line, timeoutMs);
    if (result != COM_SUCCESS)
        return result;
    return line == expected ? COM_SUCCESS : mismatch();
}

ComError Com::expect_prefix(std::string_view prefix, int timeoutMs) {
    std::string line;
    const ComError result = read_reply_line(line, timeoutMs);
    if (result != COM_SUCCESS)
        return result;
    // compare stops at the end of a short line, so "ok" against the prefix "ok T" is a mismatch,
    // not an error.
    return line.compare(0, prefix.size(), prefix) == 0 ? COM_SUCCESS : mismatch();
}

// The rules are matched in order, one line each, and the first failure ends the exchange with the
// later lines unread.
ComError Com::exchange_lines(const CommandLine& line, const std::vector<ReplyRule>& replies,
                             int timeoutMs) {
    ComError result = send_command(line, timeoutMs);
    for (const ReplyRule& rule : replies) {
        if (result != COM_SUCCESS)
            break;
        result = rule.prefixOnly ? expect_prefix(rule.text, timeoutMs)
                                 : expect_line(rule.text, timeoutMs);
    }
    return result;
}

ComError Com::exchange(const CommandLine& line, int timeoutMs) {
    return exchange_lines(line, {{line.ack()}, {"ok"}}, timeoutMs);
}

// Builds the command without sending it; release_control_line builds its counterpart.
CommandLine Com::take_control_line(bool overNetwork) {
    return CommandLine("M601").word(overNetwork ? "S1" : "S0");
}

CommandLine Com::release_control_line() {
    return CommandLine("M602");
}

} // namespace com
