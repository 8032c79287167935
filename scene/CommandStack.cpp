/*
 * Sends each edit and query to one UndoRedoPair, looked up again on every call. With one history
 * per mode, undo works on the mode the scene is in now, not on the one of the last push.
 */
#include "scene/CommandStack.h"

#include "scene/Scene.h"

#include <utility>

CommandStack* CommandStack::instance() {
    static CommandStack stack;
    return &stack;
}

UndoRedoPair& CommandStack::current() {
    return pairOf(Scene::instance()->mode());
}

UndoRedoPair& CommandStack::pairOf(SceneMode sceneMode) {
    const Scene* scene = Scene::instance();
    // A negative mode would become a huge index here, so the one upper bound check catches it too.
    const auto mode = static_cast<size_t>(sceneMode);
    // A mode value from outside the enumeration shares the first history.
    if (!scene->perModeUndo() || mode >= pairs_.size())
        return pairs_[0];
    return pairs_[mode];
}

bool CommandStack::push(std::unique_ptr<graph::Command> command) {
    return current().push(std::move(command));
}

bool CommandStack::pushTo(SceneMode mode, std::unique_ptr<graph::Command> command) {
    return pairOf(mode).push(std::move(command));
}

bool CommandStack::undo() {
    return current().undo();
}

bool CommandStack::redo() {
    return current().redo();
}

bool CommandStack::canUndo() {
    return current().canUndo();
}

bool CommandStack::canRedo() {
    return current().canRedo();
}

void CommandStack::clear() {
    current().clear();
}

// While the scene keeps a single history, this empties it whichever mode is named.
void CommandStack::clear(SceneMode mode) {
    pairOf(mode).clear();
}
