#pragma once

#include "engine/ZkConfigValues.h"

#include <string>

// Reads the configuration file through the application's own option table (names in any
// case, a missing option at its default, every value clamped to its range). False with a
// message naming the file and the cause when the file cannot be opened, does not parse, or
// names an unknown fan state or infill shape. libConfuse's messages go to standard error:
// standard output carries only the stage lines.
bool readZkSettings(const std::string& path, ZkConfigValues& values, std::string& error);
