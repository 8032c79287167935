#pragma once

#include <QGraphicsScene>
#include <QPoint>
#include <QPointF>
#include <memory>
#include <vector>

class QFontMetrics;
class QGraphicsSceneMouseEvent;
class QGraphicsSceneWheelEvent;
class SceneInput;
struct SceneLabel;

// The 3D view's scene: paints the scene engine's picture as its background and the engine's
// text labels as its foreground, and turns the mouse events that none of its items (the
// overlay panels) takes into picking, camera moves, model drags and support edits.
//
// Window points: x is the scene x, y the scene height minus the scene y (upwards, as in
// OpenGL); the scene rectangle starts at (0, 0).
class GraphicsScene : public QGraphicsScene {
    Q_OBJECT

public:
    // input: where the mouse actions go, not owned; null sends them to the scene front.
    explicit GraphicsScene(SceneInput* input = nullptr);
    ~GraphicsScene() override;

    // Sends the mouse actions to input from now on (null: the scene front). For tests.
    void setInput(SceneInput* input);

    // Draws the 3D picture into the current OpenGL context and leaves the context as it found
    // it: viewport, matrices and matrix mode, every attribute and client attribute, the bound
    // program, buffers and texture unit. The frame's viewport and matrices, which the engine's
    // picking reads from the context, are kept and put back around each mouse action.
    void drawGl();

    // Moves the labels of a drag apart where their texts would overlap. Sorts them by y;
    // a text's rectangle is the bounding rectangle of its text moved down by the label's y.
    // Two labels whose rectangles meet move apart by half their overlap each (rounded toward
    // zero); of three, the outer ones move away from the middle one, which stays, by their
    // overlap with it. One label is left alone.
    static void spreadLabels(std::vector<SceneLabel>& labels, const QFontMetrics& metrics);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

private:
    class FrameScope;

    QPointF windowPoint(const QPointF& scenePos) const;
    // The drag rules of a move; false when the move is no drag.
    bool dragMove(QGraphicsSceneMouseEvent* event);
    // Ends a running drag or support whose left release went elsewhere (a modal box took it),
    // at the last point it reached; nothing when none runs.
    void endLostDrag();

    SceneInput* input_;
    std::unique_ptr<SceneInput> front_;
    // A manipulator drag of the picked models runs (started here).
    bool modelDrag_ = false;
    // A support is being added with the mouse.
    bool supportAdding_ = false;
    // The last left press in model editing hit something.
    bool pressHit_ = false;
    // The last window point of the running drag or support.
    QPoint dragPoint_;

    // The last frame's OpenGL mapping; valid once a frame was drawn.
    bool frameDrawn_ = false;
    int frameViewport_[4] = {};
    double frameProjection_[16] = {};
    double frameModelview_[16] = {};
};
