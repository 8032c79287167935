/*
 * Turns a result code into its fixed English text by using the code as a table index.
 */
#include "com/ComError.h"

namespace com {

const char* error_message(int code) {
    // Ordered by the values of ComError, so a new code needs its text at the matching position: 9
    // gives "access printer timeout".
    static const char* const kTexts[] = {
        "success",
        "unknown error",
        "invalid arguments",
        "init lib failure",
        "list devices failure",
        "connect to printer failure",
        "invalid info from device",
        "unknown usb device",
        "access printer failure",
        "access printer timeout",
        "device disconnected",
        "the usb endpoint halted",
        "the device offered more data, or receive buf is too small",
        "printer execute command failure",
        "open or access file failure",
        "operation be canceled",
        "disk out of space",
    };
    // The last valid code is 16; 17 and -1 give null.
    if (code < 0 || code >= int(sizeof kTexts / sizeof kTexts[0]))
        return nullptr;
    return kTexts[code];
}

} // namespace com
