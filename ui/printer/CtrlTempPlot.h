#pragma once

#include <QColor>
#include <QVector>
#include <array>
#include <memory>
#include <qwt_plot.h>
#include <qwt_plot_item.h>

class QwtPlotCurve;

// The plot's background: gray bands between the scale steps, darkening downwards, dashed
// white lines at every step and at every tenth of the history, and the degree Celsius sign
// in the top left corner.
class _CtrlTempBack : public QwtPlotItem {
public:
    // The temperature scale (°C) and the history length (samples) spanned by the x axis.
    _CtrlTempBack(int minimum, int maximum, int step, int historyLength);

    void draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
              const QRectF& canvasRect) const override;

private:
    int minimum_;
    int maximum_;
    int step_;
    int historyLength_;
    int darkFactor_; // per band, as for QColor::darker
};

// The last three minutes of the six temperatures of the printer cache (current and target of
// both extruders and the platform), one sample a second while running. The left extruder's
// curves are drawn only for two-extruder printers.
class CtrlTempPlot : public QwtPlot {
    Q_OBJECT

public:
    CtrlTempPlot(const QColor& right, const QColor& left, const QColor& platform,
                 QWidget* parent = nullptr);
    ~CtrlTempPlot() override;

    // Starts sampling once a second (restarting replaces the running timer) and shows the left
    // extruder's curves when the cached tool count is 2; stopping empties the plot at once.
    void setRunning(bool running);
    // Hands the series to the curves, then redraws.
    void replot() override;

protected:
    // Takes one sample on the plot's own timer: appends the cached values, keeping the last
    // kHistory of each.
    void timerEvent(QTimerEvent* event) override;

private:
    static constexpr int kMinTemp = 0;
    static constexpr int kMaxTemp = 300;
    static constexpr int kStepTemp = 50;
    static constexpr int kHistory = 180;
    static constexpr int kPeriodMs = 1000;
    // Curves and series in the order t0, t1, platform, t0Target, t1Target, platformTarget.
    static constexpr int kSeries = 6;

    int timerId_ = 0;
    // Owned here rather than by the plot, which forgets detached items.
    std::array<std::unique_ptr<QwtPlotCurve>, kSeries> curves_;
    QVector<double> x_;
    std::array<QVector<double>, kSeries> series_;
    std::unique_ptr<_CtrlTempBack> back_;
};
