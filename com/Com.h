#pragma once

#include "com/ComError.h"
#include "com/ComLog.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace com {

class CommandLine;
class File;
class UploadProgress;

// Upload progress: percent, transfer speed in KB/s, the caller's opaque argument.
using FileProgressCallback = void (*)(int percent, float speed, void* argument);

// One connection to a printer speaking the "~" protocol. The transports (USB, TCP) implement
// the raw operations; the protocol commands and the upload are written once, here, against
// them. Used by one thread at a time; only cancel() may be called from another.
class Com {
public:
    static constexpr int kReceiveCapacity = 4096;
    static constexpr int kLineCapacity = 128; // every reply line must be shorter

    // With an empty folder the logs go to default_work_folder(). Throws std::runtime_error
    // when the log file cannot be opened.
    Com(const std::string& logFolder, bool logEnabled);
    virtual ~Com();
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;

    virtual ComError connect(int timeoutMs, bool takeControl) = 0;
    virtual ComError disconnect() = 0;
    virtual bool is_closed() const = 0;
    virtual ComError write(const uint8_t* data, int length, int& written, int timeoutMs) = 0;
    // Hands out the next reply line without its "\r\n" or "\n", zero-terminated; a line that
    // arrives in several transfers is joined within timeoutMs, and the bytes of a transfer
    // that failed midway are kept for it. A transfer of no bytes (a closed peer) yields an
    // empty line.
    virtual ComError readline(char* line, int capacity, int& lineLength, int timeoutMs);
    // Copies a local file to a path on the printer's card (M28, the bytes, M29).
    virtual ComError send_file(const std::string& localPath, const std::string& remotePath,
                               FileProgressCallback callback, void* argument, int percentMax,
                               int timeoutMs);
    // One raw transfer from the printer; not logged.
    virtual ComError read(uint8_t* data, int length, int& received, int timeoutMs) = 0;
    // Empties the receive buffer and discards what arrives within timeoutMs.
    virtual ComError clear_buffer(int timeoutMs) = 0;

    // Stops the upload in progress after its current chunk (before its first byte when it
    // comes during the M28 exchange). Every upload forgets a request made before it began
    // and consumes one made while it ran, so a cancel never reaches a later upload.
    ComError cancel();
    // Appends one line to the log file when logging is on.
    void log(std::string_view text);
    const std::string& log_path() const { return log_.path(); }

    // Protocol commands. Each sends one command line, checks the acknowledgement, reads and
    // parses the payload and the final "ok".
    ComError get_info(std::string& type, std::string& name, std::string& firmware,
                      std::string& serial, float& sizeX, float& sizeY, float& sizeZ, int& toolCount,
                      int timeoutMs);
    ComError get_status(int& xMax, int& yMax, int& zMin, std::string& machineStatus,
                        std::string& moveMode, int timeoutMs);
    ComError get_temp(int& t0, int& t0Target, int& t1, int& t1Target, int& platform,
                      int& platformTarget, int timeoutMs);
    ComError get_pos(float& x, float& y, float& z, float& a, float& b, int timeoutMs);
    ComError get_extruder_dist(float& x, float& y, int timeoutMs);
    ComError get_print_info(int& done, int& total, int timeoutMs);
    ComError set_name(const std::string& name, int timeoutMs);
    ComError set_extruder_dist(bool hasX, bool hasY, float x, float y, int timeoutMs);
    ComError set_led_color(uint8_t red, uint8_t green, uint8_t blue, int flag, int timeoutMs);
    ComError set_extruder_temp(bool first, int temperature, int timeoutMs);
    ComError set_platform_temp(int temperature, int timeoutMs);
    ComError homing(bool x, bool y, bool z, int timeoutMs);
    ComError jog(bool hasX, bool hasY, bool hasZ, bool hasE, bool hasF, float x, float y, float z,
                 float e, float f, int timeoutMs);
    ComError jog_to(bool hasX, bool hasY, bool hasZ, bool hasE, bool hasF, float x, float y,
                    float z, float e, float f, int timeoutMs);
    ComError stop_jog(int timeoutMs);
    ComError set_coord_mode(bool absolute, int timeoutMs);
    ComError set_extruder(bool first, int timeoutMs);
    ComError turn_fan_on(int timeoutMs);
    ComError turn_fan_off(int timeoutMs);
    ComError set_coord(bool hasX, bool hasY, bool hasZ, bool hasE, float x, float y, float z,
                       float e, int timeoutMs);
    ComError enable_motor(int timeoutMs);
    ComError disable_motor(int timeoutMs);
    ComError pause_print(int timeoutMs);
    ComError continue_print(int timeoutMs);
    ComError abort_print(int timeoutMs);
    ComError send_m611(unsigned value, int timeoutMs);

