#pragma once

#include "PrinterEmulator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace emu {

// What the printer-emu program is told on its command line.
struct EmuOptions {
    long port = -1;
    std::vector<Fault> faults;
    std::vector<UploadTrigger> uploadTriggers;
    int64_t cardCapacity = -1; // below 0: the printer's own
    bool hasState = false;
    PrinterState state = PrinterState::Ready;
    Delivery delivery = Delivery::PerLine;
    std::string logPath; // the timestamped wire log; empty for none
    bool help = false;
};

// Reads the arguments after the program name; false with a message that names the argument
// and what is wrong with it.
bool parseOptions(int argc, const char* const* argv, EmuOptions& options, std::string& error);

// The --help text: every option and every fault.
std::string usageText(const char* program);

// Gives the printer the faults, state, delivery and card of the options.
void applyOptions(const EmuOptions& options, PrinterEmulator& printer);

} // namespace emu
