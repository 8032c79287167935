#include "GcodeTranslator.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// A command word ends the command: "G1" matches "G1 X.." but not "G10".
bool isCommand(std::string_view line, std::string_view word) {
    return startsWith(line, word) &&
           (line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t');
}

// The position of the letter's word (after a blank) or npos.
std::size_t findWord(std::string_view line, char letter) {
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (line[i] == letter && (line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return i;
        }
    }
    return std::string_view::npos;
}

// The number after position pos as strtod reads it from the next 39 characters; the end of
// it in end. A plain decimal ("-12.345") is read by from_chars, which rounds the same (to
// nearest) at a fraction of the cost; anything else (a plus sign, blanks, an exponent,
// hexadecimal, "inf") goes to strtod.
double numberAt(std::string_view line, std::size_t pos, std::size_t& end) {
    constexpr std::size_t kMax = 39; // the most characters strtod is shown
    const std::size_t limit = std::min(kMax, line.size() - pos);
    std::size_t k = pos;
    if (k < pos + limit && line[k] == '-') {
        ++k;
    }
    bool digits = false;
    bool point = false;
    for (; k < pos + limit; ++k) {
        const char c = line[k];
        if (c >= '0' && c <= '9') {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    const bool extends = k < line.size() && std::strchr("eEpPxX0123456789.", line[k]) != nullptr;
    if (digits && k < pos + kMax && !(extends && line[k] != '\0')) {
        double v = 0.0;
        const auto [stop, ec] = std::from_chars(line.data() + pos, line.data() + k, v);
        if (ec == std::errc() && stop == line.data() + k) {
            end = k;
            return v;
        }
    }
    char buf[kMax + 1];
    std::memcpy(buf, line.data() + pos, limit);
    buf[limit] = '\0';
    char* stop = nullptr;
    const double v = std::strtod(buf, &stop);
    end = pos + static_cast<std::size_t>(stop - buf);
    return v;
}

// Appends v as "%.5f" prints it: to_chars is bound to the same digits ("as if by printf"),
// and quicker.
void appendFixed5(std::string& out, double v) {
    char buf[64];
    if (std::isfinite(v)) {
        const auto [stop, ec] =
            std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 5);
        if (ec == std::errc()) {
            out.append(buf, stop);
            return;
        }
    }
    // Non-finite values and ones too long for buf (up to 309 digits and the fraction).
    char wide[400];
    const int n = std::snprintf(wide, sizeof wide, "%.5f", v);
    out.append(wide, static_cast<std::size_t>(std::clamp(n, 0, int(sizeof wide) - 1)));
}

} // namespace

GcodeTranslator::GcodeTranslator(const GcodeDialect& dialect) : d_(dialect) {
    tool_ = d_.printer.heated[0] ? 0 : 1;
}

PrinterCodeJob GcodeTranslator::job() const {
    PrinterCodeJob job = d_.printer;
    job.firstTool = d_.printer.heated[0] ? 0 : 1;
    return job;
}

std::string GcodeTranslator::startCode() const {
    return printerStartText(job());
}

std::string GcodeTranslator::endCode() const {
    PrinterCodeJob end = job();
    end.fan = end.fan || fanOn_;
    return printerEndText(end);
}

void GcodeTranslator::translateLine(std::string_view line, std::string& out) {
    const std::size_t semi = line.find(';');
    if (semi != std::string_view::npos) {
        line = line.substr(0, semi);
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    if (line.empty()) {
        return;
    }
    if (isCommand(line, "G1") || isCommand(line, "G0")) {
        body_ = true;
        std::size_t end = 0;
        const std::size_t e = findWord(line, 'E');
        if (e == std::string_view::npos) {
            out.append(line);
            out += '\n';
            return;
        }
        const double value = numberAt(line, e + 1, end);
        lastE_[tool_] = value;
        if (eOffset_[tool_] == 0.0) {
            out.append(line);
        } else {
            out.append(line.substr(0, e + 1));
            appendFixed5(out, value + eOffset_[tool_]);
            out.append(line.substr(end));
        }
        out += '\n';
        return;
    }
    if (isCommand(line, "G92")) {
        const std::size_t e = findWord(line, 'E');
        if (e != std::string_view::npos) {
            std::size_t end = 0;
            const double value = numberAt(line, e + 1, end);
            eOffset_[tool_] += lastE_[tool_] - value;
            lastE_[tool_] = value;
        }
        return;
    }
    if (line.size() >= 2 && line[0] == 'T' && line[1] >= '0' && line[1] <= '9') {
        body_ = true;
        const int slicerTool = line[1] == '1' ? 1 : 0;
        tool_ = d_.toolMap[slicerTool];
        out += "M108 T";
        out += char('0' + tool_);
        out += '\n';
        return;
    }
    if (isCommand(line, "M104") || isCommand(line, "M109")) {
        // The start code heats the extruders; later changes keep their extruder.
        if (!body_) {
            return;
        }
        const std::size_t s = findWord(line, 'S');
        const std::size_t t = findWord(line, 'T');
        std::size_t end = 0;
        const int temp = s == std::string_view::npos ? 0 : int(numberAt(line, s + 1, end));
        // slic3r turns its extruders off after the last move; the end code does that.
        if (temp == 0) {
            return;
        }
        const int slicerTool = t != std::string_view::npos && line.substr(t + 1, 1) == "1" ? 1 : 0;
        const int tool = t == std::string_view::npos ? tool_ : d_.toolMap[slicerTool];
        out += "M104 S" + std::to_string(temp) + " T" + char('0' + tool) + "\n";
        return;
    }
    if (isCommand(line, "M106") || isCommand(line, "M107")) {
        fanOn_ = isCommand(line, "M106");
    }
    if (isCommand(line, "M106") || isCommand(line, "M107") || isCommand(line, "G4")) {
        out.append(line);
        out += '\n';
    }
}

bool GcodeTranslator::translate(FILE* in, FILE* out, std::string& error) {
    // Both sides go in blocks of 256 KiB, reused, not cleared: the lines are cut from the
    // block read, and a line that runs over the block's end waits in pending for the rest.
    constexpr std::size_t kBlock = 1 << 18;
    std::string buffer = startCode();
    buffer.reserve(kBlock);
    const std::unique_ptr<char[]> block(new char[kBlock]);
    std::string pending;
    bool ok = true;
    const auto flushFull = [&] {
        if (buffer.size() > kBlock - 256) {
            ok = ok && std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
            buffer.clear();
        }
    };
    std::size_t n;
    while ((n = std::fread(block.get(), 1, kBlock, in)) > 0) {
        const char* p = block.get();
        const char* const end = p + n;
        while (p < end) {
            const char* eol = static_cast<const char*>(std::memchr(p, '\n', end - p));
            if (!eol) {
                pending.append(p, end);
                break;
            }
            if (pending.empty()) {
                translateLine(std::string_view(p, eol - p), buffer);
            } else {
                pending.append(p, eol);
                translateLine(pending, buffer);
                pending.clear();
            }
            flushFull();
            p = eol + 1;
        }
    }
    if (std::ferror(in)) {
        error = std::string("cannot read slic3r's G-code: ") + std::strerror(errno);
        return false;
    }
    if (!pending.empty()) {
        translateLine(pending, buffer);
    }
    buffer += endCode();
    ok = ok && std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
    if (!ok || std::fflush(out) != 0) {
        error = std::string("cannot write the G-code: ") + std::strerror(errno);
        return false;
    }
    return true;
}
