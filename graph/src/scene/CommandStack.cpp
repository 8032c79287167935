#include "scene/CommandStack.h"

CommandStack* CommandStack::instance() {
    static CommandStack stack;
    return &stack;
}

void CommandStack::clear() {
    // Nothing is recorded yet: commands arrive with the edit manager.
}
