#pragma once

#include <string>

// Prints the progress lines that the back-end reads: each begins with the four-letter prefix
// of its stage and is flushed at once. The stages come in a fixed order; reaching a stage
// first reports every stage before it that has not been reported, so the lines always follow
// the order whatever order the slicer announces its steps in.
class StageReporter {
public:
    enum Stage {
        Load,
        Slice,
        Outline,
        Inset,
        Infill,
        Wall,
        Raft,
        PreExtrude,
        Path,
        Travel,
        Export,
        Count
    };

    explicit StageReporter(bool quiet) : quiet_(quiet) {}

    // Reports the stage with the text (its name and the text as one line), after the
    // stages before it; a stage already passed is reported again only when again is set.
    void reach(Stage stage, const std::string& text, bool again = false);
    // The stage slic3r announces with the text after its "=> " arrow, or -1 for none.
    static int stageOfSlic3rLine(const std::string& line);
    static const char* name(Stage stage);

private:
    bool quiet_;
    int next_ = Load; // the first stage not reported yet
};
