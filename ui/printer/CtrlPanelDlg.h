#pragma once

#include <QColor>
#include <QDialog>
#include <future>
#include <mutex>

class ComCmd;
class CtrlExtruderWgt;
class CtrlTempPlot;
class ImgPushBtn;
class QAction;
class QColorDialog;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QSlider;
class QTabWidget;
class TaskBase;

// The window in which the user drives the connected printer by hand: jogging (stepwise, or
// continuously while a jog button is held), homing, centring, zeroing, fan, motors, LED
// colour, extruder choice and filament feed, temperatures. Every control queues printer
// commands through ComMgr at the user's priority; the printer's state is read from the
// ComDatMgr cache. Built once with the main window; closing only hides it.
//
// A continuous jog always ends with exactly one stop: on the button's release, or, when the
// release cannot come or comes too late, when the panel hides, loses activation, is blocked
// by a modal window or a popup opens, when a print upload starts (the stop is queued ahead of
// the upload) and when a disconnection is asked for (the stop is waited for, briefly, before
// the connection closes).
class CtrlPanelDlg : public QDialog {
    Q_OBJECT

public:
    CtrlPanelDlg();
    // Destroy it only while no job runs: the print check runs on the job thread.
    ~CtrlPanelDlg() override;

    // How long a disconnection waits for a queued stop to reach the printer.
    static constexpr int kStopWaitMs = 1000;

public slots:
    // Makes sure a printer is connected; refuses with a message while it is not ready;
    // otherwise switches it to relative coordinates (and to the chosen extruder on a printer
    // with two) and shows the panel without modality.
    void show();
    void onComInfoUpdated();
    void onComPosUpdated();
    void onComStatusUpdated();
    void onConnectChanged(bool connected);
    void onClickJog();
    void onEnableMotor();
    void onExtruderChanged(int index);
    void onHoming();
    void onJogTo();
    void onMakeZero();
    void onPressJog();
    void onSetLedColor(QColor colour);
    // A jog button's release or the Stop button.
    void onStopJog();
    void onSpeedChanged();
    void onTaskStarted(TaskBase* task);
    void onTurnFan();

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    static void addCmd(ComCmd* command);
    // Index of the jog button, -1 for any other object.
    int jogIndex(const QObject* object) const;
    bool continuousMode() const;
    float xyFeed() const;
    float zFeed() const;
    // Stops the held continuous jog, if any, and returns whether there was one. Any thread.
    bool stopHeldJog();
    // Queues the stop and the position query; stopMutex_ held.
    void queueStopLocked();
    // Forgets the presses of the jog buttons after a forced stop, so that a late release
    // sends nothing more. User interface thread.
    void dropJogPresses();
    // Stops a held jog and waits (bounded) until the last stop has reached the printer.
    void onDisconnecting();

    QMenuBar* menuBar_;
    QAction* homeAllAct_;
    QAction* homeXAct_;
    QAction* homeYAct_;
    QAction* homeZAct_;
    ImgPushBtn* jogBtns_[6];
    QPushButton* stopBtn_;
    QComboBox* jogModeCombo_;
    QLineEdit* posEdits_[3];
    QPushButton* centerBtns_[3];
    QPushButton* makeZeroBtn_;
    QSlider* xySpeedSlider_;
    QLineEdit* xySpeedEdit_;
    QSlider* zSpeedSlider_;
    QLineEdit* zSpeedEdit_;
    QLabel* switchLabels_[3];
    QPushButton* fanOnBtn_;
    QPushButton* fanOffBtn_;
    QPushButton* motorOnBtn_;
    QPushButton* motorOffBtn_;
    QPushButton* ledBtn_;
    QColorDialog* colorDlg_;
    QGroupBox* extruderGroup_;
    QTabWidget* extruderTabs_;
    CtrlTempPlot* tempPlot_;

    // The jog queued by a press in continuous mode and not stopped yet (index of its
    // button, -1 for none), and the last stop queued. Guarded by stopMutex_, which is held
    // across the queuing, so that a press and a stop from another thread reach the queue in
    // the order of their effect.
    std::mutex stopMutex_;
    int heldJog_ = -1;
    std::shared_future<void> lastStop_; // ready once that stop has run or is dropped
    bool filtering_ = false;            // user interface thread only
};
