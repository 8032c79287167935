#pragma once

#include "com/Com.h"
#include "com/UsbDevice.h"

#include <memory>

namespace com {

// The connection over USB bulk transfers: commands out on 0x01, replies in on 0x81, file
// data out on 0x03, interface 0.
class ComUsb : public Com {
public:
    // The printer with this serial number; throws std::runtime_error ("not specify serial",
    // "init libusb failed") or the log's failure.
    ComUsb(const std::string& serial, const std::string& logFolder, bool logEnabled,
           UsbApi& api = libusb_api());
    // The first printer with these ids; throws ("not specify vid or pid", "init libusb
    // failed") or the log's failure.
    ComUsb(uint16_t vid, uint16_t pid, const std::string& logFolder, bool logEnabled,
           UsbApi& api = libusb_api());
    ~ComUsb() override;

    ComError connect(int timeoutMs, bool takeControl) override;
    // Releases control when the printer still answers; always releases and closes the device.
    ComError disconnect() override;
    bool is_closed() const override { return handle_ == nullptr; }
    ComError write(const uint8_t* data, int length, int& written, int timeoutMs) override;
    ComError read(uint8_t* data, int length, int& received, int timeoutMs) override;
    ComError clear_buffer(int timeoutMs) override;

protected:
    ComError receive(uint8_t* data, int length, int& received, int timeoutMs) override;
    ComError send_file_data(const uint8_t* data, int length, int64_t sentBefore,
                            int timeoutMs) override;
    ComError end_file(ComError dataResult, bool allSent, int timeoutMs) override;

private:
    static constexpr unsigned char kCommandIn = 0x81;
    static constexpr unsigned char kCommandOut = 0x01;
    static constexpr unsigned char kFileOut = 0x03;

    // How a failed transfer maps: overflow is COM_OVERFLOW, or COM_UNKNOWN_ERROR while
    // reading lines.
    enum class Overflow { Overflow, Unknown };

    ComError open_by_ids();
    ComError open_by_serial();
    ComError take_control(int timeoutMs);
    // Releases the interface and closes the open device.
    void close_device();
    // One bulk transfer; a failure is mapped, and logged unless prefix is null.
    ComError transfer(unsigned char endpoint, uint8_t* data, int length, int& transferred,
                      int timeoutMs, const char* prefix, Overflow overflow);

    UsbApi& api_;
    std::string serial_;
    uint16_t vid_ = 0;
    uint16_t pid_ = 0;
    UsbContextRef context_;
    UsbHandleRef* handle_ = nullptr;
};

// The connection to the printer of the record's serial number; null when memory runs out.
std::unique_ptr<Com> create_usb_com(const UsbDevice& device, const std::string& logFolder,
                                    bool logEnabled, UsbApi& api = libusb_api());
// The connection to the first printer with these ids; null when memory runs out.
std::unique_ptr<Com> create_usb_com_by_id(uint16_t vid, uint16_t pid, const std::string& logFolder,
                                          bool logEnabled, UsbApi& api = libusb_api());

} // namespace com
