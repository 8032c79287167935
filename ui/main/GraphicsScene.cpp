/*
 * Paints the engine's 3D scene as the background of a graphics scene and its labels as the
 * foreground, and turns mouse events that no item took into calls on a SceneInput. drawGl() keeps
 * the viewport and matrices of the frame just drawn; the mouse handlers put them back through a
 * FrameScope, so that picking matches what is on the screen. modelDrag_ and supportAdding_ carry a
 * gesture from its first move to the release, and pressHit_ carries the result of the press.
 * endLostDrag() closes a gesture whose release did not arrive.
 */
#include "ui/main/GraphicsScene.h"

#include "appcore/GraphMgr.h"
#include "appcore/UiStateMgr.h"
#include "scene/interface/SceneLabel.h"
#include "ui/main/SceneInput.h"

#include <GL/gl.h>
#include <QFontMetrics>
#include <QGLWidget>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Saves the state of the current OpenGL context that the engine's drawing and picking may
// change (every attribute and client attribute, the three matrix stacks' tops and the matrix
// mode, the program, buffers, texture unit and current colour), sets up the fixed pipeline
// the engine expects, and puts everything back when it goes.
class GlKeeper {
public:
    // Needs a current context, which drawGl() and FrameScope make sure of first.
    GlKeeper() : gl_(QOpenGLContext::currentContext()->functions()) {
        // Popping the current attributes does not bring the colour back after client-array
        // drawing with every driver; it is kept apart.
        glGetFloatv(GL_CURRENT_COLOR, colour_);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer_);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer_);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &textureUnit_);
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode_);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        for (GLenum stack : kStacks) {
            glMatrixMode(stack);
            glPushMatrix();
        }
        // A program or buffer left bound would disturb the fixed pipeline: with a buffer bound,
        // client array pointers are read as offsets into it.
        gl_->glUseProgram(0);
        gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        gl_->glActiveTexture(GL_TEXTURE0);
        glMatrixMode(GL_MODELVIEW);
    }
    ~GlKeeper() {
        // The texture matrix stack pushed above is that of the unit then active.
        gl_->glActiveTexture(static_cast<GLenum>(textureUnit_));
        for (GLenum stack : kStacks) {
            glMatrixMode(stack);
            glPopMatrix();
        }
        glPopClientAttrib();
        glPopAttrib();
        // Set after the pops, since glPopAttrib() itself changes the matrix mode and the colour.
        glMatrixMode(static_cast<GLenum>(matrixMode_));
        glColor4fv(colour_);
        gl_->glUseProgram(static_cast<GLuint>(program_));
        gl_->glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer_));
        gl_->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLuint>(elementBuffer_));
    }
    // A copy would pop the stacks a second time.
    GlKeeper(const GlKeeper&) = delete;
    GlKeeper& operator=(const GlKeeper&) = delete;

private:
    static constexpr GLenum kStacks[3] = {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW};

    QOpenGLFunctions* gl_;
    GLfloat colour_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLint program_ = 0;
    GLint arrayBuffer_ = 0;
    GLint elementBuffer_ = 0;
    GLint textureUnit_ = GL_TEXTURE0;
    GLint matrixMode_ = GL_MODELVIEW;
};

} // namespace

