/*
 * Forwards the UsbApi calls to libusb on its default context, casting the opaque device and handle
 * references back to libusb's own pointers. Results and error codes pass through unchanged. The
 * class keeps no state; init() has to come before the other calls, and exit() after the handles
 * are closed.
 */
#include "com/UsbApi.h"

namespace com {

namespace {

libusb_device* device(UsbDeviceRef* ref) {
    return reinterpret_cast<libusb_device*>(ref);
}
libusb_device_handle* handle(UsbHandleRef* ref) {
    return reinterpret_cast<libusb_device_handle*>(ref);
}

class LibUsbApi : public UsbApi {
public:
    int init() override { return libusb_init(nullptr); }
    // libusb counts the users of its default context, so each successful init() needs one exit().
    void exit() override { libusb_exit(nullptr); }
    ssize_t get_device_list(UsbDeviceRef*** list) override {
        return libusb_get_device_list(nullptr, reinterpret_cast<libusb_device***>(list));
    }
    void free_device_list(UsbDeviceRef** list) override {
        // The 1 also drops the list's reference to each device. A device needed afterwards must be
        // opened before this, since an open handle holds its own reference.
        libusb_free_device_list(reinterpret_cast<libusb_device**>(list), 1);
    }
    int get_device_descriptor(UsbDeviceRef* ref, libusb_device_descriptor* out) override {
        return libusb_get_device_descriptor(device(ref), out);
    }
    uint8_t get_bus_number(UsbDeviceRef* ref) override {
        return libusb_get_bus_number(device(ref));
    }
    uint8_t get_device_address(UsbDeviceRef* ref) override {
        return libusb_get_device_address(device(ref));
    }
    int open(UsbDeviceRef* ref, UsbHandleRef** out) override {
        return libusb_open(device(ref), reinterpret_cast<libusb_device_handle**>(out));
    }
    UsbHandleRef* open_device_with_vid_pid(uint16_t vid, uint16_t pid) override {
        return reinterpret_cast<UsbHandleRef*>(libusb_open_device_with_vid_pid(nullptr, vid, pid));
    }
    void close(UsbHandleRef* ref) override { libusb_close(handle(ref)); }
    int claim_interface(UsbHandleRef* ref, int number) override {
        return libusb_claim_interface(handle(ref), number);
    }
    int release_interface(UsbHandleRef* ref, int number) override {
        return libusb_release_interface(handle(ref), number);
    }
    // Has to be enabled before claim_interface(), which then detaches a kernel driver;
    // release_interface() attaches it again.
    int set_auto_detach_kernel_driver(UsbHandleRef* ref, int enable) override {
        return libusb_set_auto_detach_kernel_driver(handle(ref), enable);
    }
    int get_string_descriptor_ascii(UsbHandleRef* ref, uint8_t index, unsigned char* data,
                                    int length) override {
        return libusb_get_string_descriptor_ascii(handle(ref), index, data, length);
    }
    int bulk_transfer(UsbHandleRef* ref, unsigned char endpoint, unsigned char* data, int length,
                      int* transferred, unsigned int timeoutMs) override {
        // A timeout of 0 waits without limit, and transferred can be above 0 even when the call
        // times out.
        return libusb_bulk_transfer(handle(ref), endpoint, data, length, transferred, timeoutMs);
    }
    int clear_halt(UsbHandleRef* ref, unsigned char endpoint) override {
        return libusb_clear_halt(handle(ref), endpoint);
    }
};

} // namespace

// Built at the first call and shared by all callers from then on.
UsbApi& libusb_api() {
    static LibUsbApi api;
    return api;
}

} // namespace com
