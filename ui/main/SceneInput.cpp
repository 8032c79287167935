/*
 * Passes each call straight on to one of three singletons and returns any answer unchanged: the
 * modes come from UiStateMgr, the busy state from TaskMgr, and picking, dragging, view movement
 * and supports go to GraphMgr. The singleton is asked for anew at each call and nothing is stored
 * here, so the order of calls is the caller's concern.
 */
#include "ui/main/SceneInput.h"

#include "appcore/GraphMgr.h"
#include "appcore/TaskMgr.h"
#include "appcore/UiStateMgr.h"

SceneInput::~SceneInput() = default;

int SceneInput::uiMode() {
    return UiStateMgr::instance()->uiMode();
}

int SceneInput::modelEditMode() {
    return UiStateMgr::instance()->modelEditMode();
}

int SceneInput::supportEditMode() {
    return UiStateMgr::instance()->supportEditMode();
}

bool SceneInput::isBusy() {
    return TaskMgr::instance()->isBusy();
}

void SceneInput::setPickFlags(int flags) {
    GraphMgr::instance()->setPickFlags(flags);
}

bool SceneInput::pickAt(int x, int y, bool hover) {
    return GraphMgr::instance()->pickAt(x, y, hover);
}

void SceneInput::unpickAll() {
    GraphMgr::instance()->unpickAll();
}

int SceneInput::pickedModelCount() {
    return GraphMgr::instance()->pickedModelCount();
}

void SceneInput::pickSurface(int x, int y) {
    GraphMgr::instance()->pickSurface(x, y);
}

void SceneInput::snapSurface(int x, int y) {
    GraphMgr::instance()->snapSurface(x, y);
}

// beginDrag, dragTo and endDrag are passed on as they come, without a check that a drag has begun.
void SceneInput::beginDrag(int x, int y) {
    GraphMgr::instance()->beginDrag(x, y);
}

void SceneInput::dragTo(int x, int y, bool shiftOnly) {
    GraphMgr::instance()->dragTo(x, y, shiftOnly);
}

void SceneInput::endDrag() {
    GraphMgr::instance()->endDrag();
}

// Both points must come from the caller, since no earlier position is remembered here.
void SceneInput::panView(int x, int y, int previousX, int previousY) {
    GraphMgr::instance()->panView(x, y, previousX, previousY);
}

void SceneInput::rotateViewX(float angle) {
    GraphMgr::instance()->rotateViewX(angle);
}

void SceneInput::rotateViewY(float angle) {
    GraphMgr::instance()->rotateViewY(angle);
}

void SceneInput::zoomAt(int x, int y, float factor) {
    GraphMgr::instance()->zoomAt(x, y, factor);
}

// The result only goes back to the caller; dragSupport and endSupport do not depend on it here.
bool SceneInput::beginSupport(int x, int y) {
    return GraphMgr::instance()->beginSupport(x, y);
}

void SceneInput::dragSupport(int x, int y) {
    GraphMgr::instance()->dragSupport(x, y);
}

void SceneInput::endSupport(int x, int y) {
    GraphMgr::instance()->endSupport(x, y);
}

void SceneInput::removeSupport(int x, int y) {
    GraphMgr::instance()->removeSupport(x, y);
}
