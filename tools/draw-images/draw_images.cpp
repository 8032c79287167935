// draw-images OUTDIR
//
// Draws every image of the user interface and writes each as OUTDIR/<name>.png, then
// OUTDIR/images.qrc, a resource file that names each image by <name> under the prefix "/".
// The images are QImages painted by Qt's raster engine, so no display is needed.
//
// A button's images are one stem and its looks: the stem itself (normal), stem + "Press",
// stem + "Hover", stem + "Disable", and for the expandable buttons stem + "Expand". The build
// reads the rows of kImages below to learn the file names, so each row stays on one line in
// the form {"stem", width, height, Kind::..., ...}.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSaveFile>
#include <QString>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

enum class Look { Normal, Press, Hover, Disable, Expand };

// Which looks a row stands for: one image (Single in the normal look, Off in the disabled
// look), a button's four, or an expandable button's five.
enum class Kind { Single, Off, Button, Expand };

// How a glyph's drawing box is laid on the image: a 100 x 100 square centred on the tile; the
// tile's whole inner area, 100 units wide and as high as the tile's shape gives; or the whole
// image, stretched to 100 x 100, without a tile.
enum class Fit { Square, Fill, Whole };

// The tile and the glyph drawn on it.
struct Colours {
    QColor tile;
    QColor ink;
};

Colours coloursOf(Look look) {
    switch (look) {
    case Look::Press:
    case Look::Expand:
        return {QColor(9, 62, 118), Qt::white};
    case Look::Hover:
        return {QColor(52, 140, 222), Qt::white};
    case Look::Disable:
        return {QColor(150, 154, 160), QColor(224, 226, 230)};
    case Look::Normal:
        break;
    }
    return {QColor(15, 100, 180), Qt::white};
}

// A glyph paints into the box from (0, 0) to (box.width(), box.height()) of the painter's
// coordinates; the width is always 100.
using Glyph = void (*)(QPainter&, const Colours&, QSizeF box);

QPen roundPen(const QColor& colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void strokeLine(QPainter& p, QPointF a, QPointF b, const QColor& colour, qreal width) {
    QPainterPath path(a);
    path.lineTo(b);
    p.strokePath(path, roundPen(colour, width));
}

void fillPolygon(QPainter& p, std::initializer_list<QPointF> points, const QColor& colour) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QVector<QPointF>(points)));
    path.closeSubpath();
    p.fillPath(path, colour);
}

void fillRect(QPainter& p, qreal x0, qreal y0, qreal x1, qreal y1, const QColor& colour,
              qreal radius = 0) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)), radius, radius);
    p.fillPath(path, colour);
}

void fillCircle(QPainter& p, QPointF centre, qreal radius, const QColor& colour) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    p.fillPath(path, colour);
}

// A filled arrow from `from` to the tip `to`: a shaft of the given width and a head of the
// given length and half width.
void fillArrow(QPainter& p, QPointF from, QPointF to, qreal shaft, qreal headLength, qreal headHalf,
               const QColor& colour) {
    const QPointF delta = to - from;
    const qreal length = std::hypot(delta.x(), delta.y());
    const QPointF d = delta / length;
    const QPointF n(-d.y(), d.x());
    const QPointF base = to - d * headLength;
    fillPolygon(p,
                {from + n * (shaft / 2), base + n * (shaft / 2), base + n * headHalf, to,
                 base - n * headHalf, base - n * (shaft / 2), from - n * (shaft / 2)},
                colour);
}

// A head for a curve ending at `end` and moving in the direction `dir` (a unit vector).
void fillHead(QPainter& p, QPointF end, QPointF dir, qreal length, qreal half,
              const QColor& colour) {
    const QPointF n(-dir.y(), dir.x());
    fillPolygon(p, {end + dir * length, end + n * half, end - n * half}, colour);
}

// ---- Glyphs -------------------------------------------------------------------------------

