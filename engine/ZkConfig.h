#pragma once

#include "engine/ZkConfigValues.h"

#include <string>

typedef struct cfg_t cfg_t;

// The zkslicer configuration file in libConfuse syntax: 61 options with case-insensitive
// names, each clamped to its range on reading and on writing. libConfuse's own messages go
// to our log and into error(), never to standard error.
class ZkConfig {
public:
    ZkConfig();
    ~ZkConfig();
    ZkConfig(const ZkConfig&) = delete;
    ZkConfig& operator=(const ZkConfig&) = delete;

    // Parses the file into values (a missing option has its default); 0, or -1 with error().
    int read(const std::string& path, ZkConfigValues* values);
    // Clamps values (in place), then writes every option through a temporary file beside
    // path that replaces it when complete; 0, or -1 with error(). The three raft layer speeds
    // keep the values last read.
    int write(const std::string& path, ZkConfigValues* values);
    // Clamps values (in place) and puts the text that write would write in text; 0, or -1
    // with error().
    int print(ZkConfigValues* values, std::string* text);
    // Why the last read or write failed.
    const std::string& error() const { return error_; }

    // Number of options in the table.
    static int optionCount();

    // Adds one of libConfuse's messages to the running operation's cause.
    void noteConfuseMessage(const char* text);

private:
    // Clears the last failure; false, with the failure set, without a handle or a record.
    bool begin(const ZkConfigValues* values);

    cfg_t* cfg_ = nullptr;
    std::string error_;
    std::string confuseMessage_; // libConfuse's messages since the last operation began
};
