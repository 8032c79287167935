#pragma once

#include "scene/FaceModel.h"
#include "scene/ListOps.h"
#include "scene/PickSet.h"
#include "scene/SupportNode.h"

#include <QSharedPointer>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// What the support commands change, captured so that two moments can be compared.
namespace supportcmdtest {

using NodePtr = QSharedPointer<SupportNode>;
using ModelPtr = QSharedPointer<FaceModel>;
using NodeList = std::vector<NodePtr>;

struct NodeState {
    const SupportNode* node;
    const FaceModel* owner;
    const SupportNode* parent;
    std::vector<const SupportNode*> children;
    uint32_t state;
    std::vector<Vec3> points;
};

struct SupportState {
    std::vector<std::vector<const SupportNode*>> roots;
    std::vector<NodeState> nodes;
    std::vector<const SupportNode*> picked;
    const SupportNode* hovered;
};

// Every node of the trees below the roots, parents before children, without recursion.
inline NodeList treeNodes(const NodeList& roots) {
    NodeList nodes;
    for (const NodePtr& root : roots) {
        if (root && !contains(nodes, root))
            nodes.push_back(root);
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (const NodePtr& child : nodes[i]->getChildren()) {
            if (!contains(nodes, child))
                nodes.push_back(child);
        }
    }
    return nodes;
}

// The models' roots in order, and the links, owners, children, state and points of every node
// in their trees and in the trees of the extra nodes (columns not attached at the moment).
inline SupportState capture(const std::vector<ModelPtr>& models, const NodeList& extra) {
    SupportState s;
    NodeList all(extra);
    for (const ModelPtr& model : models) {
        s.roots.emplace_back();
        for (const NodePtr& root : model->getSupports()) {
            s.roots.back().push_back(root.data());
            all.push_back(root);
        }
    }
    for (const NodePtr& node : treeNodes(all)) {
        NodeState n{node.data(), node->getOwner().data(), node->getParent().data(),
                    {},          node->getState(),        node->getPoints()};
        for (const NodePtr& child : node->getChildren())
            n.children.push_back(child.data());
        s.nodes.push_back(n);
    }
    std::sort(s.nodes.begin(), s.nodes.end(),
              [](const NodeState& a, const NodeState& b) { return a.node < b.node; });
    for (const NodePtr& node : PickSet::instance().pickedSupports())
        s.picked.push_back(node.data());
    s.hovered = PickSet::instance().hoveredSupport().data();
    return s;
}

inline bool samePoints(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z)
            return false;
    }
    return true;
}

// Picks and state bits are compared only when withPicks is set: undo does not pick again
// what the removal unpicked. Without withRootOrder each model's roots are compared as a set.
inline void expectSame(const SupportState& e, const SupportState& a, const std::string& when,
                       bool withPicks = true, bool withRootOrder = true) {
    if (withRootOrder) {
        EXPECT_EQ(e.roots, a.roots) << when;
    } else {
        ASSERT_EQ(e.roots.size(), a.roots.size()) << when;
        for (size_t m = 0; m < e.roots.size(); ++m) {
            auto x = e.roots[m];
            auto y = a.roots[m];
            std::sort(x.begin(), x.end());
            std::sort(y.begin(), y.end());
            EXPECT_EQ(x, y) << when << ", model " << m;
        }
    }
    ASSERT_EQ(e.nodes.size(), a.nodes.size()) << when;
    for (size_t i = 0; i < e.nodes.size(); ++i) {
        const NodeState& x = e.nodes[i];
        const NodeState& y = a.nodes[i];
        EXPECT_EQ(x.node, y.node) << when << ", node " << i;
        EXPECT_EQ(x.owner, y.owner) << when << ", node " << i;
        EXPECT_EQ(x.parent, y.parent) << when << ", node " << i;
        EXPECT_EQ(x.children, y.children) << when << ", node " << i;
        EXPECT_TRUE(samePoints(x.points, y.points)) << when << ", node " << i;
        if (withPicks) {
            EXPECT_EQ(x.state, y.state) << when << ", node " << i;
        }
    }
    if (withPicks) {
        EXPECT_EQ(e.picked, a.picked) << when;
        EXPECT_EQ(e.hovered, a.hovered) << when;
    }
}

// The pick set names only columns hanging under the models, and no column outside their
// trees keeps a picked or hovered bit.
inline void expectPicksAttached(const std::vector<ModelPtr>& models, const NodeList& detached,
                                const std::string& when) {
    NodeList attached;
    for (const ModelPtr& model : models) {
        for (const NodePtr& node : treeNodes(model->getSupports()))
            attached.push_back(node);
    }
    for (const NodePtr& node : PickSet::instance().pickedSupports())
        EXPECT_TRUE(contains(attached, node)) << when << ": a picked column left the models";
    if (const NodePtr hovered = PickSet::instance().hoveredSupport()) {
        EXPECT_TRUE(contains(attached, hovered)) << when << ": the hovered column left the models";
    }
    for (const NodePtr& node : treeNodes(detached)) {
        if (!contains(attached, node)) {
            EXPECT_EQ(node->getState(), 0u) << when << ": a detached column keeps its marks";
        }
    }
}

} // namespace supportcmdtest