void drawFolderUp(QPainter& p, const Colours& c, QSizeF) {
    QPainterPath folder;
    folder.moveTo(8, 20);
    folder.lineTo(36, 20);
    folder.lineTo(44, 29);
    folder.lineTo(92, 29);
    folder.lineTo(92, 84);
    folder.lineTo(8, 84);
    folder.closeSubpath();
    p.fillPath(folder, c.ink);
    fillArrow(p, {50, 77}, {50, 37}, 11, 18, 17, c.tile);
}

void drawTrayDown(QPainter& p, const Colours& c, QSizeF) {
    fillArrow(p, {50, 8}, {50, 64}, 13, 24, 22, c.ink);
    QPainterPath tray(QPointF(12, 58));
    tray.lineTo(12, 88);
    tray.lineTo(88, 88);
    tray.lineTo(88, 58);
    p.strokePath(tray, roundPen(c.ink, 10));
}

void paintPrinter(QPainter& p, const Colours& c) {
    QPainterPath frame;
    frame.addRoundedRect(QRectF(12, 10, 76, 80), 6, 6);
    p.strokePath(frame, roundPen(c.ink, 8));
    strokeLine(p, {12, 31}, {88, 31}, c.ink, 6);
    fillRect(p, 39, 24, 61, 40, c.ink, 2);
    fillPolygon(p, {{44, 40}, {56, 40}, {50, 50}}, c.ink);
    strokeLine(p, {24, 79}, {76, 79}, c.ink, 6);
    fillRect(p, 37, 58, 63, 76, c.ink);
}

void drawPrinter(QPainter& p, const Colours& c, QSizeF) {
    paintPrinter(p, c);
}

enum class Badge { Tick, Cross, Plus };

// A round badge at the lower right, cut out of what lies under it by a ring of tile colour.
void paintBadge(QPainter& p, const Colours& c, Badge badge) {
    fillCircle(p, {76, 76}, 25, c.tile);
    fillCircle(p, {76, 76}, 20, c.ink);
    switch (badge) {
    case Badge::Tick: {
        QPainterPath mark(QPointF(66, 77));
        mark.lineTo(73, 84);
        mark.lineTo(86, 68);
        p.strokePath(mark, roundPen(c.tile, 7));
        break;
    }
    case Badge::Cross:
        strokeLine(p, {68, 68}, {84, 84}, c.tile, 7);
        strokeLine(p, {84, 68}, {68, 84}, c.tile, 7);
        break;
    case Badge::Plus:
        strokeLine(p, {76, 65}, {76, 87}, c.tile, 7);
        strokeLine(p, {65, 76}, {87, 76}, c.tile, 7);
        break;
    }
}

void drawPrinterOn(QPainter& p, const Colours& c, QSizeF) {
    paintPrinter(p, c);
    paintBadge(p, c, Badge::Tick);
}

void drawPrinterOff(QPainter& p, const Colours& c, QSizeF) {
    paintPrinter(p, c);
    paintBadge(p, c, Badge::Cross);
}

void paintColumns(QPainter& p, const Colours& c, qreal top) {
    for (qreal x : {20.0, 46.0, 72.0})
        fillRect(p, x, top, x + 8, 84, c.ink);
    strokeLine(p, {10, 87}, {90, 87}, c.ink, 6);
}

void drawSupport(QPainter& p, const Colours& c, QSizeF) {
    fillRect(p, 12, 12, 88, 36, c.ink, 5);
    paintColumns(p, c, 36);
}

void drawClear(QPainter& p, const Colours& c, QSizeF box) {
    drawSupport(p, c, box);
    paintBadge(p, c, Badge::Cross);
}

// A single support: a pad under the model, its column and its foot.
void paintOneColumn(QPainter& p, const Colours& c) {
    fillRect(p, 14, 10, 62, 26, c.ink, 4);
    fillRect(p, 32, 26, 44, 84, c.ink);
    strokeLine(p, {14, 88}, {62, 88}, c.ink, 6);
}

void drawAdd(QPainter& p, const Colours& c, QSizeF) {
    paintOneColumn(p, c);
    paintBadge(p, c, Badge::Plus);
}

