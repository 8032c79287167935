#pragma once

// The undo and redo history of the scene's edits, one per scene mode. Only what the scene
// manager needs is here so far: the edit commands that fill it come with the edit manager.
class CommandStack {
public:
    static CommandStack* instance();

    CommandStack(const CommandStack&) = delete;
    CommandStack& operator=(const CommandStack&) = delete;

    // Forgets every command of the current mode's history.
    void clear();

private:
    CommandStack() = default;
    ~CommandStack() = default;
};
