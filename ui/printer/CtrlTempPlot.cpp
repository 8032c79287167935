/*
 * Plots the cached printer temperatures as a scrolling chart over a banded background. setRunning
 * starts or stops a timer; each tick appends one value from ComDatMgr to six parallel series,
 * drops the oldest once the history is full and calls replot, which hands the series to the curves
 * before Qwt draws. The series and x_ must have equal lengths whenever replot runs. The curves are
 * owned by this object's members, so a detached one survives and can be attached again.
 */
#include "ui/printer/CtrlTempPlot.h"

#include "appcore/ComDatMgr.h"
#include "appcore/MessageCatalog.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QTimerEvent>
#include <qwt_plot_curve.h>
#include <qwt_plot_layout.h>
#include <qwt_scale_map.h>

namespace {

constexpr int kCurveAlpha = 72;
constexpr int kTargetAlpha = 192;
constexpr int kLeftCurves[] = {1, 4}; // t1 and t1Target

QColor withAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

} // namespace

// The integer division counts the bands, so the range must span at least one step: 0 to 300 by 50
// gives 6 bands and a factor of 100 + 50 / 6 = 108.
_CtrlTempBack::_CtrlTempBack(int minimum, int maximum, int step, int historyLength)
    : minimum_(minimum), maximum_(maximum), step_(step), historyLength_(historyLength),
      darkFactor_(100 + 50 / ((maximum - minimum) / step)) {}

void _CtrlTempBack::draw(QPainter* painter, const QwtScaleMap& xMap, const QwtScaleMap& yMap,
                         const QRectF& canvasRect) const {
    QPen pen(Qt::white);
    pen.setStyle(Qt::DashLine);
    QColor band(Qt::lightGray);

    const double x0 = xMap.transform(0);
    const double yMin = yMap.transform(minimum_);
    const double yMax = yMap.transform(maximum_);

    painter->save();
    painter->setPen(pen);
    // From 300 down to 0 by 50 this makes seven passes for six bands on the scale. The last one is
    // there for the line at the minimum, and the 0.1 margin keeps rounding from skipping it.
    for (double v = maximum_; v > minimum_ - 0.1; v -= step_) {
        const QRectF rect(QPointF(canvasRect.left(), yMap.transform(v)),
                          QPointF(canvasRect.right(), yMap.transform(v - step_)));
        painter->fillRect(rect.normalized(), band);
        painter->drawLine(QLineF(rect.left(), rect.top(), rect.right(), rect.top()));
        band = band.darker(darkFactor_);
    }
    // With 180 samples a line falls at every 18th, from 0 to 180. A history under 10 would give a
    // spacing of 0 and an endless loop, hence the check.
    const int every = historyLength_ / 10;
    for (int t = 0; every > 0 && t < historyLength_ + 0.1; t += every) {
        const int x = qRound(xMap.transform(t));
        painter->drawLine(x, qRound(yMin), x, qRound(yMax));
    }

    QFont font = painter->font();
    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(QPoint(qRound(x0 + 2), qRound(yMax + 14)), MessageCatalog::text(0));
    painter->restore();
}

CtrlTempPlot::CtrlTempPlot(const QColor& right, const QColor& left, const QColor& platform,
                           QWidget* parent)
    : QwtPlot(parent), back_(new _CtrlTempBack(kMinTemp, kMaxTemp, kStepTemp, kHistory)) {
    const QColor colours[kSeries] = {right, left, platform, right, left, platform};
    for (int i = 0; i < kSeries; ++i) {
        const bool target = i >= 3;
        auto* curve = new QwtPlotCurve;
        curve->setRenderHint(QwtPlotItem::RenderAntialiased, true);
        curve->setPen(QPen(withAlpha(colours[i], target ? kTargetAlpha : kCurveAlpha), 0));
        curve->setBrush(target ? QBrush(QColor(0, 0, 0, 0))
                               : QBrush(withAlpha(colours[i], kCurveAlpha)));
        curve->setBaseline(0);
        // A fixed drawing order, however often the left extruder's curves come and go.
        curve->setZ(curve->z() + i);
        curve->attach(this);
        // These members are destroyed before the QwtPlot base, so the base finds no curve left to
        // delete a second time.
        curves_[size_t(i)].reset(curve);
    }

    setFixedSize(470, 165);
    canvas()->setStyleSheet("border: none;");
    plotLayout()->setAlignCanvasToScales(true);
    setAxisScale(QwtPlot::yLeft, kMinTemp, kMaxTemp, kStepTemp);
    QFont axisFont = this->axisFont(QwtPlot::yLeft);
    axisFont.setPixelSize(12);
    setAxisFont(QwtPlot::yLeft, axisFont);
    setAxisScale(QwtPlot::xBottom, 0, kHistory);
    enableAxis(QwtPlot::xBottom, false);
    back_->attach(this);
}

// The items detach themselves from the plot as they are destroyed.
CtrlTempPlot::~CtrlTempPlot() = default;

void CtrlTempPlot::setRunning(bool running) {
    if (timerId_ != 0) {
        killTimer(timerId_);
        timerId_ = 0;
    }
    if (running) {
        // Samples taken before a restart are kept; only stopping clears them.
        const bool twoExtruders = ComDatMgr::instance()->info.toolCount == 2;
        for (int i : kLeftCurves) {
            if (twoExtruders)
                curves_[size_t(i)]->attach(this);
            else
                curves_[size_t(i)]->detach();
        }
        timerId_ = startTimer(kPeriodMs);
        return;
    }
    x_.clear();
    for (QVector<double>& s : series_)
        s.clear();
    replot();
}

void CtrlTempPlot::replot() {
    for (int i = 0; i < kSeries; ++i)
        curves_[size_t(i)]->setSamples(x_, series_[size_t(i)]);
    // Qualified, since a plain call would recurse into this override.
    QwtPlot::replot();
}

void CtrlTempPlot::timerEvent(QTimerEvent* event) {
    if (timerId_ == 0 || event->timerId() != timerId_) {
        QwtPlot::timerEvent(event);
        return;
    }
    const ComTemp& t = ComDatMgr::instance()->temp;
    const int values[kSeries] = {t.t0, t.t1, t.platform, t.t0Target, t.t1Target, t.platformTarget};
    for (int i = 0; i < kSeries; ++i)
        series_[size_t(i)].append(values[i]);
    // x_ grows as 0, 1, 2 up to 179 and then stays fixed. From the 181st sample on, each series
    // briefly holds 181 values and loses its first, so the curves shift left by one position.
    if (x_.size() < kHistory) {
        x_.append(x_.size());
    } else {
        for (QVector<double>& s : series_)
            s.removeFirst();
    }
    replot();
}