void drawDelete(QPainter& p, const Colours& c, QSizeF) {
    paintOneColumn(p, c);
    paintBadge(p, c, Badge::Cross);
}

void drawBack(QPainter& p, const Colours& c, QSizeF) {
    fillArrow(p, {88, 50}, {10, 50}, 18, 36, 32, c.ink);
}

void drawClose(QPainter& p, const Colours& c, QSizeF) {
    strokeLine(p, {20, 20}, {80, 80}, c.ink, 15);
    strokeLine(p, {80, 20}, {20, 80}, c.ink, 15);
}

void drawEye(QPainter& p, const Colours& c, QSizeF) {
    QPainterPath eye(QPointF(4, 50));
    eye.quadTo(50, 2, 96, 50);
    eye.quadTo(50, 98, 4, 50);
    p.fillPath(eye, c.ink);
    fillCircle(p, {50, 50}, 20, c.tile);
    fillCircle(p, {50, 50}, 9, c.ink);
}

void drawMove(QPainter& p, const Colours& c, QSizeF) {
    const QPointF centre(50, 50);
    for (QPointF tip : {QPointF(50, 4), QPointF(50, 96), QPointF(4, 50), QPointF(96, 50)})
        fillArrow(p, centre, tip, 11, 22, 18, c.ink);
}

// A point of the circle around centre at the angle a (degrees, counter-clockwise on screen
// from three o'clock, as QPainterPath::arcTo counts).
QPointF onCircle(QPointF centre, qreal radius, qreal a) {
    const qreal r = qDegreesToRadians(a);
    return centre + QPointF(std::cos(r), -std::sin(r)) * radius;
}

// The unit direction of travel at angle a of a counter-clockwise arc.
QPointF ccwTangent(qreal a) {
    const qreal r = qDegreesToRadians(a);
    return {-std::sin(r), -std::cos(r)};
}

void drawRotate(QPainter& p, const Colours& c, QSizeF) {
    const QRectF circle(18, 18, 64, 64);
    QPainterPath arc;
    arc.arcMoveTo(circle, 70);
    arc.arcTo(circle, 70, 270);
    p.strokePath(arc, roundPen(c.ink, 11));
    fillHead(p, onCircle(circle.center(), 32, 340), ccwTangent(340), 22, 17, c.ink);
}

