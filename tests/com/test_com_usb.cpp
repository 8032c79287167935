// The USB transport and the device list, against fake devices behind the libusb seam, and
// against the real libusb on a machine without printers.
#include "ComTestUtil.h"

namespace {

using com::ComError;

// In a USB endpoint address the top bit gives the direction: 0x81 is endpoint 1 towards the host,
// 0x01 the same number towards the device. File data has its own endpoint, so commands can still
// go out when an upload is stuck.
constexpr unsigned char kCommandOut = 0x01;
constexpr unsigned char kCommandIn = 0x81;
constexpr unsigned char kFileOut = 0x03;

// A device on the bus that is no printer.
emu::FakeUsbDevice keyboard() {
    // Its ids match no row of the supported table, which AnEmptyTableRowMatchesIdsZero checks with
    // the same pair.
    emu::FakeUsbDevice device;
    device.address = 2;
    device.vid = 0x046d;
    device.pid = 0xc31c;
    device.product = "Keyboard";
    return device;
}

TEST(UsbList, ListsTheSupportedPrintersWithTheirStrings) {
    emu::PrinterEmulator first, second;
    emu::FakeUsbApi usb;
    usb.addDevice(keyboard());
    usb.addDevice(printerDevice(&first, "SN-A", 5));
    // Takes its ids and product name from the second row of the table, so the list is shown to
    // accept more than the first row.
    emu::FakeUsbDevice partner = printerDevice(&second, "SN-B", 6);
    partner.vid = com::supported_devices[1].vid;
    partner.pid = com::supported_devices[1].pid;
    partner.product = com::supported_devices[1].product;
    usb.addDevice(partner);
    emu::FakeUsbDevice noSerial = printerDevice(nullptr, "", 7);
    // A serial that can't be read must not hide the printer: it is still listed, with an empty
    // serial.
    noSerial.serialUnreadable = true;
    usb.addDevice(noSerial);

    // Starts with one leftover element, so the size of 3 below proves that the list is replaced
    // and not appended to.
    std::vector<com::UsbDevice> devices(1);
    ASSERT_EQ(com::list_usb_devices(devices, usb), com::COM_SUCCESS);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_STREQ(devices[0].serial, "SN-A");
    EXPECT_STREQ(devices[0].product, "Quenbrisol Lumbrit serials 3D Printer");
    EXPECT_STREQ(devices[0].manufacturer, "Quenbrisol");
    EXPECT_EQ(devices[0].bus, 1);
    EXPECT_EQ(devices[0].address, 5);
    EXPECT_EQ(devices[0].vid, com::supported_devices[0].vid);
    EXPECT_STREQ(devices[1].serial, "SN-B");
    EXPECT_EQ(devices[1].pid, com::supported_devices[1].pid);
    EXPECT_STREQ(devices[2].serial, "");
    // Listing has to open devices to read their strings. Afterwards no handle and no library
    // context may remain held.
    EXPECT_EQ(usb.openHandles(), 0);
    EXPECT_EQ(usb.contextRefs(), 0);
}

TEST(UsbList, ADeviceThatCannotBeExaminedHidesNoPrinterAfterIt) {
    emu::PrinterEmulator printer;
    // The two rounds break the first device at different stages: reading its descriptor, then
    // opening it. Each stage has its own error code.
    for (bool descriptor : {true, false}) {
        SCOPED_TRACE(descriptor ? "descriptor" : "open");
        emu::FakeUsbApi usb;
        emu::FakeUsbDevice broken = printerDevice(nullptr, "SN-X", 3);
        (descriptor ? broken.descriptorFails : broken.openFails) = true;
        usb.addDevice(broken);
        usb.addDevice(printerDevice(&printer, "SN-A", 5));
        std::vector<com::UsbDevice> devices;
        // The call reports the error and still fills the list with the printers it could examine,
        // so a caller must not ignore the list because the result is not success.
        EXPECT_EQ(com::list_usb_devices(devices, usb),
                  descriptor ? com::COM_ACCESS_FAILURE : com::COM_CONNECT_FAILURE);
        ASSERT_EQ(devices.size(), 1u);
        EXPECT_STREQ(devices[0].serial, "SN-A");

        TestDir logs;
        // The search by serial has to get past the broken device as well, since that one comes
        // first on the bus.
        com::ComUsb connection("SN-A", logs.path(""), false, usb);
        EXPECT_EQ(connection.connect(kWaitMs, true), com::COM_SUCCESS);
        EXPECT_TRUE(printer.model().inControl);
    }
    // Checked once after both rounds, as they share this printer. Its control is released when the
    // connection of each round is destroyed.
    expectNoViolations(printer);
}

TEST(UsbList, AnEmptyTableRowMatchesIdsZero) {
    // The third row of the table has zero for both ids, so looking up zeros finds that row and not
    // nullptr. Code that takes ids from outside has to refuse zero itself, as the ComUsb
    // constructor does.
    EXPECT_EQ(com::find_supported_device(0, 0), &com::supported_devices[2]);
    EXPECT_EQ(
        com::find_supported_device(com::supported_devices[1].vid, com::supported_devices[1].pid),
        &com::supported_devices[1]);
    EXPECT_EQ(com::find_supported_device(0x046d, 0xc31c), nullptr);
}

TEST(UsbConnect, BySerialOpensOnlyThatPrinter) {
    emu::PrinterEmulator first, second;
    emu::FakeUsbApi usb;
    usb.addDevice(printerDevice(&first, "SN-A", 5));
    usb.addDevice(printerDevice(&second, "SN-B", 6));
    TestDir logs;
    std::vector<com::UsbDevice> devices;
    ASSERT_EQ(com::list_usb_devices(devices, usb), com::COM_SUCCESS);
    {
        // The block has no explicit disconnect. The checks after it show that destroying the
        // connection gives up control, closes the handle and releases the context.
        std::unique_ptr<com::Com> connection =
            com::create_usb_com(devices[1], logs.path(""), true, usb);
        ASSERT_EQ(connection->connect(kWaitMs, true), com::COM_SUCCESS);
        EXPECT_EQ(usb.openHandles(), 1);
        EXPECT_EQ(usb.claimedInterfaces(), 1);
        EXPECT_TRUE(second.model().inControl);
        EXPECT_FALSE(first.model().inControl);
        // Looking for the serial may involve the other printer's descriptor strings, but no
        // command may reach it.
        EXPECT_TRUE(first.lines().empty());
        // The earlier listing has already let go of its context, so the single reference belongs
        // to the open connection.
        EXPECT_EQ(usb.contextRefs(), 1);
    }
    EXPECT_FALSE(second.model().inControl);
    EXPECT_EQ(usb.openHandles(), 0);
    EXPECT_EQ(usb.contextRefs(), 0);
    expectNoViolations(first);
    expectNoViolations(second);
}

TEST(UsbConnect, AnUnknownOrUnreadableSerialIsNotFound) {
    emu::PrinterEmulator printer;
    emu::FakeUsbApi usb;
    emu::FakeUsbDevice unreadable = printerDevice(&printer, "SN-A", 5);
    // The device does carry SN-A, but since that can't be read, asking for it fails just as asking
    // for SN-Z does, which no device has.
    unreadable.serialUnreadable = true;
    usb.addDevice(unreadable);
    TestDir logs;
    for (const char* serial : {"SN-A", "SN-Z"}) {
        com::ComUsb connection(serial, logs.path(""), false, usb);
        EXPECT_EQ(connection.connect(kWaitMs, true), com::COM_DEVICE_DISCONNECTED);
        EXPECT_TRUE(connection.is_closed());
    }
    // Devices opened during the search to read their serial have to be closed again when none of
    // them matches.
    EXPECT_EQ(usb.openHandles(), 0);
}

TEST(UsbConnect, ByIds) {
    emu::PrinterEmulator printer;
    emu::FakeUsbApi usb;
    usb.addDevice(printerDevice(&printer));
    TestDir logs;
    const uint16_t vid = com::supported_devices[0].vid, pid = com::supported_devices[0].pid;
    std::unique_ptr<com::Com> found = com::create_usb_com_by_id(vid, pid, logs.path(""), true, usb);
    EXPECT_EQ(found->connect(kWaitMs, true), com::COM_SUCCESS);
    // Ids outside the supported table give COM_DEVICE_DISCONNECTED. Ids from the table with no
    // such device on the bus give COM_CONNECT_FAILURE, as the next connection shows.
    com::ComUsb unsupported(0x046d, 0xc31c, logs.path(""), false, usb);
    EXPECT_EQ(unsupported.connect(kWaitMs, true), com::COM_DEVICE_DISCONNECTED);
    com::ComUsb absent(com::supported_devices[1].vid, com::supported_devices[1].pid, logs.path(""),
                       false, usb);
    EXPECT_EQ(absent.connect(kWaitMs, true), com::COM_CONNECT_FAILURE);
    expectNoViolations(printer);
}

TEST(UsbConnect, ConstructorsRefuseMissingIdentities) {
    emu::FakeUsbApi usb;
    TestDir logs;
    // Returns the text of the exception, or an empty string if none was thrown, so a constructor
    // that accepts bad arguments fails the comparison.
    const auto message = [&](const std::function<void()>& make) -> std::string {
        try {
            make();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "";
    };
    EXPECT_EQ(message([&] { com::ComUsb("", logs.path(""), false, usb); }), "not specify serial");
    // One zero among the two ids is enough for a refusal.
    EXPECT_EQ(message([&] { com::ComUsb(0, 1, logs.path(""), false, usb); }),
              "not specify vid or pid");
    // A constructor that throws gets no destructor call, so it must not leave a library context
    // held.
    EXPECT_EQ(usb.contextRefs(), 0);
}

TEST(UsbConnect, AnyAcknowledgedSecondControlLineTakesThePrinterOver) {
    EmulatedPrinter link(Transport::Usb);
    // The same fault that makes a TCP connection fail with COM_EXECUTE_FAILURE is accepted over
    // USB. What counts here is the acknowledgement, as the WrongAck case below shows.
    link.printer.addFault({"M601", emu::ReplyFault::OtherSecond});
    EXPECT_EQ(link.connect(), com::COM_SUCCESS);
    int t[6];
    // A full query after the take-over shows that the unusual second line was consumed and does
    // not disturb the next reply.
    EXPECT_EQ(link.com().get_temp(t[0], t[1], t[2], t[3], t[4], t[5], kWaitMs), com::COM_SUCCESS);
    link.printer.addFault({"M601", emu::ReplyFault::WrongAck});
    EXPECT_EQ(link.connect(), com::COM_EXECUTE_FAILURE);
    // A failed take-over leaves the device open for its owner to close.
    EXPECT_FALSE(link.com().is_closed());
}

TEST(UsbConnect, DisconnectingAPrinterThatIsGoneStillClosesIt) {
    EmulatedPrinter link(Transport::Usb);
    ASSERT_EQ(link.connect(), com::COM_SUCCESS);
    // The release command can no longer be delivered, yet disconnect must still free the interface
    // and the handle and report success.
    link.usb.unplug(0);
    EXPECT_EQ(link.com().disconnect(), com::COM_SUCCESS);
    EXPECT_TRUE(link.com().is_closed());
    EXPECT_EQ(link.usb.openHandles(), 0);
    EXPECT_EQ(link.usb.claimedInterfaces(), 0);
    // On the closed connection a command returns an error code, so callers may keep using the
    // object without checking is_closed first.
    EXPECT_EQ(link.com().turn_fan_on(kWaitMs), com::COM_DEVICE_DISCONNECTED);
}

// One row for the transfer tests: the fault to plant on an endpoint and the code the caller should
// see. An error of 0 stands for a transfer that reports success but moves too few bytes.
struct TransferCase {
    const char* name;
    unsigned char endpoint;
    int error;
    ComError expected;
};

TEST(UsbTransfers, FailedTransfersMapToTheirCodes) {
    // The two directions differ in one place: an overflow while writing has its own code, while
    // reading it is reported as unknown.
    const TransferCase cases[] = {
        {"write_halted", kCommandOut, LIBUSB_ERROR_PIPE, com::COM_ENDPOINT_HALTED},
        {"write_overflow", kCommandOut, LIBUSB_ERROR_OVERFLOW, com::COM_OVERFLOW},
        {"write_timeout", kCommandOut, LIBUSB_ERROR_TIMEOUT, com::COM_TIMEOUT},
        {"write_gone", kCommandOut, LIBUSB_ERROR_NO_DEVICE, com::COM_DEVICE_DISCONNECTED},
        {"write_other", kCommandOut, LIBUSB_ERROR_IO, com::COM_UNKNOWN_ERROR},
        {"read_halted", kCommandIn, LIBUSB_ERROR_PIPE, com::COM_ENDPOINT_HALTED},
        {"read_overflow", kCommandIn, LIBUSB_ERROR_OVERFLOW, com::COM_UNKNOWN_ERROR},
        {"read_timeout", kCommandIn, LIBUSB_ERROR_TIMEOUT, com::COM_TIMEOUT},
        {"read_gone", kCommandIn, LIBUSB_ERROR_NO_DEVICE, com::COM_DEVICE_DISCONNECTED},
        {"read_other", kCommandIn, LIBUSB_ERROR_INTERRUPTED, com::COM_UNKNOWN_ERROR},
    };
    for (const TransferCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new link for each case keeps transfer counts, cleared halts and leftover replies from
        // one case out of the next.
        EmulatedPrinter link(Transport::Usb);
        ASSERT_EQ(link.connect(), com::COM_SUCCESS);
        emu::UsbTransferFault fault;
        fault.endpoint = c.endpoint;
        // Connecting has already used this endpoint, so the fault is counted from the transfers
        // made so far: after 2 of them it hits number 3, the next one.
        fault.nth = link.usb.transfers(c.endpoint) + 1;
        fault.error = c.error;
        link.usb.addTransferFault(fault);
        EXPECT_EQ(link.com().set_platform_temp(40, kShortMs), c.expected);
        // A halted endpoint stays unusable until its halt is cleared. It has to happen once, and
        // on the endpoint that failed.
        if (c.error == LIBUSB_ERROR_PIPE) {
            EXPECT_EQ(link.usb.clearedHalts(), std::vector<unsigned char>{c.endpoint});
        }
        // In the read cases the printer may have carried out the command, and its reply is still
        // to come. The pause lets it arrive, so that the next command can discard it.
        sleepMs(10);
        // The same connection has to recover without a new connect. The target of 60 differs from
        // the 40 sent before, which shows that this second command was carried out.
        EXPECT_EQ(link.com().set_platform_temp(60, kWaitMs), com::COM_SUCCESS);
        EXPECT_EQ(link.printer.model().platformTarget, 60);
    }
}

// The next reply transfer brings the first bytes of the reply, then times out.
void cutNextReply(EmulatedPrinter& link, int bytesBefore) {
    // Models a transfer that times out after part of the data has come. The bytes after the cut
    // are not lost; they are left for a later transfer.
    emu::UsbTransferFault fault;
    fault.endpoint = kCommandIn;
    fault.nth = link.usb.transfers(kCommandIn) + 1;
    fault.error = LIBUSB_ERROR_TIMEOUT;
    fault.bytesBefore = bytesBefore;
    link.usb.addTransferFault(fault);
}

TEST(UsbTransfers, AReplyCutByATimeoutKeepsTheBytesThatCame) {
    EmulatedPrinter link(Transport::Usb);
    ASSERT_EQ(link.connect(), com::COM_SUCCESS);
    // Fixes the temperatures so that the reply has a known length, on which the cut positions
    // below depend.
    link.printer.update([](emu::PrinterModel& m) {
        m.t0 = m.t0Target = 200;
        m.platform = m.platformTarget = 70;
    });
    // The reply is "CMD M105 Received.\r\nT0:200/200 T1:25/0 B:70/70\r\nok\r\n".
    const std::pair<const char*, int> cuts[] = {
        {"after the acknowledgement", 20},
        {"inside the temperature line", 24},
        {"between the carriage return and the line feed", 47},
        {"inside the final line", 49},
    };
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.first);
        cutNextReply(link, cut.second);
        int t[6] = {};
        // The call succeeds in spite of the timeout: it keeps the bytes that came with it and goes
        // on reading for the rest of the reply.
        ASSERT_EQ(link.com().get_temp(t[0], t[1], t[2], t[3], t[4], t[5], 250), com::COM_SUCCESS);
        EXPECT_EQ(std::vector<int>(t, t + 6), (std::vector<int>{200, 200, 25, 0, 70, 70}));
    }

