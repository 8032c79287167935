/*
 * Uploads a local file to the printer's card in three stages: M28 announces size and path, the
 * bytes follow in chunks, and the transport's end_file closes the file. start_print and
 * update_firmware run that upload up to 99 percent and then send the command that uses the file.
 * The cancel flag and the progress pointers are members, so that another thread can stop the
 * upload and a waiting transport can report on it.
 */
#include "com/Com.h"

#include "com/CommandLine.h"
#include "com/File.h"
#include "com/UploadProgress.h"

#include <algorithm>

namespace com {

namespace {

// Also the interval at which progress is reported and a cancel is noticed.
constexpr int kChunkSize = 4096;
const char* const kUserFolder = "0:/user/";
const char* const kFirmwarePath = "0:/sys/lumbrit.bin";

std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// The printer has taken the file: 100 percent.
ComError after_upload(ComError result, FileProgressCallback callback, void* argument) {
    // The upload was given 99 as its maximum, so 100 is reported once the print or flash exchange
    // has succeeded too.
    if (result == COM_SUCCESS && callback)
        callback(100, 0.0f, argument);
    return result;
}

} // namespace

std::string file_name_of(const std::string& path) {
    // A "/" anywhere wins over a "\": "C:\jobs/a.g" gives "a.g", and "x/b\c.g" gives "b\c.g". A
    // path ending in "/" gives an empty name.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        return withoutTrailingBlanks(path.substr(slash + 1));
    const size_t backslash = path.rfind('\\');
    if (backslash != std::string::npos)
        return withoutTrailingBlanks(path.substr(backslash + 1));
    return path;
}

ComError Com::send_file(const std::string& localPath, const std::string& remotePath,
                        FileProgressCallback callback, void* argument, int percentMax,
                        int timeoutMs) {
    // A cancel stops one upload, not a later one: a request that came after the last upload
    // ended (during its print start or flash, say) is forgotten here, and one that comes
    // during this upload is consumed when it ends.
    cancel_.store(0);
    const ComError result =
        upload(localPath, remotePath, callback, argument, percentMax, timeoutMs);
    cancel_.store(0);
    return result;
}

ComError Com::upload(const std::string& localPath, const std::string& remotePath,
                     FileProgressCallback callback, void* argument, int percentMax, int timeoutMs) {
    File file(localPath, true, false);
    if (!file.open())
        return COM_FILE_FAILURE;
    // Read once and announced to the printer, so this size stays the target even if the file grows
    // meanwhile.
    const int64_t size = file.size();
    if (size < 0)
        return COM_FILE_FAILURE;

    CommandLine begin("M28");
    begin.word(std::to_string(size)).word(remotePath);
    std::string line;
    ComError result = command_and_first_line(begin, line, timeoutMs);
    if (result != COM_SUCCESS)
        return result;
    // The text is 16 characters long; what follows it in the line is not checked.
    if (line.compare(0, 16, "Writing to file:") == 0) {
        result = expect_line("ok", timeoutMs);
        if (result != COM_SUCCESS)
            return result;
    } else if (line == "out of space") {
        // The refusal has a closing line of its own, read here so that it is not taken for the
        // next command's reply. The result is COM_DISK_FULL whether or not that line is "ok", and
        // no M29 is sent since no data phase began.
        result = read_reply_line(line, timeoutMs);
        if (result != COM_SUCCESS)
            return result;
        if (line != "ok")
            clear_buffer(1000);
        return COM_DISK_FULL;
    } else {
        return mismatch();
    }

    int64_t sent = 0;
    const ComError dataResult =
        send_data(file, size, sent, callback, argument, percentMax, timeoutMs);
    // Runs after a failed or cancelled data phase as well, because the printer has a file open by
    // then. Its own failure hides dataResult: a cancelled upload whose ending times out returns
    // the timeout.
    const ComError endResult = end_file(dataResult, sent == size, timeoutMs);
    return endResult != COM_SUCCESS ? endResult : dataResult;
}

ComError Com::send_data(File& file, int64_t size, int64_t& sent, FileProgressCallback callback,
                        void* argument, int percentMax, int timeoutMs) {
    UploadProgress progress(callback, argument, percentMax, size);
    // Seen by upload_wait_tick while a transport waits inside a chunk.
    struct Watch {
        Com& com;
        ~Watch() {
            // progress lives on the stack of send_data, so the pointers have to be cleared on each
            // way out, including an exception. watch is declared after progress and therefore
            // destroyed before it.
            com.uploadProgress_ = nullptr;
            com.uploadSent_ = nullptr;
        }
    } watch{*this};
    uploadProgress_ = &progress;
    uploadSent_ = &sent;
    if (cancel_.load())
        return COM_CANCELED;
    uint8_t chunk[kChunkSize];
    // A size of 10000 goes out as chunks of 4096, 4096 and 1808 bytes. An empty file sends no
    // chunk and succeeds.
    while (sent < size) {
        // Never more than announced, and a file that shrank is a failed read.
        const size_t wanted = size_t(std::min<int64_t>(kChunkSize, size - sent));
        size_t got = 0;
        if (!file.read(chunk, wanted, got) || got == 0)
            return COM_FILE_FAILURE;
        const ComError result = send_file_data(chunk, int(got), sent, timeoutMs);
        if (result != COM_SUCCESS)
            return result;
        // Advanced after the transport took the chunk, so a failed chunk is not counted and
        // end_file sees the upload as incomplete.
        sent += int64_t(got);
        progress.sent(sent);
        // Tested after the last chunk too, so a file can be sent whole and still end as
        // COM_CANCELED.
        if (cancel_.load())
            return COM_CANCELED;
    }
    return COM_SUCCESS;
}

bool Com::upload_wait_tick() {
    // Both pointers are set and cleared together, so this one test covers uploadSent_ as well.
    if (!uploadProgress_)
        return false;
    uploadProgress_->sent(*uploadSent_);
    return cancel_.load() != 0;
}

ComError Com::start_print(const std::string& localPath, FileProgressCallback callback,
                          void* argument, int timeoutMs) {
    const std::string remote = kUserFolder + file_name_of(localPath);
    CommandLine select("M23");
    select.word(remote);
    // Refused before the upload rather than after it.
    if (!select.valid())
        return COM_INVALID_ARGUMENTS;
    const ComError result = send_file(localPath, remote, callback, argument, 99, timeoutMs);
    if (result != COM_SUCCESS)
        return result;
    return after_upload(
        exchange_lines(select,
                       {{select.ack()}, {"File opened:", true}, {"File selected", true}, {"ok"}},
                       timeoutMs),
        callback, argument);
}

ComError Com::update_firmware(const std::string& localPath, FileProgressCallback callback,
                              void* argument, int timeoutMs) {
    // The local name plays no part in the destination: each image goes to the same path, where
    // M600 expects it.
    const ComError result = send_file(localPath, kFirmwarePath, callback, argument, 99, timeoutMs);
    if (result != COM_SUCCESS)
        return result;
    const CommandLine flash("M600");
    return after_upload(exchange_lines(flash, {{flash.ack()}, {"succeed"}, {"ok"}}, timeoutMs),
                        callback, argument);
}

} // namespace com