void drawScale(QPainter& p, const Colours& c, QSizeF) {
    QPainterPath box;
    box.addRect(QRectF(12, 12, 76, 76));
    p.strokePath(box, QPen(c.ink, 7, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    fillRect(p, 12, 58, 42, 88, c.ink);
    fillArrow(p, {44, 56}, {80, 20}, 10, 22, 15, c.ink);
}

void drawNozzle(QPainter& p, const Colours& c, QSizeF) {
    fillRect(p, 44, 2, 56, 24, c.ink);
    fillRect(p, 22, 22, 78, 52, c.ink, 5);
    fillPolygon(p, {{34, 52}, {66, 52}, {55, 72}, {45, 72}}, c.ink);
    QPainterPath drop(QPointF(50, 76));
    drop.cubicTo(50, 76, 60, 88, 58, 92);
    drop.cubicTo(56, 99, 44, 99, 42, 92);
    drop.cubicTo(40, 88, 50, 76, 50, 76);
    p.fillPath(drop, c.ink);
}

void drawPause(QPainter& p, const Colours& c, QSizeF) {
    fillRect(p, 20, 12, 42, 88, c.ink, 3);
    fillRect(p, 58, 12, 80, 88, c.ink, 3);
}

void drawPlay(QPainter& p, const Colours& c, QSizeF) {
    fillPolygon(p, {{24, 10}, {24, 90}, {90, 50}}, c.ink);
}

void drawStop(QPainter& p, const Colours& c, QSizeF) {
    fillRect(p, 16, 16, 84, 84, c.ink, 4);
}

void drawUndo(QPainter& p, const Colours& c, QSizeF) {
    QPainterPath curve(QPointF(86, 82));
    curve.cubicTo(86, 44, 66, 36, 34, 36);
    p.strokePath(curve, roundPen(c.ink, 12));
    fillPolygon(p, {{8, 36}, {36, 14}, {36, 58}}, c.ink);
}

void drawRedo(QPainter& p, const Colours& c, QSizeF) {
    p.save();
    p.translate(100, 0);
    p.scale(-1, 1);
    drawUndo(p, c, {100, 100});
    p.restore();
}

void paintPlug(QPainter& p, const Colours& c, qreal bodyRight, qreal socketLeft) {
    strokeLine(p, {2, 50}, {bodyRight - 26, 50}, c.ink, 7);
    fillRect(p, bodyRight - 28, 34, bodyRight, 66, c.ink, 4);
    fillRect(p, bodyRight, 40, bodyRight + 14, 45, c.ink);
    fillRect(p, bodyRight, 55, bodyRight + 14, 60, c.ink);
    fillRect(p, socketLeft, 30, socketLeft + 28, 70, c.ink, 4);
    strokeLine(p, {socketLeft + 26, 50}, {98, 50}, c.ink, 7);
}

void drawConnect(QPainter& p, const Colours& c, QSizeF) {
    paintPlug(p, c, 40, 52);
}

void drawDisconnect(QPainter& p, const Colours& c, QSizeF) {
    paintPlug(p, c, 30, 64);
    strokeLine(p, {44, 82}, {56, 18}, c.ink, 6);
}

void drawPad(QPainter& p, const Colours& c, QSizeF) {
    QPainterPath ring;
    ring.addEllipse(QPointF(50, 50), 42, 42);
    p.strokePath(ring, roundPen(c.ink, 7));
    fillPolygon(p, {{50, 16}, {62, 32}, {38, 32}}, c.ink);
    fillPolygon(p, {{50, 84}, {62, 68}, {38, 68}}, c.ink);
    fillPolygon(p, {{16, 50}, {32, 62}, {32, 38}}, c.ink);
    fillPolygon(p, {{84, 50}, {68, 62}, {68, 38}}, c.ink);
    fillCircle(p, {50, 50}, 8, c.ink);
}

void drawChipUp(QPainter& p, const Colours& c, QSizeF) {
    fillRect(p, 22, 22, 78, 78, c.ink, 5);
    for (qreal t : {34.0, 50.0, 66.0}) {
        strokeLine(p, {t, 6}, {t, 22}, c.ink, 6);
        strokeLine(p, {t, 78}, {t, 94}, c.ink, 6);
        strokeLine(p, {6, t}, {22, t}, c.ink, 6);
        strokeLine(p, {78, t}, {94, t}, c.ink, 6);
    }
    fillArrow(p, {50, 70}, {50, 30}, 10, 18, 16, c.tile);
}

void drawGear(QPainter& p, const Colours& c, QSizeF) {
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        QTransform turn;
        turn.translate(50, 50);
        turn.rotate(i * 45.0);
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-9, -46, 18, 22), 3, 3);
        teeth.addPath(turn.map(tooth));
    }
    p.fillPath(teeth, c.ink);
    fillCircle(p, {50, 50}, 32, c.ink);
    fillCircle(p, {50, 50}, 13, c.tile);
}

void drawPower(QPainter& p, const Colours& c, QSizeF) {
    const QRectF circle(16, 18, 68, 68);
    QPainterPath arc;
    arc.arcMoveTo(circle, 120);
    arc.arcTo(circle, 120, 300);
    p.strokePath(arc, roundPen(c.ink, 11));
    strokeLine(p, {50, 8}, {50, 48}, c.ink, 11);
}

void drawSliders(QPainter& p, const Colours& c, QSizeF) {
    const qreal knobs[] = {34, 66, 44};
    for (int i = 0; i < 3; ++i) {
        const qreal y = 22 + 28 * i;
        strokeLine(p, {10, y}, {90, y}, c.ink, 7);
        fillCircle(p, {knobs[i], y}, 11, c.ink);
    }
}

