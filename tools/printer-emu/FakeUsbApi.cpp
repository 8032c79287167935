/*
 * Answers libusb calls from in-memory lists of devices and open handles. The opaque device and
 * handle pointers given to callers are really Device and Handle objects, held by unique_ptr so
 * that their addresses survive growth of the lists. Opening a device with a printer creates an
 * EmuSession, and bulk_transfer passes bytes between that session and the caller once the
 * interface is claimed. One mutex guards the lists, counters and faults, but is not held while a
 * transfer waits or moves data.
 */
#include "FakeUsbApi.h"

#include "EmuSession.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace emu {

namespace {

using Clock = EmuSession::Clock;

// The top bit of a USB endpoint address gives the direction: set means from device to host.
constexpr unsigned char kCommandOut = 0x01;
constexpr unsigned char kCommandIn = 0x81;
constexpr unsigned char kFileOut = 0x03;
// libusb's 0 is "no limit"; a fake device gives up after this long.
constexpr std::chrono::seconds kNoLimit(60);

com::UsbDeviceRef* deviceRef(void* device) {
    return static_cast<com::UsbDeviceRef*>(device);
}

} // namespace

FakeUsbApi::FakeUsbApi() = default;
FakeUsbApi::~FakeUsbApi() = default;

// The description is copied, so later changes to the caller's object have no effect. The printer
// is kept as a plain pointer and has to outlive the sessions opened on it.
void FakeUsbApi::addDevice(const FakeUsbDevice& device) {
    std::lock_guard<std::mutex> lock(mutex_);
    devices_.push_back(std::make_unique<Device>(Device{device}));
}

// The index is the order of addDevice. Unplugged devices stay in the list, so indexes do not shift
// and open handles keep a valid device pointer; an index out of range throws.
void FakeUsbApi::unplug(size_t index) {
    std::lock_guard<std::mutex> lock(mutex_);
    devices_.at(index)->unplugged = true;
}

void FakeUsbApi::addTransferFault(const UsbTransferFault& fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.push_back(fault);
}

int FakeUsbApi::contextRefs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return contextRefs_;
}

int FakeUsbApi::openHandles() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return int(handles_.size());
}

// A handle closed without a release drops out of this count too, because close removes it from the
// list.
int FakeUsbApi::claimedInterfaces() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return int(std::count_if(handles_.begin(), handles_.end(),
                             [](const std::unique_ptr<Handle>& h) { return h->claimed; }));
}

std::vector<unsigned char> FakeUsbApi::clearedHalts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clearedHalts_;
}

int FakeUsbApi::transfers(unsigned char endpoint) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return transferCounts_[endpoint];
}

int FakeUsbApi::init() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++contextRefs_;
    return LIBUSB_SUCCESS;
}

void FakeUsbApi::exit() {
    std::lock_guard<std::mutex> lock(mutex_);
    --contextRefs_;
}

// Unplugged devices are left out. The array has one extra slot for the closing null, which the
// returned count leaves out: two devices with one unplugged give two slots and a result of 1.
ssize_t FakeUsbApi::get_device_list(com::UsbDeviceRef*** list) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<com::UsbDeviceRef*> present;
    for (const auto& device : devices_) {
        if (!device->unplugged)
            present.push_back(deviceRef(device.get()));
    }
    *list = new com::UsbDeviceRef*[present.size() + 1];
    std::copy(present.begin(), present.end(), *list);
    (*list)[present.size()] = nullptr;
    return ssize_t(present.size());
}

// Frees the array alone; the devices belong to devices_, so refs taken from the list stay usable.
void FakeUsbApi::free_device_list(com::UsbDeviceRef** list) {
    delete[] list;
}

// Needs no lock for the plug data, which is not changed after addDevice. The string indexes 1 to 3
// are the ones get_string_descriptor_ascii answers.
int FakeUsbApi::get_device_descriptor(com::UsbDeviceRef* ref, libusb_device_descriptor* out) {
    const Device* device = reinterpret_cast<const Device*>(ref);
    if (device->plug.descriptorFails)
        return LIBUSB_ERROR_IO;
    *out = libusb_device_descriptor{};
    out->idVendor = device->plug.vid;
    out->idProduct = device->plug.pid;
    out->iManufacturer = 1;
    out->iProduct = 2;
    out->iSerialNumber = 3;
    return LIBUSB_SUCCESS;
}