    // Uploads a G-code file to "0:/user/<name>" and starts printing it.
    ComError start_print(const std::string& localPath, FileProgressCallback callback,
                         void* argument, int timeoutMs);
    // Uploads a firmware image to "0:/sys/lumbrit.bin" and has the printer flash it.
    ComError update_firmware(const std::string& localPath, FileProgressCallback callback,
                             void* argument, int timeoutMs);

protected:
    // Log prefixes of the operations.
    static constexpr const char* kWritePrefix = "com_write: ";
    static constexpr const char* kReadlinePrefix = "com_readline: ";
    static constexpr const char* kClearPrefix = "com_clear_buffer: ";
    static constexpr const char* kSendFilePrefix = "com_send_file: ";

    // The transfer behind readline: up to length bytes into data within timeoutMs, failures
    // logged with kReadlinePrefix; a failure leaves in received the bytes that came before it.
    virtual ComError receive(uint8_t* data, int length, int& received, int timeoutMs) = 0;
    // One chunk of the upload's data phase; sentBefore counts the bytes already sent.
    virtual ComError send_file_data(const uint8_t* data, int length, int64_t sentBefore,
                                    int timeoutMs) = 0;
    // Ends the upload on the card once the data phase has ended with dataResult, all bytes
    // sent or not; returns the end exchange's failure, or 0.
    virtual ComError end_file(ComError dataResult, bool allSent, int timeoutMs) = 0;

    // Sends a command line: refuses an invalid line with COM_INVALID_ARGUMENTS, first
    // discards a reply left over from an exchange that did not finish.
    ComError send_command(const CommandLine& line, int timeoutMs);
    // Reads one reply line.
    ComError read_reply_line(std::string& line, int timeoutMs);
    // Sends line, checks its acknowledgement and reads the next line into first.
    ComError command_and_first_line(const CommandLine& line, std::string& first, int timeoutMs);
    // Reads a line that must equal expected; a mismatch is mismatch().
    ComError expect_line(std::string_view expected, int timeoutMs);
    // Reads a line that must begin with prefix.
    ComError expect_prefix(std::string_view prefix, int timeoutMs);
    // The printer answered with an unexpected line: clear_buffer(1000), COM_EXECUTE_FAILURE.
    ComError mismatch();
    // A reply line the printer must send: exactly text, or a line beginning with it.
    struct ReplyRule {
        std::string text;
        bool prefixOnly = false;
    };
    // Sends line and reads the replies in order; the first failure ends the exchange.
    ComError exchange_lines(const CommandLine& line, const std::vector<ReplyRule>& replies,
                            int timeoutMs);
    // Command, acknowledgement, "ok".
    ComError exchange(const CommandLine& line, int timeoutMs);
    // The M601 and M602 exchanges of connect and disconnect.
    static CommandLine take_control_line(bool overNetwork);
    static CommandLine release_control_line();

    // Forgets buffered input.
    void forget_input();
    // A new connection: no buffered input, no reply outstanding.
    void begin_connection();
    // Whether the printer has closed its end of the connection.
    virtual bool peer_closed() const { return false; }
    void log_error(const char* prefix, const char* text);
    void log_bytes(const char* prefix, const void* data, size_t length);
    // For a transport that waits for the printer to take a chunk of file data: repeats the
    // upload's progress report, where the upload's owner looks for the user's cancel, and
    // tells whether the upload is cancelled. False outside an upload.
    bool upload_wait_tick();

private:
    ComError upload(const std::string& localPath, const std::string& remotePath,
                    FileProgressCallback callback, void* argument, int percentMax, int timeoutMs);
    ComError send_data(File& file, int64_t size, int64_t& sent, FileProgressCallback callback,
                       void* argument, int percentMax, int timeoutMs);
    // A query answered by "key: value" lines, read into fields until "ok", within timeoutMs
    // in all.
    template <typename Fields> ComError key_query(const char* code, Fields& fields, int timeoutMs);
    // A query answered by one payload line, which parse reads.
    template <typename Parse> ComError payload_query(const char* code, Parse parse, int timeoutMs);
    void discard_stale_input();

    std::vector<uint8_t> receiveBuffer_;
    int readPosition_ = 0;
    int receivedLength_ = 0;
    std::atomic<uint8_t> cancel_{0};
    // The data phase's progress and byte count while it runs.
    UploadProgress* uploadProgress_ = nullptr;
    const int64_t* uploadSent_ = nullptr;
    ComLog log_;
    bool replyPending_ = false;
};

// The last component of a path: after the last "/", else after the last "\" (in both cases
// without trailing blanks), else the whole path.
std::string file_name_of(const std::string& path);

} // namespace com
