// The edit manager generating columns through the support layer's backend.

#include "SupportTestUtil.h"
#include "scene/CommandStack.h"
#include "scene/EditManagerImpl.h"
#include "scene/ModelRegistry.h"
#include "scene/PickSet.h"
#include "scene/Scene.h"
#include "scene/SupportData.h"
#include "scene/SupportNode.h"
#include "scene/interface/Handles.h"
#include "scene/interface/SupportParam.h"
#include "support/SupportEditBackendImpl.h"
#include "support/SupportSliceData.h"

#include <gtest/gtest.h>

namespace {

// Puts one model, a plate on a post without supports, into the scene and the registry and gives it
// a handle, so that each test can call the manager by id. Singletons are reset both before and
// after, because they outlive the fixture.
class EditManagerGenerateTest : public ::testing::Test {
protected:
    void SetUp() override {
        SupportSliceData::instance().clear();
        SupportData::resetInstance();
        PickSet::instance().reset();
        Scene::instance()->addModel(model);
        ModelRegistry::instance().addModel(model);
        // The fixture itself is the owner of the handle, which is how TearDown frees it without
        // naming it.
        id = graph::newMeshId(model.data(), this);
        SupportEditBackendImpl::install();
    }
    void TearDown() override {
        SupportEditBackend::install(nullptr);
        // The history is cleared once in each editing mode, so that no command holding this model
        // stays behind in either.
        for (const SceneMode mode : {SceneMode::SupportEdit, SceneMode::ModelEdit}) {
            Scene::instance()->setMode(mode, true);
            CommandStack::instance()->clear();
        }
        graph::freeHandlesOf(this);
        ModelRegistry::instance().clear();
        Scene::instance()->clearModels();
        PickSet::instance().reset();
        SupportSliceData::instance().clear();
        SupportData::resetInstance();
    }

    QSharedPointer<FaceModel> model = supporttest::plateOnPostModel();
    graph::MeshId* id = nullptr;
    SupportParam param;
    graph::EditManagerImpl manager;
};

TEST_F(EditManagerGenerateTest, GeneratesOnlyInSupportEditingAndUndoesToTheOldColumns) {
    // A column placed by hand stands in for earlier supports: generation must replace it, and undo
    // must bring it back.
    const QSharedPointer<SupportNode> old = QSharedPointer<SupportNode>::create();
    old->build({Vec3(5, 5, 10), Vec3(5, 5, 0)}, true, true);
    model->addSupport(old);
    old->setOwner(model);

    Scene::instance()->setMode(SceneMode::ModelEdit, true);
    // Outside support editing the call is refused before it touches anything: the old column stays
    // and no command is pushed.
    EXPECT_FALSE(manager.generateModelSupports(id, &param, nullptr, nullptr));
    ASSERT_EQ(model->getSupports(), std::vector<QSharedPointer<SupportNode>>{old});
    EXPECT_FALSE(manager.canUndo());

    Scene::instance()->setMode(SceneMode::SupportEdit, true);
    ASSERT_TRUE(manager.generateSupports({id}, &param, nullptr, nullptr));
    const std::vector<QSharedPointer<SupportNode>> generated = model->getSupports();
    ASSERT_FALSE(generated.empty());
    EXPECT_NE(generated.front(), old);
    for (const QSharedPointer<SupportNode>& root : generated)
        EXPECT_EQ(root->getOwner(), model);
    // Shared pointers compare by address, so undo must restore the very same node, and redo the
    // very nodes generated before rather than equal new ones.
    ASSERT_TRUE(manager.undo());
    EXPECT_EQ(model->getSupports(), std::vector<QSharedPointer<SupportNode>>{old});
    ASSERT_TRUE(manager.redo());
    EXPECT_EQ(model->getSupports(), generated);
}

TEST_F(EditManagerGenerateTest, ARefusedGenerationSaysSoAndPushesNothing) {
    Scene::instance()->setMode(SceneMode::SupportEdit, true);
    // A layer height of zero makes the parameters unusable; the failure must leave neither columns
    // nor an undo step.
    param.layerHeight = 0.0f;
    EXPECT_FALSE(manager.generateModelSupports(id, &param, nullptr, nullptr));
    EXPECT_EQ(model->supportCount(), 0);
    EXPECT_FALSE(manager.canUndo());
}

} // namespace
