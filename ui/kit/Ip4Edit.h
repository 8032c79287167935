#pragma once

#include <QLineEdit>

class _Ip4PartEdit;

// An editor of an IPv4 address and a port: four number fields, dots and a colon inside one
// framed line. The cursor runs across the fields with the arrow, Home and End keys, and a
// field that is full or ended with a dot hands the input to the next one.
class Ip4Edit : public QLineEdit {
    Q_OBJECT
public:
    // Starts with the address ip and the port port, each taken only when acceptable.
    Ip4Edit(const QString& ip, const QString& port);

    // "a.b.c.d" from the four address fields.
    QString ip() const;
    QString port() const;
    // "a.b.c.d:port".
    QString ipPort() const;

    // Takes an address of exactly four dot-separated pieces; a field whose piece is not an
    // acceptable number keeps its text. Any other shape changes nothing.
    void setIp(const QString& ip);
    // Takes "a.b.c.d:port" as setIp does, each piece only when acceptable; any other shape
    // changes nothing.
    void setIpPort(const QString& ipPort);
    // Takes the port when acceptable.
    void setPort(const QString& port);

private:
    _Ip4PartEdit* parts_[4];
    _Ip4PartEdit* port_;
};