    // A piece without a line end times the read out and is continued by the next read.
    const std::string command = "~M140 S55\r\n";
    // Written directly, because set_platform_temp would read the reply itself and leave nothing
    // for the readline calls.
    int written = 0;
    ASSERT_EQ(link.com().write(reinterpret_cast<const uint8_t*>(command.data()),
                               int(command.size()), written, kWaitMs),
              com::COM_SUCCESS);
    // Six bytes are "CMD M1", a piece with no line end. The first readline times out on it, and
    // the next one has to return the whole line, with this piece in front.
    cutNextReply(link, 6);
    char line[128];
    int length = 0;
    EXPECT_EQ(link.com().readline(line, sizeof line, length, 100), com::COM_TIMEOUT);
    for (const char* expected : {"CMD M140 Received.", "ok"}) {
        ASSERT_EQ(link.com().readline(line, sizeof line, length, kWaitMs), com::COM_SUCCESS);
        EXPECT_STREQ(line, expected);
    }
    EXPECT_EQ(link.printer.model().platformTarget, 55);
}

TEST(UsbTransfers, AnAbsoluteMoveWhoseMoveIsLostStillGoesBackToRelative) {
    EmulatedPrinter link(Transport::Usb);
    ASSERT_EQ(link.connect(), com::COM_SUCCESS);
    // Removes the lines sent while connecting, so that the comparison below sees just those of the
    // move.
    link.printer.clearLog();
    emu::UsbTransferFault fault;
    fault.endpoint = kCommandOut;
    fault.nth = link.usb.transfers(kCommandOut) + 2; // G90 goes through, G1 does not
    fault.error = LIBUSB_ERROR_IO;
    link.usb.addTransferFault(fault);
    // The caller gets the error of the lost move, even though the G91 sent after it went through.
    EXPECT_EQ(link.com().jog_to(true, false, false, false, false, 5, 0, 0, 0, 0, kWaitMs),
              com::COM_UNKNOWN_ERROR);
    // G1 never reached the printer, but G91 follows all the same. Without it the printer would
    // stay in absolute mode and take later relative moves for positions.
    EXPECT_EQ(link.printer.lines(), (std::vector<std::string>{"~G90\r\n", "~G91\r\n"}));
    EXPECT_FALSE(link.printer.model().absolute);
}

