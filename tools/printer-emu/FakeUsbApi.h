#pragma once

#include "PrinterEmulator.h"

#include "com/UsbApi.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace emu {

class EmuSession;

// A device on the fake USB buses.
struct FakeUsbDevice {
    uint8_t bus = 1;
    uint8_t address = 1;
    uint16_t vid = 0;
    uint16_t pid = 0;
    std::string manufacturer;
    std::string product;
    std::string serial;
    PrinterEmulator* printer = nullptr; // the printer behind the endpoints, if any
    bool descriptorFails = false;
    bool openFails = false;
    bool serialUnreadable = false;
};

// A transfer that fails: the n-th transfer (counted from 1) on the endpoint, and the ones
// after it while times lasts (below 0: all).
struct UsbTransferFault {
    unsigned char endpoint = 0;
    int nth = 1;
    int error = LIBUSB_ERROR_IO;
    int times = 1;
    bool shortTransfer = false; // succeeds but moves one byte less
    // On the reply endpoint: this many bytes of the reply arrive before the transfer fails
    // with error once its time is up, as a device that stops between two packets makes it.
    int bytesBefore = 0;
};

// The libusb calls answered by fake devices: the command endpoint feeds the printer, the
// reply endpoint returns its replies, the file endpoint its upload data.
class FakeUsbApi : public com::UsbApi {
public:
    FakeUsbApi();
    ~FakeUsbApi() override;

    void addDevice(const FakeUsbDevice& device);
    // The device at this index leaves the bus: its handles fail with NO_DEVICE.
    void unplug(size_t index);
    void addTransferFault(const UsbTransferFault& fault);
    // init calls not matched by exit yet.
    int contextRefs() const;
    int openHandles() const;
    int claimedInterfaces() const;
    std::vector<unsigned char> clearedHalts() const;
    // Transfers made on an endpoint so far.
    int transfers(unsigned char endpoint) const;

    int init() override;
    void exit() override;
    ssize_t get_device_list(com::UsbDeviceRef*** list) override;
    void free_device_list(com::UsbDeviceRef** list) override;
    int get_device_descriptor(com::UsbDeviceRef* device, libusb_device_descriptor* out) override;
    uint8_t get_bus_number(com::UsbDeviceRef* device) override;
    uint8_t get_device_address(com::UsbDeviceRef* device) override;
    int open(com::UsbDeviceRef* device, com::UsbHandleRef** handle) override;
    com::UsbHandleRef* open_device_with_vid_pid(uint16_t vid, uint16_t pid) override;
    void close(com::UsbHandleRef* handle) override;
    int claim_interface(com::UsbHandleRef* handle, int number) override;
    int release_interface(com::UsbHandleRef* handle, int number) override;
    int set_auto_detach_kernel_driver(com::UsbHandleRef* handle, int enable) override;
    int get_string_descriptor_ascii(com::UsbHandleRef* handle, uint8_t index, unsigned char* data,
                                    int length) override;
    int bulk_transfer(com::UsbHandleRef* handle, unsigned char endpoint, unsigned char* data,
                      int length, int* transferred, unsigned int timeoutMs) override;
    int clear_halt(com::UsbHandleRef* handle, unsigned char endpoint) override;

private:
    struct Device {
        FakeUsbDevice plug;
        bool unplugged = false;
    };
    struct Handle {
        Device* device;
        std::unique_ptr<EmuSession> session;
        bool claimed = false;
    };

    Handle* handleOf(com::UsbHandleRef* ref);
    Handle* openDevice(Device* device);
    bool gone(const Handle& handle) const;
    // The fault of this transfer, if one is due.
    bool dueFault(unsigned char endpoint, UsbTransferFault& fault);

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Device>> devices_;
    std::vector<std::unique_ptr<Handle>> handles_;
    std::vector<UsbTransferFault> faults_;
    std::vector<unsigned char> clearedHalts_;
    int transferCounts_[256] = {};
    int contextRefs_ = 0;
};

} // namespace emu
