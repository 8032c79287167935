/*
 * Runs a generation at construction and later swaps its result with the columns the models had.
 * The constructor fills generated_ and owners_, redo puts them in place, and undo restores what
 * the first redo saved in previous_.
 */
#include "support/SupportGenerateCommand.h"

#include "scene/FaceModel.h"
#include "scene/SupportNode.h"
#include "support/SupportGenerator.h"

#include <utility>

namespace graph {

SupportGenerateCommand::SupportGenerateCommand(ModelList selection, const SupportParam& param,
                                               ProgressCallback callback, void* user,
                                               const std::atomic<bool>* abortFlag)
    : EditCommand(std::move(selection)), param_(param) {
    SupportGenerator generator;
    generator.setAbortFlag(abortFlag);
    result_ = generator.generateSupport(this->selection(), &param_, &generated_, callback, user);
    if (result_ != 0)
        generated_.clear();
    // Runs parallel to generated_: owners_[i] is the model that redo gives generated_[i] to.
    owners_.reserve(generated_.size());
    for (const QSharedPointer<SupportNode>& root : generated_)
        owners_.push_back(root->getOwner());
}

void SupportGenerateCommand::redo() {
    if (!succeeded())
        return;
    // Saved once, before anything is replaced; a later redo keeps this first record. Entry i
    // belongs to selection()[i], the pairing undo relies on.
    if (!previousKept_) {
        for (const QSharedPointer<FaceModel>& model : selection())
            previous_.push_back(model->getSupports());
        previousKept_ = true;
    }
    // The old columns go first, so that a model never holds old and new ones at once.
    for (const QSharedPointer<FaceModel>& model : selection())
        replaceSupportRoots(model, {});
    for (size_t i = 0; i < generated_.size(); ++i) {
        // A root without an owner has no model to go to.
        if (!owners_[i])
            continue;
        owners_[i]->addSupport(generated_[i]);
        generated_[i]->setOwner(owners_[i]);
    }
}

void SupportGenerateCommand::undo() {
    if (!succeeded() || !previousKept_)
        return;
    for (size_t i = 0; i < selection().size(); ++i)
        replaceSupportRoots(selection()[i], previous_[i]);
}

} // namespace graph
