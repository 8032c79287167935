#pragma once

#include <QColor>
#include <QWidget>

class ElideLabel;
class IntValidator;
class QLineEdit;
class QPushButton;

// One heater's row of the temperature controls: the target (editable, sent with Apply) and
// the current temperature, each beside a swatch of the heater's colour. Heaters are numbered
// as in ComSetTemp: 0 right extruder, 1 left extruder, 2 platform. The row follows the
// printer cache; heater 0 is relabelled and heater 1 hidden on a one-extruder printer.
class CtrlTempWgt : public QWidget {
    Q_OBJECT

public:
    CtrlTempWgt(int heater, const QColor& colour, QWidget* parent = nullptr);
    ~CtrlTempWgt() override;

public slots:
    // Follows the cached tool count (heaters 0 and 1).
    void onComInfoUpdated();
    // Shows the cached current temperature.
    void onComTempUpdated();
    // Shows the cached target, on connecting and on disconnecting alike.
    void onConnectChanged(bool connected);
    // Queues the field's value (0 when empty, bounded by the heater's range) as the heater's
    // new target.
    void onSetTemp();

private:
    int heater_;
    QColor colour_;
    QWidget* targetSwatch_;
    ElideLabel* targetLabel_;
    QLineEdit* targetEdit_;
    QPushButton* applyBtn_;
    QWidget* currentSwatch_;
    ElideLabel* currentLabel_;
    QLineEdit* currentEdit_;
    IntValidator* validator_;
};