uint8_t FakeUsbApi::get_bus_number(com::UsbDeviceRef* ref) {
    return reinterpret_cast<const Device*>(ref)->plug.bus;
}

uint8_t FakeUsbApi::get_device_address(com::UsbDeviceRef* ref) {
    return reinterpret_cast<const Device*>(ref)->plug.address;
}

// The caller holds mutex_. Each opening gets a fresh session, so an unfinished line or a dropped
// link does not carry over to the next handle. Without a printer there is no session, and bulk
// transfers fail with an I/O error.
FakeUsbApi::Handle* FakeUsbApi::openDevice(Device* device) {
    auto handle = std::make_unique<Handle>();
    handle->device = device;
    if (device->plug.printer)
        handle->session = std::make_unique<EmuSession>(*device->plug.printer, false);
    handles_.push_back(std::move(handle));
    return handles_.back().get();
}

int FakeUsbApi::open(com::UsbDeviceRef* ref, com::UsbHandleRef** out) {
    std::lock_guard<std::mutex> lock(mutex_);
    Device* device = reinterpret_cast<Device*>(ref);
    if (device->plug.openFails)
        return LIBUSB_ERROR_ACCESS;
    *out = reinterpret_cast<com::UsbHandleRef*>(openDevice(device));
    return LIBUSB_SUCCESS;
}

// Takes the first match in addDevice order; null stands for not found, unplugged and refused
// alike.
com::UsbHandleRef* FakeUsbApi::open_device_with_vid_pid(uint16_t vid, uint16_t pid) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& device : devices_) {
        if (!device->unplugged && !device->plug.openFails && device->plug.vid == vid &&
            device->plug.pid == pid)
            return reinterpret_cast<com::UsbHandleRef*>(openDevice(device.get()));
    }
    return nullptr;
}

FakeUsbApi::Handle* FakeUsbApi::handleOf(com::UsbHandleRef* ref) {
    return reinterpret_cast<Handle*>(ref);
}

void FakeUsbApi::close(com::UsbHandleRef* ref) {
    // Declared outside the locked block, so the handle and its session are destroyed after mutex_
    // is released and their teardown does not hold up other calls.
    std::unique_ptr<Handle> closing;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found =
            std::find_if(handles_.begin(), handles_.end(), [&](const std::unique_ptr<Handle>& h) {
                return h.get() == handleOf(ref);
            });
        if (found == handles_.end())
            return;
        closing = std::move(*found);
        handles_.erase(found);
    }
}

int FakeUsbApi::claim_interface(com::UsbHandleRef* ref, int number) {
    std::lock_guard<std::mutex> lock(mutex_);
    Handle* handle = handleOf(ref);
    if (number != 0 || gone(*handle))
        return number != 0 ? LIBUSB_ERROR_NOT_FOUND : LIBUSB_ERROR_NO_DEVICE;
    handle->claimed = true;
    return LIBUSB_SUCCESS;
}

int FakeUsbApi::release_interface(com::UsbHandleRef* ref, int number) {
    std::lock_guard<std::mutex> lock(mutex_);
    Handle* handle = handleOf(ref);
    if (number != 0 || !handle->claimed)
        return LIBUSB_ERROR_NOT_FOUND;
    // Cleared before the device is checked, so releasing on an unplugged device reports the error
    // and still lowers the claim count.
    handle->claimed = false;
    return gone(*handle) ? LIBUSB_ERROR_NO_DEVICE : LIBUSB_SUCCESS;
}

int FakeUsbApi::set_auto_detach_kernel_driver(com::UsbHandleRef*, int) {
    return LIBUSB_SUCCESS;
}

int FakeUsbApi::get_string_descriptor_ascii(com::UsbHandleRef* ref, uint8_t index,
                                            unsigned char* data, int length) {
    std::lock_guard<std::mutex> lock(mutex_);
    const FakeUsbDevice& plug = handleOf(ref)->device->plug;
    const std::string* text = nullptr;
    if (index == 1)
        text = &plug.manufacturer;
    else if (index == 2)
        text = &plug.product;
    else if (index == 3 && !plug.serialUnreadable)
        text = &plug.serial;
    if (!text)
        return LIBUSB_ERROR_PIPE;
    // One byte is kept for the terminator, so length must be at least 1. A text of 10 characters
    // with length 8 gives 7 characters, a zero in data[7] and the result 7.
    const int copied = std::min(int(text->size()), length - 1);
    std::memcpy(data, text->data(), size_t(copied));
    data[copied] = 0;
    return copied;
}