TEST(UsbTransfers, TheFileEndpointFailsTheUploadButTheFileIsStillEnded) {
    const TransferCase cases[] = {
        {"halted", kFileOut, LIBUSB_ERROR_PIPE, com::COM_ENDPOINT_HALTED},
        {"timeout", kFileOut, LIBUSB_ERROR_TIMEOUT, com::COM_TIMEOUT},
        {"short", kFileOut, 0, com::COM_OVERFLOW},
    };
    for (const TransferCase& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatedPrinter link(Transport::Usb);
        ASSERT_EQ(link.connect(), com::COM_SUCCESS);
        emu::UsbTransferFault fault;
        fault.endpoint = kFileOut;
        // The first transfer of the file goes through and the second fails, so the printer already
        // holds part of the file when the upload breaks off.
        fault.nth = 2;
        fault.error = c.error;
        // For the row with error 0 the transfer itself reports success, and the missing bytes are
        // the sole sign of trouble; the sender has to compare the counts.
        fault.shortTransfer = c.error == 0;
        link.usb.addTransferFault(fault);
        const std::string path = link.logs.write("job.g", fileBytes(20000));
        EXPECT_EQ(link.com().start_print(path, nullptr, nullptr, kShortMs), c.expected);
        // The file is ended even after a failure, so that the printer leaves its upload state and
        // takes commands again.
        EXPECT_EQ(countLines(link.printer, "~M29\r\n"), 1);
        // No file data may follow the failed transfer: the two counted are the good one and the
        // faulty one.
        EXPECT_EQ(link.usb.transfers(kFileOut), 2);
        EXPECT_TRUE(link.printer.cardPaths().empty());
        // The printer counts the cut file as aborted. That is why it is not on the card although
        // M29 was sent.
        EXPECT_EQ(link.printer.model().abortedUploads, 1);
        // The fault is used up, so the same file goes through on the same connection, with no
        // reconnect in between.
        EXPECT_EQ(link.com().start_print(path, nullptr, nullptr, kWaitMs), com::COM_SUCCESS);
    }
}

