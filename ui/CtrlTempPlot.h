#pragma once

#include <QColor>
#include <qwt_plot.h>

// Placeholder until the temperature plot lands.
class CtrlTempPlot : public QwtPlot {
    Q_OBJECT

public:
    CtrlTempPlot(const QColor& right, const QColor& left, const QColor& platform,
                 QWidget* parent = nullptr);
    ~CtrlTempPlot() override;

    // Samples once a second while running; stopping empties the plot.
    void setRunning(bool running);
};
