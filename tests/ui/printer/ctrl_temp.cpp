// The temperature rows and the temperature plot: what the rows show and send (judged by the
// emulated printer's wire log), the plot's sampling (driven by its own timer's events) and
// its picture (judged by the pixels of a grab).

#include "PrinterTestUtil.h"
#include "QtPrinters.h"
#include "WaitLimits.h"

#include "appcore/ComDatMgr.h"
#include "appcore/ComMgr.h"
#include "appcore/MessageCatalog.h"
#include "ui/printer/CtrlTempPlot.h"
#include "ui/printer/CtrlTempWgt.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <qwt_plot_curve.h>
#include <qwt_scale_map.h>

namespace {

const QColor kRight(Qt::red);
const QColor kLeft(0, 240, 0);
const QColor kPlatform(Qt::blue);

// Keeps the cache's records as the test found them: the tests set them directly or through
// printers of other shapes.
class CacheKeeper : public ::testing::Test {
protected:
    void SetUp() override {
        info_ = ComDatMgr::instance()->info;
        temp_ = ComDatMgr::instance()->temp;
    }
    void TearDown() override {
        ComDatMgr::instance()->info = info_;
        ComDatMgr::instance()->temp = temp_;
    }

private:
    ComInfo info_;
    ComTemp temp_;
};

// The three rows in a panel, as the control panel holds them.
struct Rows {
    Rows() {
        auto* layout = new QVBoxLayout(&panel);
        for (int heater = 0; heater < 3; ++heater) {
            static const QColor colours[3] = {kRight, kLeft, kPlatform};
            row[heater] = new CtrlTempWgt(heater, colours[heater]);
            layout->addWidget(row[heater]);
        }
    }
    QLineEdit* target(int heater) const { return edits(heater).at(0); }
    QLineEdit* current(int heater) const { return edits(heater).at(1); }
    QList<QLineEdit*> edits(int heater) const { return row[heater]->findChildren<QLineEdit*>(); }
    QStringList labels(int heater) const {
        QStringList texts;
        for (QLabel* label : row[heater]->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }
    QPushButton* apply(int heater) const { return row[heater]->findChild<QPushButton*>(); }

    QWidget panel;
    CtrlTempWgt* row[3] = {};
};

void connectPrinter(EmulatedPrinter& emulated) {
    ComMgr* mgr = ComMgr::instance();
    QSignalSpy done(mgr, &ComMgr::connectDone);
    mgr->connectWifi(QStringLiteral("127.0.0.1"), emulated.server.port());
    ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }));
    ASSERT_TRUE(mgr->isConnected());
}

// Waits for a connection change and lets the rows, whose news are queued, see it too.
bool waitForRows(const QSignalSpy& changed) {
    if (!waitUntil([&] { return changed.count() > 0; }))
        return false;
    QCoreApplication::processEvents();
    return true;
}

using CtrlTempWgtTest = CacheKeeper;

TEST_F(CtrlTempWgtTest, RowsFollowThePrinterAndItsToolCount) {
    const QStringList rightLabels = {MessageCatalog::text(206), MessageCatalog::text(205)};
    const QStringList singleLabels = {MessageCatalog::text(204), MessageCatalog::text(203)};
    Rows rows;
    EXPECT_EQ(rows.labels(0), rightLabels);
    EXPECT_EQ(rows.labels(1), QStringList({MessageCatalog::text(208), MessageCatalog::text(207)}));
    EXPECT_EQ(rows.labels(2), QStringList({MessageCatalog::text(210), MessageCatalog::text(209)}));

    // One printer after another, as the user may connect them: the rows follow each.
    const struct {
        int toolCount;
        int targets[3];
        bool leftShown;
        QStringList rightRow;
    } cases[] = {
        {1, {180, 0, 60}, false, singleLabels},
        {2, {210, 190, 70}, true, rightLabels},
        {1, {0, 0, 0}, false, singleLabels},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toolCount);
        EmulatedPrinter emulated(false);
        emulated.printer.update([&](emu::PrinterModel& m) {
            m.toolCount = c.toolCount;
            m.t0Target = c.targets[0];
            m.t1Target = c.targets[1];
            m.platformTarget = c.targets[2];
        });
        QSignalSpy changed(ComMgr::instance(), &ComMgr::connectChanged);
        connectPrinter(emulated);
        // The targets the printer reported in the handshake arrive with the connection.
        ASSERT_TRUE(waitForRows(changed));
        for (int heater = 0; heater < 3; ++heater)
            EXPECT_EQ(rows.target(heater)->text(), QString::number(c.targets[heater])) << heater;
        EXPECT_EQ(rows.labels(0), c.rightRow);
        EXPECT_EQ(rows.row[1]->isVisibleTo(&rows.panel), c.leftShown);
        EXPECT_TRUE(rows.row[0]->isVisibleTo(&rows.panel));
        EXPECT_TRUE(rows.row[2]->isVisibleTo(&rows.panel));

        // The current fields follow every temperature record, heating or not.
        QSignalSpy temps(ComDatMgr::instance(), &ComDatMgr::tempUpdated);
        ASSERT_TRUE(waitUntil([&] { return temps.count() >= 2; }));
        const ComTemp& t = ComDatMgr::instance()->temp;
        EXPECT_EQ(rows.current(0)->text(), QString::number(t.t0));
        EXPECT_EQ(rows.current(1)->text(), QString::number(t.t1));
        EXPECT_EQ(rows.current(2)->text(), QString::number(t.platform));
        EXPECT_FALSE(rows.current(0)->isEnabled());

        // An edit never applied gives way to the last target known when the printer leaves.
        rows.target(0)->setText("77");
        changed.clear();
        ComMgr::instance()->disconnect();
        ASSERT_TRUE(waitForRows(changed));
        EXPECT_EQ(rows.target(0)->text(), QString::number(c.targets[0]));
    }
}

