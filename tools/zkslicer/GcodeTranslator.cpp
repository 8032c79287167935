#include "GcodeTranslator.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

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

// The number after position pos; the end of it in end.
double numberAt(std::string_view line, std::size_t pos, std::size_t& end) {
    char buf[40];
    const std::size_t n = std::min(sizeof buf - 1, line.size() - pos);
    std::memcpy(buf, line.data() + pos, n);
    buf[n] = '\0';
    char* stop = nullptr;
    const double v = std::strtod(buf, &stop);
    end = pos + static_cast<std::size_t>(stop - buf);
    return v;
}

void appendNumber(std::string& out, const char* format, double v) {
    char buf[48];
    const int n = std::snprintf(buf, sizeof buf, format, v);
    out.append(buf, static_cast<std::size_t>(n));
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
            appendNumber(out, "%.5f", value + eOffset_[tool_]);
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
    std::string buffer = startCode();
    buffer.reserve(1 << 20);
    char* line = nullptr;
    std::size_t capacity = 0;
    ssize_t n;
    bool ok = true;
    while ((n = getline(&line, &capacity, in)) >= 0) {
        std::string_view view(line, static_cast<std::size_t>(n));
        if (!view.empty() && view.back() == '\n') {
            view.remove_suffix(1);
        }
        translateLine(view, buffer);
        if (buffer.size() > (1u << 20) - 256) {
            ok = ok && std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
            buffer.clear();
        }
    }
    std::free(line);
    if (std::ferror(in)) {
        error = std::string("cannot read slic3r's G-code: ") + std::strerror(errno);
        return false;
    }
    buffer += endCode();
    ok = ok && std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
    if (!ok || std::fflush(out) != 0) {
        error = std::string("cannot write the G-code: ") + std::strerror(errno);
        return false;
    }
    return true;
}
