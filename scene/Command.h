#pragma once

namespace graph {

// An undoable change of the scene. The command history runs redo for the first application
// and every redo, and undo to take the change back; both leave the scene consistent whatever
// the command refused to do.
class Command {
public:
    Command() = default;
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    virtual void redo() = 0;
    virtual void undo() = 0;
};

} // namespace graph