TEST_F(CtrlTempWgtTest, SwatchesCarryTheHeatersColour) {
    CtrlTempWgt row(1, kLeft);
    QList<QWidget*> swatches;
    for (QWidget* w : row.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->metaObject() == &QWidget::staticMetaObject)
            swatches << w;
    ASSERT_EQ(swatches.size(), 2);
    EXPECT_EQ(swatches[0]->styleSheet(),
              "border-style:solid;border-width:1px;border-color:rgb(0,240,0)");
    EXPECT_EQ(swatches[1]->styleSheet(), "background-color:rgba(0,240,0,50%)");
    for (QWidget* w : swatches)
        EXPECT_EQ(w->size(), QSize(10, 10));
    // The target swatch shows the colour as its border, the current one as a half-clear fill
    // over the row's background.
    row.resize(row.sizeHint());
    const QImage image = row.grab().toImage();
    const QPoint target = swatches[0]->geometry().topLeft();
    EXPECT_EQ(image.pixelColor(target + QPoint(0, 5)).name(), kLeft.name());
    EXPECT_EQ(image.pixelColor(target + QPoint(5, 5)).name(),
              row.palette().color(QPalette::Window).name());
    const QColor fill = image.pixelColor(swatches[1]->geometry().center());
    EXPECT_GT(fill.green(), fill.red() + 60);
    EXPECT_GT(fill.red(), 40);
}

TEST_F(CtrlTempWgtTest, ApplySendsWhatTheFieldHoldsWithinTheHeatersRange) {
    const struct {
        int heater;
        const char* typed;
        const char* held; // what the validator let through
        const char* wire;
        bool written = false; // by the program (a target the printer reported), not typed
    } cases[] = {
        {0, "200", "200", "~M104 S200 T0"}, {0, "301", "30", "~M104 S30 T0"},
        {0, "999", "99", "~M104 S99 T0"},   {1, "300", "300", "~M104 S300 T1"},
        {2, "110", "110", "~M140 S110"},    {2, "150", "150", "~M140 S150"},
        {2, "151", "15", "~M140 S15"},      {2, "", "", "~M140 S0"},
        {2, "-5", "5", "~M140 S5"},         {2, "160", "160", "~M140 S150", true},
    };

    EmulatedPrinter emulated;
    Rows rows;
    waitUntil([] { return false; }, 50); // lets the connection's news reach the new rows
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " on heater " + std::to_string(c.heater));
        QLineEdit* field = rows.target(c.heater);
        field->clear();
        if (c.written)
            field->setText(c.typed);
        else
            QTest::keyClicks(field, c.typed);
        EXPECT_EQ(field->text(), c.held);
        emulated.clearWire();
        rows.apply(c.heater)->click(); // without confirming the edit
        ASSERT_TRUE(emulated.waitSent(1));
        EXPECT_EQ(emulated.sent(), std::vector<std::string>{c.wire});
    }
}

// Plot tests use the cache alone; no printer is connected.
class CtrlTempPlotTest : public CacheKeeper {
protected:
    void SetUp() override {
        CacheKeeper::SetUp();
        plot = std::make_unique<CtrlTempPlot>(kRight, kLeft, kPlatform);
    }
    void TearDown() override {
        plot.reset();
        CacheKeeper::TearDown();
    }

