#pragma once

// What the scene shows and which edits it accepts. The values are stored and passed as ints.
enum class SceneMode : int {
    ModelEdit = 0,    // placing and editing models
    GcodePreview = 1, // the G-code preview is shown instead of the models
    SupportEdit = 2,  // support columns are picked and edited
};
