/*
 * Reads the configuration through ZkConfig with standard output redirected to standard error, and
 * turns a nonzero result into a message that joins the path and the reader's error.
 */
#include "ZkSettings.h"

#include "engine/ZkConfig.h"
#include "geometry/StdoutRedirect.h"

#include <unistd.h>

bool readZkSettings(const std::string& path, ZkConfigValues& values, std::string& error) {
    ZkConfig config;
    int result;
    {
        // The configuration reader logs libConfuse's messages on standard output.
        const StdoutRedirect toStderr(STDERR_FILENO);
        result = config.read(path, &values);
    }
    if (result != 0) {
        error = "configuration file '" + path + "': " + config.error();
        return false;
    }
    return true;
}
