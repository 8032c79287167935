#pragma once

#include "com/ComError.h"
#include "com/UsbApi.h"

#include <cstdint>
#include <vector>

namespace com {

// One supported printer found on the USB buses.
struct UsbDevice {
    uint8_t bus = 0;
    uint8_t address = 0;
    char manufacturer[132] = {};
    char product[132] = {};
    char serial[132] = {};
    uint16_t vid = 0;
    uint16_t pid = 0;
};

// A printer model the library talks to, by its USB ids.
struct SupportedDevice {
    char vendor[132];
    char product[264];
    uint16_t vid;
    uint16_t pid;
};

// The printer models; the last row is empty.
extern const SupportedDevice supported_devices[3];

// The first row with both ids, or null.
const SupportedDevice* find_supported_device(uint16_t vid, uint16_t pid);

// Fills devices with the supported printers that can be opened and read. A device that cannot
// be examined is skipped and its code (COM_ACCESS_FAILURE, COM_CONNECT_FAILURE) returned once
// the others have been listed.
ComError list_usb_devices(std::vector<UsbDevice>& devices, UsbApi& api = libusb_api());

// One reference to libusb's default context, from construction to destruction.
class UsbContextRef {
public:
    explicit UsbContextRef(UsbApi& api);
    ~UsbContextRef();
    UsbContextRef(const UsbContextRef&) = delete;
    UsbContextRef& operator=(const UsbContextRef&) = delete;

    bool ok() const { return ok_; }

private:
    UsbApi& api_;
    bool ok_;
};

// The devices on the buses, held from construction to destruction.
class UsbDeviceList {
public:
    explicit UsbDeviceList(UsbApi& api);
    ~UsbDeviceList();
    UsbDeviceList(const UsbDeviceList&) = delete;
    UsbDeviceList& operator=(const UsbDeviceList&) = delete;

    bool ok() const { return count_ >= 0; }
    int size() const { return count_ < 0 ? 0 : int(count_); }
    UsbDeviceRef* operator[](int i) const { return list_[i]; }

private:
    UsbApi& api_;
    UsbDeviceRef** list_ = nullptr;
    ssize_t count_;
};

// Reads a string descriptor as ASCII into text (at most 128 characters, zero-terminated);
// false, text untouched, when it gave nothing.
bool read_usb_string(UsbApi& api, UsbHandleRef* handle, uint8_t index, char* text);

} // namespace com
