#pragma once

#include "scene/Command.h"
#include "scene/SceneMode.h"
#include "scene/UndoRedoPair.h"

#include <array>
#include <memory>

// The undo and redo history of the scene's edits: one pair per scene mode, so that undo in
// support editing never takes back a model edit and the other way round. Which pair an
// operation uses is read from the Scene each time: the pair of its current mode while the
// scene keeps one history per mode, else the first pair for every mode.
class CommandStack {
public:
    static CommandStack* instance();

    CommandStack(const CommandStack&) = delete;
    CommandStack& operator=(const CommandStack&) = delete;

    // Runs the command and records it; the history owns it from now on. False only for null.
    bool push(std::unique_ptr<graph::Command> command);
    // As push, but records the command in the history of mode, whatever the current mode.
    bool pushTo(SceneMode mode, std::unique_ptr<graph::Command> command);
    bool undo();
    bool redo();
    bool canUndo();
    bool canRedo();
    // Forgets every command of the current history.
    void clear();
    // Forgets every command of mode's history.
    void clear(SceneMode mode);

private:
    CommandStack() = default;
    ~CommandStack() = default;

    UndoRedoPair& current();
    UndoRedoPair& pairOf(SceneMode mode);

    std::array<UndoRedoPair, 3> pairs_;
};
