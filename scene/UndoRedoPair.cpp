/*
 * Keeps history as commands moving between two stacks: push applies a command and puts it on the
 * undo stack, while undo and redo each take the newest command from one stack, run it and append
 * it to the other.
 */
#include "scene/UndoRedoPair.h"

namespace {

// The order in which a deque destroys its elements when cleared is unspecified, hence the pops
// from the back.
void dropNewestFirst(std::deque<std::unique_ptr<graph::Command>>& stack) {
    while (!stack.empty())
        stack.pop_back();
}

// Takes the newest command of from, runs step on it and records it on to.
bool moveNewest(std::deque<std::unique_ptr<graph::Command>>& from,
                std::deque<std::unique_ptr<graph::Command>>& to, void (graph::Command::*step)()) {
    if (from.empty())
        return false;
    std::unique_ptr<graph::Command> command = std::move(from.back());
    from.pop_back();
    ((*command).*step)();
    to.push_back(std::move(command));
    return true;
}

} // namespace

UndoRedoPair::~UndoRedoPair() {
    clear();
}

bool UndoRedoPair::push(std::unique_ptr<graph::Command> command) {
    if (!command)
        return false;
    command->redo();
    undo_.push_back(std::move(command));
    dropNewestFirst(redo_);
    return true;
}

bool UndoRedoPair::undo() {
    return moveNewest(undo_, redo_, &graph::Command::undo);
}

bool UndoRedoPair::redo() {
    return moveNewest(redo_, undo_, &graph::Command::redo);
}

void UndoRedoPair::clear() {
    dropNewestFirst(undo_);
    dropNewestFirst(redo_);
}