// Puts the last frame's viewport and matrices into the view's context for the length of one
// mouse action, with nothing of Qt's painting (scissor, stencil, program) in the way, and the
// context's own state back afterwards. The engine's picking and dragging read the mapping from
// the current context, and the rotation rings are picked by drawing them.
class GraphicsScene::FrameScope {
public:
    // On an early return keeper_ stays empty, so no OpenGL state is changed or put back: before
    // the first frame, without a view, or when the first view's viewport is no QGLWidget.
    explicit FrameScope(GraphicsScene& scene) {
        if (!scene.frameDrawn_)
            return;
        const QList<QGraphicsView*> views = scene.views();
        QGLWidget* widget =
            views.isEmpty() ? nullptr : qobject_cast<QGLWidget*>(views[0]->viewport());
        if (!widget)
            return;
        widget->makeCurrent();
        if (!QOpenGLContext::currentContext())
            return;
        // Built once the widget's context is current, because it saves that context's state, and
        // before the first change below.
        keeper_.emplace();
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(scene.frameProjection_);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(scene.frameModelview_);
        glViewport(scene.frameViewport_[0], scene.frameViewport_[1], scene.frameViewport_[2],
                   scene.frameViewport_[3]);
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    std::optional<GlKeeper> keeper_;
};

// front_ stands in when no input is given, so the handlers use input_ without a null test.
GraphicsScene::GraphicsScene(SceneInput* input) : front_(std::make_unique<SceneInput>()) {
    input_ = input ? input : front_.get();
    connect(GraphMgr::instance(), &GraphMgr::sceneUpdated, this, [this] { update(); });
}

GraphicsScene::~GraphicsScene() = default;

void GraphicsScene::setInput(SceneInput* input) {
    input_ = input ? input : front_.get();
}

// Flips y, as scene y grows downwards and the engine's upwards: in a scene 600 high, y 100 becomes
// 500.
QPointF GraphicsScene::windowPoint(const QPointF& scenePos) const {
    return QPointF(scenePos.x(), sceneRect().height() - scenePos.y());
}

// The release may go elsewhere once the focus is gone. Clearing modelDrag_ keeps a later release
// from ending the drag twice.
void GraphicsScene::focusOutEvent(QFocusEvent*) {
    if (modelDrag_) {
        const FrameScope frame(*this);
        input_->endDrag();
        modelDrag_ = false;
    }
}

void GraphicsScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Items come first: a press still accepted after the base call belongs to one of them and does
    // not reach the engine.
    QGraphicsScene::mousePressEvent(event);
    if (event->isAccepted() || event->button() != Qt::LeftButton)
        return;
    const FrameScope frame(*this);
    // A left press while a drag runs means that its release went elsewhere.
    endLostDrag();
    const QPointF p = windowPoint(event->scenePos());
    const int x = static_cast<int>(p.x());
    const int y = static_cast<int>(p.y());
    switch (input_->uiMode()) {
    case UiStateMgr::ModelEdit:
        // Ctrl alone sets the flag; Ctrl with Shift gives 0. The result of the pick is kept for
        // the release, which uses it to recognise a click on empty space.
        input_->setPickFlags(event->modifiers() == Qt::ControlModifier ? 1 : 0);
        pressHit_ = input_->pickAt(x, y, false);
        break;
    case UiStateMgr::SupportEdit:
        if (!input_->isBusy() && input_->supportEditMode() == UiStateMgr::Remove)
            input_->removeSupport(x, y);
        break;
    case UiStateMgr::Snap:
        input_->pickSurface(x, y);
        break;
    default:
        break;
    }
}

void GraphicsScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseDoubleClickEvent(event);
    if (event->isAccepted() || event->button() != Qt::LeftButton)
        return;
    if (input_->uiMode() != UiStateMgr::Snap)
        return;
    const FrameScope frame(*this);
    const QPointF p = windowPoint(event->scenePos());
    input_->snapSurface(static_cast<int>(p.x()), static_cast<int>(p.y()));
}

void GraphicsScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseReleaseEvent(event);
    if (event->isAccepted() || event->button() != Qt::LeftButton)
        return;
    const FrameScope frame(*this);
    const QPointF p = windowPoint(event->scenePos());
    // Only a click clears the picks: the press hit nothing and the release is at the very point of
    // the press, so dragging across empty space keeps them.
    if (input_->uiMode() == UiStateMgr::ModelEdit && !pressHit_ &&
        event->scenePos() == event->buttonDownScenePos(Qt::LeftButton))
        input_->unpickAll();
    if (modelDrag_) {
        input_->endDrag();
        modelDrag_ = false;
    }
    if (supportAdding_) {
        input_->endSupport(static_cast<int>(p.x()), static_cast<int>(p.y()));
        supportAdding_ = false;
    }
}

void GraphicsScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    QGraphicsScene::mouseMoveEvent(event);
    // Without a button held, the base reports a move as taken whenever it passes over an item
    // that takes hover events, which the overlay, as large as the view, always is; only a
    // move that an item grabbed belongs to the items.
    if (mouseGrabberItem() || (event->isAccepted() && event->buttons() != Qt::NoButton))
        return;
    const FrameScope frame(*this);
    // A drag without the left button held has lost its release; it is ended, and the move goes on
    // to the hover check below.
    if ((modelDrag_ || supportAdding_) && !(event->buttons() & Qt::LeftButton))
        endLostDrag();
    else if (dragMove(event))
        return;
    const int mode = input_->uiMode();
    if (mode == UiStateMgr::ModelEdit ||
        (mode == UiStateMgr::SupportEdit && input_->supportEditMode() == UiStateMgr::Remove)) {
        const QPointF p = windowPoint(event->scenePos());
        input_->pickAt(static_cast<int>(p.x()), static_cast<int>(p.y()), true);
    }
}

// Callers hold a FrameScope. The support ends at dragPoint_, the last point of its drag, as the
// mouse may have gone elsewhere since.
void GraphicsScene::endLostDrag() {
    if (modelDrag_) {
        input_->endDrag();
        modelDrag_ = false;
    }
    if (supportAdding_) {
        input_->endSupport(dragPoint_.x(), dragPoint_.y());
        supportAdding_ = false;
    }
}

// Returns whether the move was used up. A running drag comes first, whatever the mode is now; then
// a left drag may start a support or a model drag; what remains pans or rotates the view. Buttons
// are compared for equality, so holding two at once starts nothing.
bool GraphicsScene::dragMove(QGraphicsSceneMouseEvent* event) {
    const bool busy = input_->isBusy();
    const int mode = input_->uiMode();
    const int editMode = input_->modelEditMode();
    const bool canEdit = mode == UiStateMgr::ModelEdit &&
                         (editMode == UiStateMgr::Move || editMode == UiStateMgr::Rotate ||
                          editMode == UiStateMgr::Scale);
    const bool canAdd =
        mode == UiStateMgr::SupportEdit && input_->supportEditMode() == UiStateMgr::Add;
    const Qt::MouseButtons buttons = event->buttons();
    const bool shift = event->modifiers() == Qt::ShiftModifier;
    const QPointF p = windowPoint(event->scenePos());
    const QPointF previous = windowPoint(event->lastScenePos());
    const QPoint at(static_cast<int>(p.x()), static_cast<int>(p.y()));

    const auto pan = [&] {
        input_->panView(at.x(), at.y(), static_cast<int>(previous.x()),
                        static_cast<int>(previous.y()));
    };
    const auto rotate = [&] {
        // windowPoint() has flipped y, so the reversed difference is positive when the mouse moves
        // down: scene y from 100 to 110 in a height of 600 gives 500 - 490 = 10.
        input_->rotateViewX(static_cast<float>(p.x() - previous.x()));
        input_->rotateViewY(static_cast<float>(previous.y() - p.y()));
    };

    if (modelDrag_) {
        input_->dragTo(at.x(), at.y(), shift);
        dragPoint_ = at;
        return true;
    }
    if (supportAdding_) {
        input_->dragSupport(at.x(), at.y());
        dragPoint_ = at;
        return true;
    }
    // Drags start with the first move rather than the press, so a click without movement starts
    // none. With Shift held, a support that cannot begin falls through to rotating the view.
    if (buttons == Qt::LeftButton) {
        if (canAdd && !busy && input_->beginSupport(at.x(), at.y())) {
            supportAdding_ = true;
            dragPoint_ = at;
            return true;
        }
        // With no model picked, a left move falls through all the cases and is left to hover
        // picking.
        if (canEdit && input_->pickedModelCount() != 0) {
            input_->beginDrag(at.x(), at.y());
            modelDrag_ = true;
            dragPoint_ = at;
            return true;
        }
        if (!shift && !canEdit && !canAdd) {
            pan();
            return true;
        }
    }
    if (buttons == Qt::MiddleButton || (buttons == Qt::RightButton && shift)) {
        pan();
        return true;
    }
    if ((buttons == Qt::LeftButton && shift && !canEdit) ||
        (buttons == Qt::RightButton && !shift)) {
        rotate();
        return true;
    }
    return false;
}

