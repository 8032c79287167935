#pragma once

#include "ui/overlay/OverlayDlg.h"

class ImgPushBtn;
class QLabel;

// The print status panel at the bottom right of the overlay: the printer's state, the
// temperatures of its extruders and platform and, while it prints, the progress with Pause,
// Continue and Abort. Shows what the printer data cache last received and queues the three
// print commands; hidden until the machine-status button shows it.
class MStatusDlg : public OverlayDlg {
    Q_OBJECT

public:
    MStatusDlg();
    ~MStatusDlg() override;

    QLabel* stateLabel() const { return stateValue_; }
    QLabel* rightCaptionLabel() const { return rightCaption_; }
    QLabel* rightLabel() const { return rightValue_; }
    QLabel* leftCaptionLabel() const { return leftCaption_; }
    QLabel* leftLabel() const { return leftValue_; }
    QLabel* platformLabel() const { return platformValue_; }
    QLabel* progressCaptionLabel() const { return progressCaption_; }
    QLabel* progressLabel() const { return progressValue_; }
    QLabel* controlsCaptionLabel() const { return controlsCaption_; }
    ImgPushBtn* pauseButton() const { return pauseBtn_; }
    ImgPushBtn* continueButton() const { return continueBtn_; }
    ImgPushBtn* abortButton() const { return abortBtn_; }

public slots:
    // Queues the command of the button that sent the click; Abort asks first.
    void onCtrlPrint();
    // Two extruders get a row each, one extruder a single "Extruder" row.
    void onInfoUpdated();
    void onPrintInfoUpdated();
    // The state text, and the progress and controls rows with the buttons the state allows.
    void onStatusUpdated();
    void onTempUpdated();

private:
    QLabel* stateValue_;
    QLabel* rightCaption_;
    QLabel* rightValue_;
    QLabel* leftCaption_;
    QLabel* leftValue_;
    QLabel* platformValue_;
    QLabel* progressCaption_;
    QLabel* progressValue_;
    QLabel* controlsCaption_;
    ImgPushBtn* pauseBtn_;
    ImgPushBtn* continueBtn_;
    ImgPushBtn* abortBtn_;
};