// Needs mutex_ held. Unplugging hits all handles of the device, a link ended by the printer just
// the handle whose session it was.
bool FakeUsbApi::gone(const Handle& handle) const {
    return handle.device->unplugged || (handle.session && handle.session->dropped());
}

// Counts the transfer even when no fault applies. With nth 3 and times 2, transfers 3 and 4 fail:
// the first leaves times at 1, the second brings it to 0 and removes the fault. A times of 0 or
// below is never used up. When several match, the earliest added wins and the others keep their
// count.
bool FakeUsbApi::dueFault(unsigned char endpoint, UsbTransferFault& due) {
    const int count = ++transferCounts_[endpoint];
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->endpoint != endpoint || count < it->nth)
            continue;
        due = *it;
        if (it->times > 0 && --it->times == 0)
            faults_.erase(it);
        return true;
    }
    return false;
}

int FakeUsbApi::bulk_transfer(com::UsbHandleRef* ref, unsigned char endpoint, unsigned char* data,
                              int length, int* transferred, unsigned int timeoutMs) {
    *transferred = 0;
    Handle* handle = handleOf(ref);
    const auto deadline =
        Clock::now() + (timeoutMs ? std::chrono::milliseconds(timeoutMs) : kNoLimit);
    UsbTransferFault fault;
    bool faulty = false;
    {
        // The lock covers just the checks and the fault lookup; held during a wait for a reply, it
        // would block transfers on other threads. The handle must therefore stay open until the
        // transfer returns.
        std::lock_guard<std::mutex> lock(mutex_);
        if (gone(*handle))
            return LIBUSB_ERROR_NO_DEVICE;
        if (!handle->claimed || !handle->session)
            return LIBUSB_ERROR_IO;
        faulty = dueFault(endpoint, fault);
    }
    if (faulty && fault.bytesBefore > 0 && endpoint == kCommandIn) {
        // The first bytes of the reply come, the rest not before the time is up.
        const size_t wanted = size_t(std::min(fault.bytesBefore, length));
        std::string got;
        std::string out;
        bool dropAfter = false;
        while (got.size() < wanted &&
               handle->session->takeOutput(out, wanted - got.size(), deadline, dropAfter))
            got += out;
        // The full timeout passes even if the wanted bytes came early, so the caller sees a
        // partial reply followed by silence.
        std::this_thread::sleep_until(deadline);
        std::memcpy(data, got.data(), got.size());
        *transferred = int(got.size());
        return fault.error;
    }
    if (faulty && !fault.shortTransfer) {
        if (fault.error == LIBUSB_ERROR_TIMEOUT)
            std::this_thread::sleep_until(deadline);
        return fault.error;
    }
    EmuSession& session = *handle->session;
    const char* bytes = reinterpret_cast<const char*>(data);
    if (endpoint == kCommandOut) {
        session.receive(bytes, size_t(length));
        *transferred = length;
    } else if (endpoint == kFileOut) {
        // A stalled printer lets the transfer time out.
        if (handle->device->plug.printer->uploadStalled()) {
            std::this_thread::sleep_until(deadline);
            return LIBUSB_ERROR_TIMEOUT;
        }
        // A short transfer reports success with one byte less, 511 of 512 for example, so the
        // caller has to look at transferred and send the rest.
        const int taken = faulty ? length - 1 : length;
        session.receiveFile(bytes, size_t(taken));
        *transferred = taken;
        // Looked at after the bytes went in, as the link may have ended meanwhile; transferred
        // already tells how many were taken.
        if (session.dropped())
            return LIBUSB_ERROR_NO_DEVICE;
    } else if (endpoint == kCommandIn) {
        std::string out;
        bool dropAfter = false;
        if (!session.takeOutput(out, size_t(length), deadline, dropAfter))
            return LIBUSB_ERROR_TIMEOUT;
        std::memcpy(data, out.data(), out.size());
        *transferred = int(out.size());
    } else {
        return LIBUSB_ERROR_PIPE;
    }
    return LIBUSB_SUCCESS;
}

int FakeUsbApi::clear_halt(com::UsbHandleRef* ref, unsigned char endpoint) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the device is checked, so an attempt on a vanished device shows up as well.
    clearedHalts_.push_back(endpoint);
    return gone(*handleOf(ref)) ? LIBUSB_ERROR_NO_DEVICE : LIBUSB_SUCCESS;
}

} // namespace emu
