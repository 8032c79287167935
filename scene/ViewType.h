#pragma once

// The camera presets of the view.
enum class ViewType : int {
    Home = 0,
    Top = 1,
    Bottom = 2,
    Front = 3,
    Back = 4,
    Left = 5,
    Right = 6,
};
