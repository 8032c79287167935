#pragma once

#include "scene/Command.h"

#include <deque>
#include <memory>

// One undo and redo history. Only the back of each stack is used; the pair owns every
// command in it and deletes them newest first.
class UndoRedoPair {
public:
    UndoRedoPair() = default;
    ~UndoRedoPair();
    UndoRedoPair(const UndoRedoPair&) = delete;
    UndoRedoPair& operator=(const UndoRedoPair&) = delete;

    // Applies the command, records it for undo and drops everything that could be redone;
    // false, with nothing changed, for a null command.
    bool push(std::unique_ptr<graph::Command> command);
    // Take back the newest command, or apply the newest undone one again; false when there is
    // none.
    bool undo();
    bool redo();
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void clear();

private:
    std::deque<std::unique_ptr<graph::Command>> undo_;
    std::deque<std::unique_ptr<graph::Command>> redo_;
};