// The program's mark: a nozzle laying down a dome of layers.
void drawMark(QPainter& p, const Colours& c, QSizeF) {
    fillRect(p, 44, 2, 56, 12, c.ink);
    fillRect(p, 32, 10, 68, 26, c.ink, 3);
    fillPolygon(p, {{40, 26}, {60, 26}, {50, 37}}, c.ink);
    const qreal widths[] = {30, 52, 70, 86};
    for (int i = 0; i < 4; ++i) {
        const qreal y = 44 + 14 * i;
        fillRect(p, 50 - widths[i] / 2, y, 50 + widths[i] / 2, y + 10, c.ink, 5);
    }
}

// The jog arrows fill their box, which is as tall as their button's shape: square for X, tall
// for Y and Z. Y points into the depth of the picture, so its arrows lean along the platform.
void drawArrowRight(QPainter& p, const Colours& c, QSizeF box) {
    const qreal y = box.height() / 2;
    fillArrow(p, {6, y}, {94, y}, 30, 46, 44, c.ink);
}
void drawArrowLeft(QPainter& p, const Colours& c, QSizeF box) {
    const qreal y = box.height() / 2;
    fillArrow(p, {94, y}, {6, y}, 30, 46, 44, c.ink);
}
void drawArrowBack(QPainter& p, const Colours& c, QSizeF box) {
    fillArrow(p, {24, box.height() - 6}, {76, 6}, 34, 58, 48, c.ink);
}
void drawArrowFront(QPainter& p, const Colours& c, QSizeF box) {
    fillArrow(p, {76, 6}, {24, box.height() - 6}, 34, 58, 48, c.ink);
}
void drawArrowDown(QPainter& p, const Colours& c, QSizeF box) {
    fillArrow(p, {50, 6}, {50, box.height() - 6}, 34, 58, 48, c.ink);
}
void drawArrowUp(QPainter& p, const Colours& c, QSizeF box) {
    fillArrow(p, {50, box.height() - 6}, {50, 6}, 34, 58, 48, c.ink);
}

