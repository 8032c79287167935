/*
 * Walks the support trees in preorder on a stack of its own and prints each column as it is
 * popped, with ids running on across the roots.
 */
#include "ColumnWriter.h"

#include "scene/SupportNode.h"

#include <utility>

int writeColumns(std::FILE* out, const std::vector<QSharedPointer<SupportNode>>& roots) {
    int next = 0;
    // Explicit stack of (column, parent id): trees may be deep.
    std::vector<std::pair<QSharedPointer<SupportNode>, int>> pending;
    for (const QSharedPointer<SupportNode>& root : roots) {
        pending.emplace_back(root, -1);
        while (!pending.empty()) {
            const auto [node, parent] = pending.back();
            pending.pop_back();
            const int id = next++;
            std::fprintf(out, "%d %d", id, parent);
            for (const Vec3& p : node->getPoints())
                std::fprintf(out, " %.3f %.3f %.3f", p.x, p.y, p.z);
            std::fputc('\n', out);
            const auto& children = node->getChildren();
            // Pushed last to first so that the first child is popped next: for root 0 with
            // children A and B, A gets 1, A's child 2 and B 3.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                pending.emplace_back(*it, id);
        }
    }
    return next;
}