TEST(UsbTransfers, AStalledOrVanishingPrinterEndsTheUpload) {
    {
        EmulatedPrinter link(Transport::Usb);
        ASSERT_EQ(link.connect(), com::COM_SUCCESS);
        emu::UploadTrigger stall;
        // The stall comes at 8192 of 40000 bytes, with plenty left to send.
        stall.atBytes = 8192;
        stall.event = emu::UploadEvent::Stall;
        link.printer.setUploadTrigger(stall);
        const std::string path = link.logs.write("job.g", fileBytes(40000));
        EXPECT_EQ(link.com().send_file(path, "0:/user/job.g", nullptr, nullptr, 99, kShortMs),
                  com::COM_TIMEOUT);
        // The stall blocks the file data, while the command that ends the file still gets through
        // on its own endpoint.
        EXPECT_EQ(countLines(link.printer, "~M29\r\n"), 1);
    }
    {
        EmulatedPrinter link(Transport::Usb);
        ASSERT_EQ(link.connect(), com::COM_SUCCESS);
        emu::UploadTrigger drop;
        // No event is set, so the default applies, which here makes the printer disappear from the
        // bus in the middle of the upload.
        drop.atBytes = 8192;
        link.printer.setUploadTrigger(drop);
        const std::string path = link.logs.write("job.g", fileBytes(40000));
        EXPECT_EQ(link.com().send_file(path, "0:/user/job.g", nullptr, nullptr, 99, kWaitMs),
                  com::COM_DEVICE_DISCONNECTED);
        EXPECT_TRUE(link.printer.cardPaths().empty());
    }
}

