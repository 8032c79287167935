#pragma once

#include <QProgressBar>

// A flat progress bar with a green chunk and the value centred.
class ProgressBar : public QProgressBar {
public:
    ProgressBar();
};
