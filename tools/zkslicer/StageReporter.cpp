/*
 * Turns slic3r's announcements into an ordered list of progress lines without gaps.
 * stageOfSlic3rLine maps a line of output to a stage, and reach prints that stage after those
 * still due before it. next_ carries the progress from one call to the next, and it advances in
 * quiet mode too.
 */
#include "StageReporter.h"

#include <cstdio>

const char* StageReporter::name(Stage stage) {
    static const char* const names[Count] = {"loading", "slicing", "outlines", "insets",
                                             "infill",  "wall",    "raft",     "preExtrude",
                                             "paths",   "travel",  "export"};
    return names[stage];
}

void StageReporter::reach(Stage stage, const std::string& text, bool again) {
    if (stage < next_ && !again) {
        return;
    }
    // With next_ at Slice, reaching Infill with a text prints slicing, outlines and insets bare,
    // then infill with the text.
    for (int s = next_; s <= stage; ++s) {
        const bool last = s == stage;
        if (!quiet_) {
            std::printf("%s%s%s\n", name(Stage(s)), last && !text.empty() ? ": " : "",
                        last ? text.c_str() : "");
            std::fflush(stdout);
        }
    }
    if (stage < next_ && !quiet_) {
        std::printf("%s%s%s\n", name(stage), text.empty() ? "" : ": ", text.c_str());
        std::fflush(stdout);
    }
    // Repeating an earlier stage must not move next_ back, or the stages after it would be printed
    // twice.
    if (stage >= next_) {
        next_ = stage + 1;
    }
}

int StageReporter::stageOfSlic3rLine(const std::string& line) {
    static const struct {
        const char* text;
        Stage stage;
    } table[] = {
        {"=> Processing triangulated mesh", Slice},
        {"=> Slicing", Slice},
        {"=> Generating perimeters", Inset},
        {"=> Preparing infill", Infill},
        {"=> Detecting solid surfaces", Infill},
        {"=> Detect bridges", Infill},
        {"=> Generating horizontal shells", Infill},
        {"=> Combining infill", Infill},
        {"=> Infilling layers", Infill},
        {"=> Generating skirt", Wall},
        {"=> Generating brim", Wall},
        {"=> Generating support material", Raft},
        {"=> Exporting G-code", Travel},
    };
    for (const auto& entry : table) {
        if (line.rfind(entry.text, 0) == 0) {
            return entry.stage;
        }
    }
    // Load is 0, so "no stage" needs a negative value.
    return -1;
}
