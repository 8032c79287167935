#pragma once

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;

// Pushes filament through (Forward) or pulls it back (Reverse) on the printer's active
// extruder for a chosen time at a chosen motor speed, or stops the feed. Commands go to the
// printer through ComMgr at the user's priority.
class CtrlExtruderWgt : public QWidget {
    Q_OBJECT

public:
    // Millimetres of filament per motor revolution: turns rpm into a feed in mm/min.
    static constexpr double kMmPerRevolution = 34.55749;

    explicit CtrlExtruderWgt(QWidget* parent = nullptr);
    ~CtrlExtruderWgt() override;

public slots:
    // Queues the move (or the stop) of the button that sent the click.
    void onRoll();

private:
    QDoubleSpinBox* speedSpin_;
    QComboBox* durationCombo_;
    QPushButton* forwardBtn_;
    QPushButton* reverseBtn_;
    QPushButton* stopBtn_;
};
