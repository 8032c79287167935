#pragma once

// What a mouse drag on the picked models does. The values are stored and passed as ints.
enum class EditTool : int {
    None = 0,
    Move = 1,
    Rotate = 2,
    Scale = 3,
};
