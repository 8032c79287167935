/*
 * Moves model bytes in both directions and parses the text in them. Reading goes from ModelInput,
 * which hides whether a file or a memory block lies behind it, into the LineReader buffer, and the
 * views handed out point into that buffer. Writing collects in the ModelOutput buffer, which
 * passes full blocks to an AtomicFile, and close() must follow the last write to commit them. The
 * modelfile functions work on views without copying and do not depend on the locale.
 */
#include "geometry/ModelFileIo.h"

#include "geometry/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kLineBufferSize = 256 * 1024;
constexpr size_t kOutputBufferSize = 1024 * 1024;

} // namespace

// Leaves error_ alone, so the message of a failed read can still be fetched after closing.
ModelInput::~ModelInput() {
    close();
}

bool ModelInput::openFile(const std::string& path) {
    close();
    error_.clear();
    const int fd = openRegularFile(path, &error_);
    if (fd < 0)
        return false;
    struct stat info {};
    // Once fdopen succeeds the FILE owns the descriptor, and close() needs only fclose. Until then
    // the descriptor must be closed by hand, after errno has been turned into text, because
    // closing may change errno.
    FILE* file = fstat(fd, &info) == 0 ? fdopen(fd, "rb") : nullptr;
    if (!file) {
        error_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    file_ = file;
    size_ = static_cast<uint64_t>(info.st_size);
    return true;
}

void ModelInput::openMemory(const char* data, size_t size) {
    close();
    error_.clear();
    // A null block is opened as an empty one: memory_ must not be null, or isOpen() would answer
    // false and seek(0) would fail.
    static const char kEmpty = 0;
    memory_ = data ? data : &kEmpty;
    size_ = data ? size : 0;
}

void ModelInput::close() {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    memory_ = nullptr;
    size_ = 0;
    position_ = 0;
    failed_ = false;
}

size_t ModelInput::read(void* dst, size_t n) {
    size_t got = 0;
    if (memory_) {
        const uint64_t left = size_ - position_;
        got = n < left ? n : static_cast<size_t>(left);
        std::memcpy(dst, memory_ + position_, got);
    } else if (file_) {
        got = std::fread(dst, 1, n, file_);
        // A short count alone can mean the end of the data, so only the stream's error flag sets
        // failed_, which then stays set until close().
        if (got < n && std::ferror(file_)) {
            failed_ = true;
            error_ = std::strerror(errno);
        }
    }
    position_ += got;
    return got;
}

bool ModelInput::seek(uint64_t offset) {
    // The offset may equal size_, which leaves nothing to read; anything beyond is refused, which
    // also keeps the subtraction in read() from wrapping.
    if (!isOpen() || offset > size_)
        return false;
    if (file_) {
        std::clearerr(file_);
        if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0)
            return false;
    }
    position_ = offset;
    return true;
}

// Small inputs get a buffer of their own size; any buffer holds more than a line of the
// limit, and without a limit it grows to hold the longest line.
LineReader::LineReader(ModelInput& input, size_t maxLine)
    : input_(input), maxLine_(maxLine),
      buffer_(std::max<uint64_t>(kMaxLine + 2, std::min<uint64_t>(kLineBufferSize, input.size()))) {
}

bool LineReader::rewind() {
    begin_ = end_ = 0;
    // A finished pass leaves eof_ set; without this reset next() would report End at once.
    eof_ = false;
    return input_.seek(0);
}

// Moves the unread bytes to the front and reads more behind them.
bool LineReader::fill() {
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size())
        buffer_.resize(2 * buffer_.size());
    const size_t got = input_.read(buffer_.data() + end_, buffer_.size() - end_);
    end_ += got;
    if (got == 0)
        eof_ = true;
    return !input_.failed();
}

LineReader::Status LineReader::next(std::string_view& line) {
    bool skipping = false;
    // Bytes before this position are known to hold no line feed, so a line arriving in many pieces
    // is scanned once, not again after every fill().
    size_t searched = begin_;
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const void* found = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
        // The last line may lack its line feed; at the end of the data the remaining bytes count
        // as a line.
        if (found || (eof_ && begin_ < end_)) {
            const char* stop = found ? static_cast<const char*>(found) : buffer_.data() + end_;
            size_t length = static_cast<size_t>(stop - start);
            begin_ += length + (found ? 1 : 0);
            if (length > 0 && start[length - 1] == '\r')
                --length;
            if (skipping || length > maxLine_)
                return Status::TooLong;
            line = std::string_view(start, length);
            return Status::Line;
        }
        if (eof_)
            return skipping ? Status::TooLong : Status::End;
        // A line that cannot fit is dropped as it streams past, so memory stays bounded.
        if (end_ - begin_ > maxLine_ && end_ - begin_ - maxLine_ > 1) {
            begin_ = end_;
            skipping = true;
        }
        searched = end_ - begin_;
        if (!fill())
            return Status::Error;
        searched += begin_;
    }
}

