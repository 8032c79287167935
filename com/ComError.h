#pragma once

namespace com {

// The result of every call of the printer library.
enum ComError : int {
    COM_SUCCESS = 0,
    COM_UNKNOWN_ERROR = 1,
    COM_INVALID_ARGUMENTS = 2,
    COM_INIT_LIB_FAILURE = 3,
    COM_LIST_DEVICES_FAILURE = 4,
    COM_CONNECT_FAILURE = 5,
    COM_INVALID_INFO = 6,
    COM_UNKNOWN_USB_DEVICE = 7,
    COM_ACCESS_FAILURE = 8,
    COM_TIMEOUT = 9,
    COM_DEVICE_DISCONNECTED = 10,
    COM_ENDPOINT_HALTED = 11,
    COM_OVERFLOW = 12,
    COM_EXECUTE_FAILURE = 13,
    COM_FILE_FAILURE = 14,
    COM_CANCELED = 15,
    COM_DISK_FULL = 16,
};

// The text of a code, or null for a code outside the table.
const char* error_message(int code);

} // namespace com
