/*
 * Joins five number fields into one address editor. What the user types lives in the fields, not
 * in this line's own text, and the getters put it together on each call. The fields do not know
 * each other: the constructor wires the signals of each to the slots of the others.
 */
#include "ui/kit/Ip4Edit.h"

#include "ui/kit/Ip4PartEdit.h"

#include <QBoxLayout>
#include <QLabel>

Ip4Edit::Ip4Edit(const QString& ip, const QString& port) {
    // The fields must exist before setIp() writes to them; the layout below then makes them
    // children of this widget.
    for (auto& part : parts_)
        part = new _Ip4PartEdit(255);
    port_ = new _Ip4PartEdit(65535);

    setIp(ip);
    port_->setTextChecked(port);

    setStyleSheet("QLabel{background-color:rgba(255,255,255,0)}");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            layout->addWidget(new QLabel("."));
        layout->addWidget(parts_[i]);
    }
    layout->addWidget(new QLabel(":"));
    layout->addWidget(port_);
    // Keys meant for the editor reach the fields, never the line beneath them.
    setFocusProxy(parts_[0]);

    // With the port as fifth entry one loop wires everything: Home leads to the first field, End
    // to the port, and arrows, a dot or a full field to the neighbour.
    _Ip4PartEdit* const row[5] = {parts_[0], parts_[1], parts_[2], parts_[3], port_};
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            connect(row[i], &_Ip4PartEdit::curToHome, row[0], &_Ip4PartEdit::curInHead);
            connect(row[i], &_Ip4PartEdit::curToPre, row[i - 1], &_Ip4PartEdit::curInLast);
        }
        if (i < 4) {
            connect(row[i], &_Ip4PartEdit::curToEnd, port_, &_Ip4PartEdit::curInLast);
            connect(row[i], &_Ip4PartEdit::curToNext, row[i + 1], &_Ip4PartEdit::curInHead);
            connect(row[i], &_Ip4PartEdit::textFinished, row[i + 1], &_Ip4PartEdit::select);
        }
    }
}

QString Ip4Edit::ip() const {
    return QString("%1.%2.%3.%4")
        .arg(parts_[0]->text(), parts_[1]->text(), parts_[2]->text(), parts_[3]->text());
}

QString Ip4Edit::port() const {
    return port_->text();
}

QString Ip4Edit::ipPort() const {
    return QString("%1.%2.%3.%4:%5")
        .arg(parts_[0]->text(), parts_[1]->text(), parts_[2]->text(), parts_[3]->text(),
             port_->text());
}

void Ip4Edit::setIp(const QString& ip) {
    const QStringList pieces = ip.split('.');
    if (pieces.size() != 4)
        return;
    for (int i = 0; i < 4; ++i)
        parts_[i]->setTextChecked(pieces[i]);
}

void Ip4Edit::setIpPort(const QString& ipPort) {
    const QStringList pieces = ipPort.split('.');
    if (pieces.size() != 4)
        return;
    const QStringList last = pieces[3].split(':');
    if (last.size() != 2)
        return;
    for (int i = 0; i < 3; ++i)
        parts_[i]->setTextChecked(pieces[i]);
    parts_[3]->setTextChecked(last[0]);
    port_->setTextChecked(last[1]);
}

void Ip4Edit::setPort(const QString& port) {
    port_->setTextChecked(port);
}