// Does not flush: bytes still in buffer_ are lost when close() was not called.
ModelOutput::~ModelOutput() = default;

bool ModelOutput::open(const std::string& path) {
    error_.clear();
    failed_ = false;
    buffer_.clear();
    file_ = std::make_unique<AtomicFile>(path);
    if (!file_->open()) {
        error_ = file_->error();
        file_.reset();
        return false;
    }
    buffer_.reserve(kOutputBufferSize);
    return true;
}

void ModelOutput::write(const void* data, size_t n) {
    const char* bytes = static_cast<const char*>(data);
    // Flushing first keeps the buffer within its reserved size, except for a single block larger
    // than that, which makes it grow.
    if (buffer_.size() + n > kOutputBufferSize)
        flush();
    buffer_.insert(buffer_.end(), bytes, bytes + n);
}

void ModelOutput::writeNumber(float value) {
    char text[32];
    // to_chars writes no terminating zero, so the length comes from result.ptr. As an example,
    // 1234567 becomes 1.23457e+06.
    const auto result =
        std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 6);
    write(text, static_cast<size_t>(result.ptr - text));
}

void ModelOutput::writeInteger(uint64_t value) {
    char text[24];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    write(text, static_cast<size_t>(result.ptr - text));
}

void ModelOutput::writeTriple(float x, float y, float z) {
    writeNumber(x);
    write(" ");
    writeNumber(y);
    write(" ");
    writeNumber(z);
    write("\r\n");
}

void ModelOutput::flush() {
    if (!file_ || buffer_.empty())
        return;
    // Only the first failure sets the message; the buffer is emptied even then, so memory does not
    // pile up.
    if (!file_->write(buffer_.data(), buffer_.size()) && !failed_) {
        failed_ = true;
        error_ = file_->error();
    }
    buffer_.clear();
}

bool ModelOutput::close() {
    if (!file_)
        return false;
    // The tail must reach the file before failed_ is tested, since this last write can fail too.
    flush();
    if (failed_) {
        file_->discard();
    } else if (!file_->commit()) {
        failed_ = true;
        error_ = file_->error();
    }
    file_.reset();
    return !failed_;
}

namespace modelfile {

// Compares a prefix only, so FACETS also matches FACET.
bool startsWithKeyword(std::string_view text, std::string_view keyword) {
    if (text.size() < keyword.size())
        return false;
    for (size_t i = 0; i < keyword.size(); ++i) {
        if (upper(text[i]) != keyword[i])
            return false;
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    size_t last = text.size();
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Leaves pos just behind the token, so repeated calls walk through the text. On entry pos must not
// exceed the text's size, or substr throws.
std::string_view nextToken(std::string_view text, size_t& pos) {
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    const size_t start = pos;
    while (pos < text.size() && !isBlank(text[pos]))
        ++pos;
    return text.substr(start, pos - start);
}

bool parseFloat(std::string_view text, float& value) {
    value = 0.0f;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no plus sign, files may carry one.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    // Text behind the number is ignored, and the words inf and nan are accepted, so callers
    // needing finite values must test for them.
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) {
        value = 0.0f;
        return false;
    }
    if (result.ec != std::errc::result_out_of_range)
        return true;
    // Out of float range: an exponent sign tells underflow from overflow.
    const bool negative = *first == '-';
    const char* exponent = first;
    while (exponent != result.ptr && *exponent != 'e' && *exponent != 'E')
        ++exponent;
    // 1e-50 gives 0, 1e50 infinity and -1e50 minus infinity; all three count as parsed.
    const bool tiny = exponent != result.ptr && exponent + 1 != result.ptr && exponent[1] == '-';
    const float magnitude = tiny ? 0.0f : std::numeric_limits<float>::infinity();
    value = negative ? -magnitude : magnitude;
    return true;
}

float parseFloat(std::string_view text) {
    float value;
    parseFloat(text, value);
    return value;
}

bool parseInt(std::string_view text, int64_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    // Stops at the first character that is no digit, so 12/3/4 gives 12. On failure value keeps
    // what the caller put there.
    return std::from_chars(first, last, value).ec == std::errc();
}

} // namespace modelfile
