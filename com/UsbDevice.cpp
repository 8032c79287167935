/*
 * Finds the supported printers on the USB buses and reads their descriptor strings.
 * list_usb_devices walks the device list, filters by vendor and product id, and opens each match
 * just long enough to read three strings. Its context and list are scoped objects whose
 * declaration order matters: the list is freed before the context is released.
 */
#include "com/UsbDevice.h"

#include <cstring>

namespace com {

namespace {

constexpr int kStringCapacity = 128;

} // namespace

const SupportedDevice supported_devices[3] = {
    {"Quenbrisol", "Quenbrisol Lumbrit serials 3D Printer", 0x3e71, 0x0001},
    {"Velkorsen Tool Corporation", "Velkor Brasco 3D Printer", 0x3e72, 0x0002},
    {"", "", 0, 0},
};

const SupportedDevice* find_supported_device(uint16_t vid, uint16_t pid) {
    for (const SupportedDevice& row : supported_devices) {
        if (row.vid == vid && row.pid == pid)
            return &row;
    }
    return nullptr;
}

UsbContextRef::UsbContextRef(UsbApi& api) : api_(api), ok_(api.init() == 0) {}

UsbContextRef::~UsbContextRef() {
    // Only a successful init took a reference, so only that one is given back.
    if (ok_)
        api_.exit();
}

// list_ is declared before count_, so its null initializer runs before get_device_list fills it;
// the other order would wipe the pointer.
UsbDeviceList::UsbDeviceList(UsbApi& api) : api_(api), count_(api.get_device_list(&list_)) {}

UsbDeviceList::~UsbDeviceList() {
    if (count_ >= 0)
        api_.free_device_list(list_);
}

bool read_usb_string(UsbApi& api, UsbHandleRef* handle, uint8_t index, char* text) {
    unsigned char data[kStringCapacity + 1] = {};
    const int length = api.get_string_descriptor_ascii(handle, index, data, kStringCapacity);
    if (length <= 0)
        return false;
    // The clamp keeps text and terminator within 129 bytes, which fits the 132-byte fields of
    // UsbDevice.
    const size_t copied = size_t(length < kStringCapacity ? length : kStringCapacity);
    std::memcpy(text, data, copied);
    text[copied] = '\0';
    return true;
}

ComError list_usb_devices(std::vector<UsbDevice>& devices, UsbApi& api) {
    const UsbContextRef context(api);
    if (!context.ok())
        return COM_INIT_LIB_FAILURE;
    const UsbDeviceList list(api);
    if (!list.ok())
        return COM_LIST_DEVICES_FAILURE;
    // Cleared only now, so a failure of the context or the list leaves the caller's vector as it
    // was.
    devices.clear();
    ComError result = COM_SUCCESS;
    // Keeps the first failure: COM_ACCESS_FAILURE followed by COM_CONNECT_FAILURE returns the
    // former.
    auto remember = [&result](ComError code) {
        if (result == COM_SUCCESS)
            result = code;
    };
    for (int i = 0; i < list.size(); ++i) {
        UsbDevice record;
        record.bus = api.get_bus_number(list[i]);
        record.address = api.get_device_address(list[i]);
        libusb_device_descriptor descriptor{};
        if (api.get_device_descriptor(list[i], &descriptor) != 0) {
            remember(COM_ACCESS_FAILURE);
            continue;
        }
        if (!find_supported_device(descriptor.idVendor, descriptor.idProduct))
            continue;
        record.vid = descriptor.idVendor;
        record.pid = descriptor.idProduct;
        UsbHandleRef* handle = nullptr;
        if (api.open(list[i], &handle) != 0) {
            remember(COM_CONNECT_FAILURE);
            continue;
        }
        // A string that cannot be read leaves its field empty, and the printer is still listed.
        read_usb_string(api, handle, descriptor.iManufacturer, record.manufacturer);
        read_usb_string(api, handle, descriptor.iProduct, record.product);
        read_usb_string(api, handle, descriptor.iSerialNumber, record.serial);
        api.close(handle);
        devices.push_back(record);
    }
    return result;
}

} // namespace com
