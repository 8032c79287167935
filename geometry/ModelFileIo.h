#pragma once

#include "geometry/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The bytes of a model file, read from a regular file through the C library or straight
// from a memory block, from the start or from a chosen offset.
class ModelInput {
public:
    ModelInput() = default;
    ~ModelInput();
    ModelInput(const ModelInput&) = delete;
    ModelInput& operator=(const ModelInput&) = delete;

    // Opens a regular file for reading; on failure error() tells why.
    bool openFile(const std::string& path);
    // Reads from the caller's block, which must outlive the reading.
    void openMemory(const char* data, size_t size);
    void close();
    bool isOpen() const { return file_ != nullptr || memory_ != nullptr; }

    uint64_t size() const { return size_; }
    // Reads up to n bytes; fewer only at the end of the data or after a read error.
    size_t read(void* dst, size_t n);
    bool seek(uint64_t offset);
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

private:
    FILE* file_ = nullptr;
    const char* memory_ = nullptr;
    uint64_t size_ = 0;
    uint64_t position_ = 0;
    bool failed_ = false;
    std::string error_;
};

// Splits a ModelInput into lines ended by LF or CR LF. Lines longer than the limit are
// skipped whole and reported as TooLong, so memory stays bounded on any input; without a
// limit every line is read whole, however long.
class LineReader {
public:
    static constexpr size_t kMaxLine = 1023;
    static constexpr size_t kNoLimit = SIZE_MAX;
    enum class Status { Line, TooLong, End, Error };

    explicit LineReader(ModelInput& input, size_t maxLine = kMaxLine);
    // The next line without its end; valid until the next call.
    Status next(std::string_view& line);
    // Back to the first line.
    bool rewind();

private:
    bool fill();

    ModelInput& input_;
    size_t maxLine_;
    std::vector<char> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool eof_ = false;
};

// Buffered binary output through an AtomicFile that remembers whether any write failed;
// text formats write their own CR LF line ends. The target is replaced only by close() after
// every write succeeded; otherwise it stays as it was.
class ModelOutput {
public:
    ModelOutput() = default;
    ~ModelOutput();
    ModelOutput(const ModelOutput&) = delete;
    ModelOutput& operator=(const ModelOutput&) = delete;

    // Starts writing the file's replacement; on failure error() tells why.
    bool open(const std::string& path);
    void write(const void* data, size_t n);
    void write(std::string_view text) { write(text.data(), text.size()); }
    // The number in the general format with six significant digits, whatever the locale.
    void writeNumber(float value);
    void writeInteger(uint64_t value);
    // Three numbers separated by blanks, then CR LF.
    void writeTriple(float x, float y, float z);
    // Flushes and puts the file in place; false, with the old file kept, when any write,
    // the flush or the replacement failed.
    bool close();
    const std::string& error() const { return error_; }

private:
    void flush();

    std::unique_ptr<AtomicFile> file_;
    std::vector<char> buffer_;
    bool failed_ = false;
    std::string error_;
};

namespace modelfile {

inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}
inline char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// Whether text begins with the upper-case keyword, ignoring case.
bool startsWithKeyword(std::string_view text, std::string_view keyword);
std::string_view trimmed(std::string_view text);
// The next run of non-blank characters at or after pos; empty at the end of the text.
std::string_view nextToken(std::string_view text, size_t& pos);

// Parses the leading number of text into value; false, with value 0, when text does not
// start with a number.
bool parseFloat(std::string_view text, float& value);
// Parses the leading number of text like atof but independent of the locale: an optional
// sign, digits, decimal point and exponent. Returns 0 when text starts with no number.
// Overflow gives an infinity, underflow zero.
float parseFloat(std::string_view text);
// Parses the leading integer of text; false when text does not start with one or it does
// not fit in 64 bits.
bool parseInt(std::string_view text, int64_t& value);

} // namespace modelfile
