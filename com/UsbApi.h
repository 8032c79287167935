#pragma once

#include <cstdint>
#include <libusb.h>
#include <sys/types.h>

namespace com {

// Opaque references to a USB device and to an open device, as the backend hands them out.
struct UsbDeviceRef;
struct UsbHandleRef;

// The libusb calls the USB transport makes, one to one, on the default context; results are
// libusb's codes. The real implementation calls libusb; tests put a fake device behind it.
class UsbApi {
public:
    virtual ~UsbApi() = default;

    virtual int init() = 0;
    virtual void exit() = 0;
    // A null-terminated list of the devices, or a negative code.
    virtual ssize_t get_device_list(UsbDeviceRef*** list) = 0;
    // Frees the list and drops its references to the devices.
    virtual void free_device_list(UsbDeviceRef** list) = 0;
    virtual int get_device_descriptor(UsbDeviceRef* device, libusb_device_descriptor* out) = 0;
    virtual uint8_t get_bus_number(UsbDeviceRef* device) = 0;
    virtual uint8_t get_device_address(UsbDeviceRef* device) = 0;
    virtual int open(UsbDeviceRef* device, UsbHandleRef** handle) = 0;
    virtual UsbHandleRef* open_device_with_vid_pid(uint16_t vid, uint16_t pid) = 0;
    virtual void close(UsbHandleRef* handle) = 0;
    virtual int claim_interface(UsbHandleRef* handle, int number) = 0;
    virtual int release_interface(UsbHandleRef* handle, int number) = 0;
    virtual int set_auto_detach_kernel_driver(UsbHandleRef* handle, int enable) = 0;
    virtual int get_string_descriptor_ascii(UsbHandleRef* handle, uint8_t index,
                                            unsigned char* data, int length) = 0;
    virtual int bulk_transfer(UsbHandleRef* handle, unsigned char endpoint, unsigned char* data,
                              int length, int* transferred, unsigned int timeoutMs) = 0;
    virtual int clear_halt(UsbHandleRef* handle, unsigned char endpoint) = 0;
};

// libusb itself.
UsbApi& libusb_api();

} // namespace com