    // The plot's running timers.
    QList<QAbstractEventDispatcher::TimerInfo> timers() const {
        return QAbstractEventDispatcher::instance()->registeredTimers(plot.get());
    }
    // Takes samples as the plot's timer does, once a second.
    void tick(int times = 1) {
        const auto running = timers();
        ASSERT_EQ(running.size(), 1);
        EXPECT_EQ(running[0].interval, 1000);
        for (int i = 0; i < times; ++i) {
            QTimerEvent event(running[0].timerId);
            QCoreApplication::sendEvent(plot.get(), &event);
        }
    }
    void setTemps(int t0, int t1, int platform, int t0Target, int t1Target, int platformTarget) {
        ComTemp& t = ComDatMgr::instance()->temp;
        t.t0 = t0;
        t.t1 = t1;
        t.platform = platform;
        t.t0Target = t0Target;
        t.t1Target = t1Target;
        t.platformTarget = platformTarget;
    }
    void start(int toolCount) {
        ComDatMgr::instance()->info.toolCount = toolCount;
        plot->setRunning(true);
    }
    // The attached curve drawn in colour with alpha, or null.
    QwtPlotCurve* curve(const QColor& colour, int alpha) const {
        QColor pen = colour;
        pen.setAlpha(alpha);
        for (QwtPlotItem* item : plot->itemList(QwtPlotItem::Rtti_PlotCurve)) {
            auto* c = static_cast<QwtPlotCurve*>(item);
            if (c->pen().color() == pen)
                return c;
        }
        return nullptr;
    }
    // The six curves in the order t0, t1, platform and their targets; null where detached.
    std::vector<QwtPlotCurve*> curves() const {
        return {curve(kRight, 72),  curve(kLeft, 72),  curve(kPlatform, 72),
                curve(kRight, 192), curve(kLeft, 192), curve(kPlatform, 192)};
    }

    std::unique_ptr<CtrlTempPlot> plot;
};

TEST_F(CtrlTempPlotTest, KeepsTheLastHistoryAndEmptiesAtOnceWhenStopped) {
    start(2);
    // A timer that is not the plot's takes no sample.
    QTimerEvent foreign(timers().at(0).timerId + 1);
    QCoreApplication::sendEvent(plot.get(), &foreign);
    for (QwtPlotCurve* c : curves()) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->dataSize(), 0u);
    }

    const int ticks = 185;
    for (int i = 0; i < ticks; ++i) {
        setTemps(i, 1000 + i, 2000 + i, 3000 + i, 4000 + i, 5000 + i);
        tick();
    }
    const std::vector<QwtPlotCurve*> all = curves();
    for (size_t s = 0; s < all.size(); ++s) {
        SCOPED_TRACE(s);
        ASSERT_EQ(all[s]->dataSize(), 180u);
        for (size_t i = 0; i < 180; ++i) {
            const QPointF p = all[s]->sample(i);
            ASSERT_EQ(p.x(), double(i));
            // The five oldest samples are gone; the newest is at the right edge.
            ASSERT_EQ(p.y(), 1000.0 * s + double(i) + (ticks - 180)) << i;
        }
    }

    plot->setRunning(false);
    EXPECT_TRUE(timers().isEmpty());
    for (QwtPlotCurve* c : curves())
        EXPECT_EQ(c->dataSize(), 0u);

    // Started again, the plot begins at the left edge.
    start(2);
    setTemps(7, 7, 7, 7, 7, 7);
    tick();
    for (QwtPlotCurve* c : curves()) {
        ASSERT_EQ(c->dataSize(), 1u);
        EXPECT_EQ(c->sample(0), QPointF(0, 7));
    }
    plot->setRunning(false);
}

TEST_F(CtrlTempPlotTest, StartingAgainKeepsOneTimerAndStoppingEndsIt) {
    start(2);
    start(2);
    EXPECT_EQ(timers().size(), 1);
    tick(); // one sample per tick, not one per start
    EXPECT_EQ(curves()[0]->dataSize(), 1u);
    plot->setRunning(false);
    EXPECT_TRUE(timers().isEmpty());
    // Stopping a stopped plot is harmless.
    plot->setRunning(false);
    EXPECT_TRUE(timers().isEmpty());
}

TEST_F(CtrlTempPlotTest, OneExtruderDetachesTheLeftCurves) {
    const struct {
        int toolCount;
        bool left;
    } cases[] = {{1, false}, {2, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toolCount);
        start(c.toolCount);
        const std::vector<QwtPlotCurve*> all = curves();
        for (size_t s = 0; s < all.size(); ++s)
            EXPECT_EQ(all[s] != nullptr, s % 3 != 1 || c.left) << s;
        plot->setRunning(false);
    }
}

