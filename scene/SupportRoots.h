#pragma once

#include <QSharedPointer>
#include <vector>

class FaceModel;
class SupportNode;

namespace graph {

using SupportList = std::vector<QSharedPointer<SupportNode>>;

// Replaces the model's support roots by roots, in their order, each owned by the model. The
// roots it drops are unpicked and unhovered with their subtrees.
void replaceSupportRoots(const QSharedPointer<FaceModel>& model, const SupportList& roots);

// Hangs node, owned by model, under parent, or at the end of the model's roots when parent is
// null: where a command took it from.
void reattachSupport(const QSharedPointer<FaceModel>& model,
                     const QSharedPointer<SupportNode>& node,
                     const QSharedPointer<SupportNode>& parent);

// Takes the node and every node below it out of the pick set's picked and hovered columns and
// clears their picked and hovered bits, so that no pick outlives a column leaving the scene.
void unpickSupportTree(const QSharedPointer<SupportNode>& node);

} // namespace graph
