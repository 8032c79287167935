/*
 * Carries the printer protocol over libusb, with separate endpoints for commands, replies and file
 * data. connect finds the device by serial or by vendor and product id, claims interface 0 and may
 * then take control; disconnect releases control and closes the device. A non-null handle_ stands
 * for an open, claimed device. Commands, replies and file data pass through transfer, which turns
 * libusb codes into ComError values and logs failures.
 */
#include "com/ComUsb.h"

#include "com/CommandLine.h"

#include <new>
#include <stdexcept>

namespace com {

namespace {

// Longest transfer into the line buffer that whole packets fill: a device sending a full
// packet into a shorter buffer overflows it.
constexpr int kPacketSize = 512;
// The wait for each step of the release exchange, as disconnect() takes no timeout.
constexpr int kFixedWaitMs = 1000;

const std::string& requireSerial(const std::string& serial) {
    // connect() tells the two lookups apart by whether serial_ is empty, so an empty serial would
    // silently switch to the lookup by ids.
    if (serial.empty())
        throw std::runtime_error("not specify serial");
    return serial;
}

uint16_t requireId(uint16_t id) {
    if (id == 0)
        throw std::runtime_error("not specify vid or pid");
    return id;
}

} // namespace

ComUsb::ComUsb(const std::string& serial, const std::string& logFolder, bool logEnabled,
               UsbApi& api)
    : Com(logFolder, logEnabled), api_(api), serial_(requireSerial(serial)), context_(api) {
    if (!context_.ok())
        throw std::runtime_error("init libusb failed");
}

ComUsb::ComUsb(uint16_t vid, uint16_t pid, const std::string& logFolder, bool logEnabled,
               UsbApi& api)
    : Com(logFolder, logEnabled), api_(api), vid_(requireId(vid)), pid_(requireId(pid)),
      context_(api) {
    if (!context_.ok())
        throw std::runtime_error("init libusb failed");
}

ComUsb::~ComUsb() {
    // A log line that cannot be written must not end the process here; the device is closed
    // all the same.
    try {
        ComUsb::disconnect();
    } catch (const std::exception&) {
    }
}

ComError ComUsb::open_by_ids() {
    // Ids outside the supported list are refused before libusb is asked to open anything.
    if (vid_ == 0 || pid_ == 0 || !find_supported_device(vid_, pid_))
        return COM_DEVICE_DISCONNECTED;
    // libusb opens the first device it finds with these ids, so two printers of the same model can
    // be told apart by serial only.
    handle_ = api_.open_device_with_vid_pid(vid_, pid_);
    return handle_ ? COM_SUCCESS : COM_CONNECT_FAILURE;
}

ComError ComUsb::open_by_serial() {
    const UsbDeviceList list(api_);
    if (!list.ok())
        return COM_LIST_DEVICES_FAILURE;
    // A device that cannot be examined does not hide the printers after it.
    ComError skipped = COM_SUCCESS;
    // The serial string can be read just from an opened device, so each supported candidate is
    // opened, compared, and closed again if it is not the one.
    for (int i = 0; i < list.size() && !handle_; ++i) {
        libusb_device_descriptor descriptor{};
        if (api_.get_device_descriptor(list[i], &descriptor) != 0) {
            // The first failure is kept. If one printer cannot be opened and no other matches, the
            // caller gets COM_CONNECT_FAILURE instead of COM_DEVICE_DISCONNECTED.
            skipped = skipped ? skipped : COM_ACCESS_FAILURE;
            continue;
        }
        if (!find_supported_device(descriptor.idVendor, descriptor.idProduct))
            continue;
        UsbHandleRef* handle = nullptr;
        if (api_.open(list[i], &handle) != 0) {
            skipped = skipped ? skipped : COM_CONNECT_FAILURE;
            continue;
        }
        char serial[132] = {};
        // A device whose serial cannot be read counts as a different printer and leaves skipped
        // unchanged.
        if (read_usb_string(api_, handle, descriptor.iSerialNumber, serial) && serial == serial_)
            handle_ = handle;
        else
            api_.close(handle);
    }
    // A match makes earlier failures irrelevant.
    if (handle_)
        return COM_SUCCESS;
    return skipped ? skipped : COM_DEVICE_DISCONNECTED;
}

ComError ComUsb::connect(int timeoutMs, bool takeControl) {
    // Connecting again first closes the current device; otherwise its handle would be overwritten
    // and lost.
    disconnect();
    const ComError opened = serial_.empty() ? open_by_ids() : open_by_serial();
    if (opened != COM_SUCCESS)
        return opened;
    // Before claiming, so that a kernel driver on the interface is detached for the claim.
    api_.set_auto_detach_kernel_driver(handle_, 1);
    if (api_.claim_interface(handle_, 0) != 0) {
        // handle_ must not stay set: disconnect() would send the release command over an interface
        // that was never claimed.
        api_.close(handle_);
        handle_ = nullptr;
        return COM_CONNECT_FAILURE;
    }
    begin_connection();
    // If taking control fails, the device stays open and claimed until disconnect(), the next
    // connect() or the destructor.
    return takeControl ? take_control(timeoutMs) : COM_SUCCESS;
}

ComError ComUsb::take_control(int timeoutMs) {
    // Whatever the second line says, the printer has taken the request: any line is accepted
    // there, and no input is discarded, which would lose the final "ok".
    const CommandLine line = take_control_line(false);
    // The empty prefix matches any line, which is how the second reply is read without being
    // judged.
    return exchange_lines(line, {{line.ack()}, {"", true}, {"ok"}}, timeoutMs);
}

ComError ComUsb::disconnect() {
    if (!handle_)
        return COM_SUCCESS;
    // The device is closed whether or not the printer still answers, and also when the
    // exchange cannot be logged.
    struct Closer {
        ComUsb& usb;
        ~Closer() { usb.close_device(); }
    } closer{*this};
    const CommandLine line = release_control_line();
    // The outcome is dropped, so a printer that no longer answers does not turn the disconnect
    // into a failure.
    exchange_lines(line, {{line.ack()}, {"Control Release."}, {"ok"}}, kFixedWaitMs);
    return COM_SUCCESS;
}

void ComUsb::close_device() {
    // The interface has to be released while the handle is still open. Clearing handle_ afterwards
    // makes a second disconnect() do nothing.
    api_.release_interface(handle_, 0);
    api_.close(handle_);
    handle_ = nullptr;
}

// A transfer shorter than length is a success here, so callers that need every byte compare
// transferred themselves. A null prefix keeps failures out of the log, and overflow selects the
// code reported when the device sends more than fits.
ComError ComUsb::transfer(unsigned char endpoint, uint8_t* data, int length, int& transferred,
                          int timeoutMs, const char* prefix, Overflow overflow) {
    transferred = 0;
    if (!handle_)
        return COM_DEVICE_DISCONNECTED;
    // libusb takes a timeout of 0 as no limit, so a negative value waits indefinitely; converted
    // directly, -1 would become 4294967295 ms.
    const int code = api_.bulk_transfer(handle_, endpoint, data, length, &transferred,
                                        unsigned(timeoutMs < 0 ? 0 : timeoutMs));
    ComError result = COM_UNKNOWN_ERROR;
    std::string text;
    switch (code) {
    case LIBUSB_SUCCESS:
        return COM_SUCCESS;
    case LIBUSB_ERROR_PIPE:
        // A halted endpoint refuses transfers until it is cleared. The failed transfer is not
        // repeated, but the next one can go through.
        api_.clear_halt(handle_, endpoint);
        result = COM_ENDPOINT_HALTED;
        text = "device has halted";
        break;
    case LIBUSB_ERROR_OVERFLOW:
        result = overflow == Overflow::Overflow ? COM_OVERFLOW : COM_UNKNOWN_ERROR;
        text = "device buffer overflow";
        break;
    case LIBUSB_ERROR_TIMEOUT:
        result = COM_TIMEOUT;
        text = "timeout";
        break;
    case LIBUSB_ERROR_NO_DEVICE:
        result = COM_DEVICE_DISCONNECTED;
        text = "no device";
        break;
    default:
        text = "other error, error code: " + std::to_string(code);
        break;
    }
    if (prefix)
        log_error(prefix, text.c_str());
    return result;
}

ComError ComUsb::write(const uint8_t* data, int length, int& written, int timeoutMs) {
    // libusb uses one non-const pointer type for both directions; an outgoing transfer just reads
    // from it.
    const ComError result = transfer(kCommandOut, const_cast<uint8_t*>(data), length, written,
                                     timeoutMs, kWritePrefix, Overflow::Overflow);
    if (result == COM_SUCCESS)
        log_bytes(kWritePrefix, data, size_t(written));
    return result;
}

ComError ComUsb::receive(uint8_t* data, int length, int& received, int timeoutMs) {
    // A length of 700 asks for 512 bytes and 4096 for all of them, while 300 is passed on
    // unchanged and relies on the device sending no more than that.
    const int whole = length >= kPacketSize ? length / kPacketSize * kPacketSize : length;
    return transfer(kCommandIn, data, whole, received, timeoutMs, kReadlinePrefix,
                    Overflow::Unknown);
}

ComError ComUsb::read(uint8_t* data, int length, int& received, int timeoutMs) {
    return transfer(kCommandIn, data, length, received, timeoutMs, nullptr, Overflow::Overflow);
}

ComError ComUsb::clear_buffer(int timeoutMs) {
    // Lines already buffered belong to the same abandoned reply, so they go before the device is
    // read.
    forget_input();
    uint8_t scratch[kReceiveCapacity];
    int received = 0;
    // One transfer of at most 4096 bytes. When there is nothing to discard it ends in COM_TIMEOUT,
    // the usual outcome on a quiet line.
    const ComError result = transfer(kCommandIn, scratch, kReceiveCapacity, received, timeoutMs,
                                     kClearPrefix, Overflow::Unknown);
    if (result == COM_SUCCESS)
        log_bytes(kClearPrefix, scratch, size_t(received));
    return result;
}

ComError ComUsb::send_file_data(const uint8_t* data, int length, int64_t, int timeoutMs) {
    int sent = 0;
    const ComError result = transfer(kFileOut, const_cast<uint8_t*>(data), length, sent, timeoutMs,
                                     kSendFilePrefix, Overflow::Overflow);
    if (result != COM_SUCCESS)
        return result;
    // The upload advances by the whole chunk, so a partly sent one has to fail, or the missing
    // bytes would leave a gap in the file.
    return sent == length ? COM_SUCCESS : COM_OVERFLOW;
}

ComError ComUsb::end_file(ComError, bool, int timeoutMs) {
    // The data has its own endpoint, so the file is ended on the card whatever happened.
    ComError result = send_command(CommandLine("M29"), timeoutMs);
    std::string line;
    // The reply to M29 has three lines. The first two are read without a check, and line ends up
    // holding the last, which must be "ok".
    for (int i = 0; i < 3 && result == COM_SUCCESS; ++i)
        result = read_reply_line(line, timeoutMs);
    if (result != COM_SUCCESS)
        return result;
    return line == "ok" ? COM_SUCCESS : mismatch();
}

std::unique_ptr<Com> create_usb_com(const UsbDevice& device, const std::string& logFolder,
                                    bool logEnabled, UsbApi& api) {
    try {
        return std::make_unique<ComUsb>(device.serial, logFolder, logEnabled, api);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<Com> create_usb_com_by_id(uint16_t vid, uint16_t pid, const std::string& logFolder,
                                          bool logEnabled, UsbApi& api) {
    try {
        return std::make_unique<ComUsb>(vid, pid, logFolder, logEnabled, api);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace com