// The picture of the shown plot, with canvas coordinates for values.
class CtrlTempPlotPixels : public CtrlTempPlotTest {
protected:
    void SetUp() override {
        CtrlTempPlotTest::SetUp();
        plot->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(plot.get(), kStuckMs));
        EXPECT_EQ(plot->size(), QSize(470, 165));
    }
    QImage grab() {
        plot->replot();
        return plot->grab().toImage();
    }
    // The plot pixel at sample t and temperature v.
    QPoint at(double t, double v) const {
        const QPoint origin = plot->canvas()->geometry().topLeft();
        return origin + QPoint(qRound(plot->canvasMap(QwtPlot::xBottom).transform(t)),
                               qRound(plot->canvasMap(QwtPlot::yLeft).transform(v)));
    }
    static bool gray(const QColor& c) { return c.red() == c.green() && c.green() == c.blue(); }
};

TEST_F(CtrlTempPlotPixels, BackgroundHasBandsDashedLinesAndTheDegreeSign) {
    const QImage image = grab();
    const QRect canvas = plot->canvas()->geometry();

    // Six bands, lightest at the top, each darker by the same factor.
    QColor expected(Qt::lightGray);
    for (int band = 0; band < 6; ++band) {
        const QColor c = image.pixelColor(at(9, 300 - 50 * band - 25));
        EXPECT_TRUE(gray(c)) << band;
        EXPECT_EQ(c.name(), expected.name()) << band;
        expected = expected.darker(108);
    }

    // A dashed white line at each step: white and gray alternate along the row.
    auto whiteCount = [&](int x0, int y0, int dx, int dy, int n) {
        int white = 0;
        for (int i = 0; i < n; ++i)
            white += image.pixelColor(x0 + i * dx, y0 + i * dy) == QColor(Qt::white);
        return white;
    };
    for (int v = 250; v >= 50; v -= 50) {
        const int y = at(0, v).y();
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy)
            best = std::max(best, whiteCount(canvas.left(), y + dy, 1, 0, canvas.width()));
        EXPECT_GT(best, canvas.width() / 4) << v;
        EXPECT_LT(best, canvas.width() * 9 / 10) << v;
    }
    // And down the canvas at every eighteenth sample.
    for (int t = 18; t < 180; t += 18) {
        const int x = at(t, 0).x();
        int best = 0;
        for (int dx = -1; dx <= 1; ++dx)
            best = std::max(best, whiteCount(x + dx, canvas.top(), 0, 1, canvas.height()));
        EXPECT_GT(best, canvas.height() / 4) << t;
    }

    // The degree sign: dark strokes near the top left corner, none elsewhere in the band.
    auto darkIn = [&](const QRect& box) {
        int dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 96;
        return dark;
    };
    const QPoint corner = at(0, 300);
    const QRect sign(corner.x() + 2, corner.y() + 1, 14, 14);
    EXPECT_GT(darkIn(sign), 5);
    EXPECT_EQ(darkIn(sign.translated(200, 0)), 0);
}

TEST_F(CtrlTempPlotPixels, CurvesColourTheAreaBelowThem) {
    // Right 250, left 150, platform 60; the targets lie on the baseline.
    const QPoint redOnly = at(9, 225), redAndGreen = at(9, 100), all = at(9, 30);
    const QImage before = grab();
    for (const QPoint& p : {redOnly, redAndGreen, all})
        EXPECT_TRUE(gray(before.pixelColor(p)));

    const struct {
        int toolCount;
        bool green;
    } cases[] = {{2, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toolCount);
        start(c.toolCount);
        setTemps(250, 150, 60, 0, 0, 0);
        tick(20);
        const QImage image = grab();
        const QColor red = image.pixelColor(redOnly);
        EXPECT_GT(red.red(), red.green() + 20);
        EXPECT_GT(red.red(), red.blue() + 20);
        const QColor mixed = image.pixelColor(redAndGreen);
        if (c.green)
            EXPECT_GT(mixed.green(), mixed.blue() + 20);
        else
            EXPECT_NEAR(mixed.green(), mixed.blue(), 2);
        const QColor blue = image.pixelColor(all);
        EXPECT_GT(blue.blue(), blue.red());
        EXPECT_GT(blue.blue(), blue.green());
        // Past the newest sample the canvas is bare.
        EXPECT_EQ(image.pixelColor(at(30, 100)).name(), before.pixelColor(at(30, 100)).name());

        plot->setRunning(false);
        EXPECT_TRUE(grab() == before);
    }
}

} // namespace