// The jog pad behind the jog buttons (216 x 148 pixels, drawn in a 100 x 100 box stretched
// over it): a platform seen from the front, a gantry with the print head and a Z column on
// the right. The X buttons sit below the platform, the Y buttons left of it, the Z buttons
// right of the column.
void drawMachine(QPainter& p, const Colours&, QSizeF) {
    const QColor panel(236, 241, 247), line(120, 140, 165), plate(204, 216, 230);
    const QColor rail(160, 174, 192), head(15, 100, 180);
    QPainterPath back;
    back.addRoundedRect(QRectF(0.5, 0.7, 99, 98.6), 4.5, 6.6);
    p.fillPath(back, panel);
    // The platform: a parallelogram whose sides run along the Y buttons' diagonal.
    QPainterPath platform;
    platform.addPolygon(QPolygonF({{29, 66}, {70, 66}, {80, 36}, {39, 36}}));
    platform.closeSubpath();
    p.fillPath(platform, plate);
    p.strokePath(platform, QPen(line, 0.8, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    for (qreal t : {0.25, 0.5, 0.75}) {
        strokeLine(p, {29 + 41 * t, 66}, {39 + 41 * t, 36}, rail, 0.35);
        strokeLine(p, {29 + 10 * t, 66 - 30 * t}, {70 + 10 * t, 66 - 30 * t}, rail, 0.35);
    }
    strokeLine(p, {28, 70}, {72, 70}, rail, 1.2);
    strokeLine(p, {77, 8}, {77, 94}, rail, 2.4);
    strokeLine(p, {36, 14}, {77, 14}, rail, 1.6);
    fillRect(p, 50, 10, 60, 22, head, 1);
    fillPolygon(p, {{52.5, 22}, {57.5, 22}, {55, 27}}, head);
    fillRect(p, 50, 45, 60, 58, head.lighter(160), 0.5);
}

// ---- The table ----------------------------------------------------------------------------

struct ImageSet {
    const char* stem;
    int width;
    int height;
    Kind kind;
    Fit fit;
    Glyph glyph;
};

// clang-format off
const ImageSet kImages[] = {
    // The overlay's buttons.
    {"menu-load", 48, 48, Kind::Button, Fit::Square, drawFolderUp},
    {"menu-print", 48, 48, Kind::Button, Fit::Square, drawPrinter},
    {"menu-support", 48, 48, Kind::Button, Fit::Square, drawSupport},
    {"menu-clear", 48, 48, Kind::Button, Fit::Square, drawClear},
    {"menu-back", 48, 48, Kind::Button, Fit::Square, drawBack},
    // The support edit menu's radio buttons and the edit panels' close button.
    {"menu-add", 48, 48, Kind::Button, Fit::Square, drawAdd},
    {"menu-del", 48, 48, Kind::Button, Fit::Square, drawDelete},
    {"menu-close", 24, 24, Kind::Button, Fit::Square, drawClose},
    // The model edit menu's expandable buttons.
    {"menu-view", 56, 48, Kind::Expand, Fit::Square, drawEye},
    {"menu-move", 56, 48, Kind::Expand, Fit::Square, drawMove},
    {"menu-rotate", 56, 48, Kind::Expand, Fit::Square, drawRotate},
    {"menu-scale", 56, 48, Kind::Expand, Fit::Square, drawScale},
    {"menu-extruder", 56, 48, Kind::Expand, Fit::Square, drawNozzle},
    // The print status panel and the status bar's machine button.
    {"status-pause", 16, 16, Kind::Button, Fit::Square, drawPause},
    {"status-continue", 16, 16, Kind::Button, Fit::Square, drawPlay},
    {"status-abort", 16, 16, Kind::Button, Fit::Square, drawStop},
    {"status-machineConnect", 32, 32, Kind::Button, Fit::Square, drawPrinterOn},
    {"status-machineDisconnect", 32, 32, Kind::Off, Fit::Square, drawPrinterOff},
    // The control panel's jog pad and its buttons.
    {"ctrl-machine", 216, 148, Kind::Single, Fit::Whole, drawMachine},
    {"ctrl-xInc", 39, 39, Kind::Button, Fit::Fill, drawArrowRight},
    {"ctrl-xDec", 39, 39, Kind::Button, Fit::Fill, drawArrowLeft},
    {"ctrl-yInc", 24, 56, Kind::Button, Fit::Fill, drawArrowBack},
    {"ctrl-yDec", 29, 55, Kind::Button, Fit::Fill, drawArrowFront},
    {"ctrl-zInc", 35, 49, Kind::Button, Fit::Fill, drawArrowDown},
    {"ctrl-zDec", 35, 51, Kind::Button, Fit::Fill, drawArrowUp},
    // Menu icons and the window icon.
    {"file-save", 32, 32, Kind::Single, Fit::Square, drawTrayDown},
    {"file-load", 32, 32, Kind::Single, Fit::Square, drawFolderUp},
    {"file-pref", 32, 32, Kind::Single, Fit::Square, drawSliders},
    {"file-quit", 32, 32, Kind::Single, Fit::Square, drawPower},
    {"edit-undo", 32, 32, Kind::Single, Fit::Square, drawUndo},
    {"edit-redo", 32, 32, Kind::Single, Fit::Square, drawRedo},
    {"print-print", 32, 32, Kind::Single, Fit::Square, drawPrinter},
    {"print-connect", 32, 32, Kind::Single, Fit::Square, drawConnect},
    {"print-disconnect", 32, 32, Kind::Single, Fit::Square, drawDisconnect},
    {"tools-ctrlPanel", 32, 32, Kind::Single, Fit::Square, drawPad},
    {"tools-updateFirmware", 32, 32, Kind::Single, Fit::Square, drawChipUp},
    {"tools-onBoardPref", 32, 32, Kind::Single, Fit::Square, drawGear},
    {"quenbrisol", 64, 64, Kind::Single, Fit::Square, drawMark},
};
// clang-format on

// The tile of an expandable button covers its left 48 x 48 pixels, its click area; the 8
// pixels on the right hold the expand mark in the Expand look only.
constexpr int kExpandTile = 48;

QImage drawImage(const ImageSet& set, Look look) {
    QImage image(set.width, set.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const Colours colours = coloursOf(look);

    QRectF box(0, 0, set.width, set.height);
    if (set.fit == Fit::Whole) {
        p.scale(set.width / 100.0, set.height / 100.0);
        set.glyph(p, colours, {100, 100});
        return image;
    }
    QRectF tile = box;
    if (set.kind == Kind::Expand)
        tile.setWidth(kExpandTile);
    // A radius of at least 4 pixels keeps the corner pixels wholly outside the tile.
    const qreal side = std::min(tile.width(), tile.height());
    const qreal radius = std::max(4.0, side * 0.2);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, radius, radius);
    p.fillPath(tilePath, colours.tile);
    if (look == Look::Expand) {
        const qreal x = kExpandTile + 1, mid = tile.center().y();
        fillPolygon(p, {{x, mid - 7}, {x + 6.5, mid}, {x, mid + 7}}, colours.tile);
    }

    const qreal inset = side * 0.18;
    QRectF glyphBox = tile.adjusted(inset, inset, -inset, -inset);
    if (set.fit == Fit::Square) {
        const qreal s = std::min(glyphBox.width(), glyphBox.height());
        glyphBox = QRectF(glyphBox.center() - QPointF(s / 2, s / 2), QSizeF(s, s));
    }
    const qreal unit = glyphBox.width() / 100.0;
    p.translate(glyphBox.topLeft());
    p.scale(unit, unit);
    set.glyph(p, colours, {100, glyphBox.height() / unit});
    return image;
}

struct Picture {
    QString name;
    QImage image;
};

std::vector<Picture> drawAll() {
    std::vector<Picture> pictures;
    for (const ImageSet& set : kImages) {
        std::vector<std::pair<const char*, Look>> looks = {{"", Look::Normal}};
        if (set.kind == Kind::Off)
            looks = {{"", Look::Disable}};
        if (set.kind == Kind::Button || set.kind == Kind::Expand) {
            looks.push_back({"Press", Look::Press});
            looks.push_back({"Hover", Look::Hover});
            looks.push_back({"Disable", Look::Disable});
        }
        if (set.kind == Kind::Expand)
            looks.push_back({"Expand", Look::Expand});
        for (const auto& [suffix, look] : looks)
            pictures.push_back({QString::fromLatin1(set.stem) + suffix, drawImage(set, look)});
    }
    return pictures;
}

bool fail(const QString& path, const QString& cause) {
    std::fprintf(stderr, "draw-images: cannot write '%s': %s\n", qPrintable(path),
                 qPrintable(cause));
    return false;
}

// Writes the whole file or leaves any old one as it was.
bool writePng(const QString& path, const QImage& image) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(path, file.errorString());
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return fail(path, file.error() != QFileDevice::NoError
                              ? file.errorString()
                              : QStringLiteral("PNG encoding failed"));
    }
    if (!file.commit())
        return fail(path, file.errorString());
    return true;
}

bool writeQrc(const QString& path, const std::vector<Picture>& pictures) {
    QByteArray text = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const Picture& picture : pictures) {
        const QByteArray name = picture.name.toUtf8();
        text += "    <file alias=\"" + name + "\">" + name + ".png</file>\n";
    }
    text += "</qresource>\n</RCC>\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(path, file.errorString());
    if (file.write(text) != text.size()) {
        const QString cause = file.errorString();
        file.cancelWriting();
        return fail(path, cause);
    }
    if (!file.commit())
        return fail(path, file.errorString());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-images OUTDIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "draw-images: cannot create the folder '%s'\n", qPrintable(dir));
        return 1;
    }
    const std::vector<Picture> pictures = drawAll();
    for (const Picture& picture : pictures) {
        if (!writePng(QDir(dir).filePath(picture.name + ".png"), picture.image))
            return 1;
    }
    // The resource file comes last: it names only images that are all written.
    return writeQrc(QDir(dir).filePath("images.qrc"), pictures) ? 0 : 1;
}
