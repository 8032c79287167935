#pragma once

#include "geometry/Progress.h"
#include "scene/EditCommand.h"
#include "scene/SupportRoots.h"
#include "scene/interface/SupportParam.h"

#include <atomic>
#include <vector>

namespace graph {

// Generates new columns for the selected models and swaps them for the old ones.
//
// The constructor runs the generator, on whichever thread asks for it (the task thread), into
// the command's own list: it reads the models' meshes and placements but never their columns,
// and changes nothing the user-interface thread draws. The models take the new columns only
// when the command is pushed, on the user-interface thread; the first redo keeps the roots
// the models had then, which undo gives back in their old order.
//
// A generation that failed or was aborted leaves the command empty: the caller asks
// succeeded() and pushes nothing; pushed all the same, redo and undo change nothing.
class SupportGenerateCommand : public EditCommand {
public:
    // abortFlag, when given, may be set by another thread to stop the generation; it must
    // outlive the constructor.
    SupportGenerateCommand(ModelList selection, const SupportParam& param,
                           ProgressCallback callback, void* user,
                           const std::atomic<bool>* abortFlag = nullptr);

    // What the generator returned: 0 done, -1 failed, SupportGenerator::kAborted.
    int result() const { return result_; }
    bool succeeded() const { return result_ == 0; }
    // The roots of the generated trees, each owned by the model it supports.
    const SupportList& generated() const { return generated_; }

    void redo() override;
    void undo() override;

private:
    SupportParam param_;
    int result_ = -1;
    SupportList generated_;
    std::vector<QSharedPointer<FaceModel>> owners_;
    bool previousKept_ = false;
    std::vector<SupportList> previous_;
};

} // namespace graph
