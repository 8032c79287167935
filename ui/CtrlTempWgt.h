/*
 * Declares a plain widget whose slots can already be connected; it has no fields, so nothing
 * passed in is kept.
 */
#pragma once

#include <QColor>
#include <QWidget>

// Placeholder until the temperature row lands.
class CtrlTempWgt : public QWidget {
    Q_OBJECT

public:
    CtrlTempWgt(int heater, const QColor& colour, QWidget* parent = nullptr);
    ~CtrlTempWgt() override;

public slots:
    void onComInfoUpdated();
    void onComTempUpdated();
    void onConnectChanged(bool connected);
    void onSetTemp();
};
