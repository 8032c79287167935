#pragma once

#include <cstdint>

// Changes to a display flag or a word of state bits that tell whether they changed anything,
// so that callers redraw, and pass the change on, only then.

template <typename T> bool assignChanged(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

// Sets the bits unless the state has any of them already.
inline bool addStateBits(uint32_t& state, uint32_t bits) {
    if (state & bits)
        return false;
    state |= bits;
    return true;
}

// Clears the bits unless the state has none of them.
inline bool removeStateBits(uint32_t& state, uint32_t bits) {
    if (!(state & bits))
        return false;
    state &= ~bits;
    return true;
}