TEST(RealLibusb, NoPrinterIsListedOrConnected) {
    // Two leftover entries show that the list is emptied even when no printer is found.
    std::vector<com::UsbDevice> devices(2);
    // Without the last argument the call uses the real library. Finding no printer is a success
    // with an empty list, not an error; a supported printer plugged into the machine would fail
    // this test.
    EXPECT_EQ(com::list_usb_devices(devices), com::COM_SUCCESS);
    EXPECT_TRUE(devices.empty());
    TestDir logs;
    const com::SupportedDevice& row = com::supported_devices[0];
    std::unique_ptr<com::Com> byIds =
        com::create_usb_com_by_id(row.vid, row.pid, logs.path(""), true);
    // Gives the same code as the absent printer in the ByIds test, so the fake and the real
    // library agree on it. The unsupported ids below do likewise.
    EXPECT_EQ(byIds->connect(kShortMs, true), com::COM_CONNECT_FAILURE);
    std::unique_ptr<com::Com> unsupported =
        com::create_usb_com_by_id(0x046d, 0xc31c, logs.path(""), true);
    EXPECT_EQ(unsupported->connect(kShortMs, true), com::COM_DEVICE_DISCONNECTED);
    com::UsbDevice record;
    // Only the serial is filled in, since the connection is looked up by it. snprintf keeps within
    // the array and ends the text with a null.
    std::snprintf(record.serial, sizeof record.serial, "%s", "SN-NONE");
    std::unique_ptr<com::Com> bySerial = com::create_usb_com(record, logs.path(""), true);
    EXPECT_EQ(bySerial->connect(kShortMs, true), com::COM_DEVICE_DISCONNECTED);
    EXPECT_TRUE(bySerial->is_closed());
    // As with TCP, disconnecting something that never opened is a success.
    EXPECT_EQ(bySerial->disconnect(), com::COM_SUCCESS);
}

} // namespace
