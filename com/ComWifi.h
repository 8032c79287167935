#pragma once

#include "com/Com.h"
#include "com/TcpSocket.h"

#include <memory>

namespace com {

// The connection over one TCP connection to the printer's network interface.
class ComWifi : public Com {
public:
    // Throws the log's failure; the address is not checked until connect.
    ComWifi(const std::string& address, uint16_t port, const std::string& logFolder,
            bool logEnabled);
    ~ComWifi() override;

    ComError connect(int timeoutMs, bool takeControl) override;
    ComError disconnect() override;
    bool is_closed() const override { return !socket_.is_open(); }
    ComError write(const uint8_t* data, int length, int& written, int timeoutMs) override;
    ComError read(uint8_t* data, int length, int& received, int timeoutMs) override;
    ComError clear_buffer(int timeoutMs) override;

    // How long one send of the upload may wait for the network (5 s); tests shorten it.
    void set_upload_send_wait(int ms) { uploadSendWaitMs_ = ms; }

protected:
    bool peer_closed() const override { return peerClosed_; }
    ComError receive(uint8_t* data, int length, int& received, int timeoutMs) override;
    ComError send_file_data(const uint8_t* data, int length, int64_t sentBefore,
                            int timeoutMs) override;
    ComError end_file(ComError dataResult, bool allSent, int timeoutMs) override;

private:
    ComError take_control();
    // Reads the three replies of a control exchange, each within the control wait: the
    // acknowledgement, second, "ok". Another line is COM_EXECUTE_FAILURE, and unlike the
    // commands' replies, no input is discarded.
    ComError read_control_replies(const std::string& ack, const char* second);
    // Sends all bytes, each send after a wait of at most waitMs; failures logged with prefix.
    ComError send_all(const uint8_t* data, int length, int& sent, int waitMs, const char* prefix,
                      int64_t sentBefore);
    // One transfer of what has come within timeoutMs; failures logged with prefix unless
    // it is null.
    ComError take_input(uint8_t* data, int length, int& received, int timeoutMs,
                        const char* prefix);
    // Waits for data to read; failures logged with prefix and the select text.
    ComError wait_for_input(int timeoutMs, const char* prefix, const char* selectFailure);

    std::string address_;
    uint16_t port_;
    TcpSocket socket_;
    int uploadSendWaitMs_ = 5000;
    bool peerClosed_ = false;
};

// The connection to the printer at address and port; null when memory runs out.
std::unique_ptr<Com> create_wifi_com(const std::string& address, uint16_t port,
                                     const std::string& logFolder, bool logEnabled);

} // namespace com