void GraphicsScene::wheelEvent(QGraphicsSceneWheelEvent* event) {
    QGraphicsScene::wheelEvent(event);
    if (!event->isAccepted() && event->orientation() == Qt::Vertical) {
        const FrameScope frame(*this);
        const QPointF p = windowPoint(event->scenePos());
        // One wheel notch is a delta of 120: it zooms by 1.1, two notches by 1.21, and one notch
        // back by about 0.91.
        const float factor = std::pow(1.1f, static_cast<float>(event->delta() / 120.0));
        input_->zoomAt(static_cast<int>(p.x()), static_cast<int>(p.y()), factor);
    }
    // Accepted in every case, or the view would go on to scroll itself.
    event->accept();
}

void GraphicsScene::drawGl() {
    if (!QOpenGLContext::currentContext())
        return;
    const GlKeeper keeper;
    GraphMgr::instance()->drawScene();
    // Read after drawing, when the engine's mapping is in place, and before keeper brings the
    // former matrices back; frameDrawn_ then lets FrameScope use the copy.
    glGetIntegerv(GL_VIEWPORT, frameViewport_);
    glGetDoublev(GL_PROJECTION_MATRIX, frameProjection_);
    glGetDoublev(GL_MODELVIEW_MATRIX, frameModelview_);
    frameDrawn_ = true;
}

void GraphicsScene::drawBackground(QPainter* painter, const QRectF&) {
    // Only a painter on the view's OpenGL surface draws into the context the engine uses.
    const QPaintEngine* engine = painter->paintEngine();
    if (!engine ||
        (engine->type() != QPaintEngine::OpenGL2 && engine->type() != QPaintEngine::OpenGL))
        return;
    // Native painting makes QPainter flush its pending work before the raw OpenGL calls and set up
    // its own state again after them.
    painter->beginNativePainting();
    drawGl();
    painter->endNativePainting();
}

void GraphicsScene::drawForeground(QPainter* painter, const QRectF&) {
    std::vector<SceneLabel> labels;
    GraphMgr::instance()->sceneLabels(&labels);
    if (labels.size() >= 2)
        spreadLabels(labels, painter->fontMetrics());
    const int height = static_cast<int>(sceneRect().height());
    for (const SceneLabel& label : labels) {
        painter->setPen(QColor(static_cast<int>(label.r * 255), static_cast<int>(label.g * 255),
                               static_cast<int>(label.b * 255), 255));
        // label.y counts from the bottom of the scene, the painter's y from the top.
        painter->drawText(label.x, height - label.y, label.text);
    }
}

void GraphicsScene::spreadLabels(std::vector<SceneLabel>& labels, const QFontMetrics& metrics) {
    if (labels.size() < 2)
        return;
    std::stable_sort(labels.begin(), labels.end(),
                     [](const SceneLabel& a, const SceneLabel& b) { return a.y < b.y; });
    // x is left out, so labels count as overlapping by their height alone, even when they stand
    // side by side.
    const auto textRect = [&](const SceneLabel& label) {
        return metrics.boundingRect(label.text).translated(0, label.y);
    };
    if (labels.size() == 2) {
        const QRect first = textRect(labels[0]);
        const QRect second = textRect(labels[1]);
        if (first.intersects(second)) {
            // Each label moves by half the overlap: with the first ending at 101 and the second
            // starting at 96, d is 2, as the division drops the remainder.
            const int d = (first.bottom() - second.top()) / 2;
            labels[0].y -= d;
            labels[1].y += d;
        }
        return;
    }
    const QRect first = textRect(labels[0]);
    const QRect second = textRect(labels[1]);
    const QRect third = textRect(labels[2]);
    // The middle label stays, and its neighbours move away from it by the whole overlap: with the
    // same numbers the first moves by 96 - 101 = -5. Labels after the third keep their place.
    if (first.intersects(second))
        labels[0].y += second.top() - first.bottom();
    if (third.intersects(second))
        labels[2].y += second.bottom() - third.top();
}
