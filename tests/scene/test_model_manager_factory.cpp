/*
 * Checks that the factory hands out the concrete Impl classes behind the abstract manager
 * pointers, and that each kind has its own destroy call, which takes null as well.
 */
#include "scene/MaterialManagerImpl.h"
#include "scene/ModelManagerImpl.h"
#include "scene/SceneManagerImpl.h"
#include "scene/interface/ManagerFactory.h"

#include <gtest/gtest.h>

TEST(ManagerFactory, MakesEachImplementationAndDestroysIt) {
    graph::ManagerFactory factory;
    graph::ModelManager* model = factory.createModelManager();
    graph::SceneManager* scene = factory.createSceneManager();
    graph::MaterialManager* material = factory.createMaterialManager();
    // dynamic_cast gives null for an object of another class, so these lines check the concrete
    // type as well as creation.
    EXPECT_TRUE(dynamic_cast<graph::ModelManagerImpl*>(model));
    EXPECT_TRUE(dynamic_cast<graph::SceneManagerImpl*>(scene));
    EXPECT_TRUE(dynamic_cast<graph::MaterialManagerImpl*>(material));
    // Destroying deletes (leak-checked); null is ignored.
    factory.destroyModelManager(model);
    factory.destroySceneManager(scene);
    factory.destroyMaterialManager(material);
    factory.destroyModelManager(nullptr);
    factory.destroySceneManager(nullptr);
    factory.destroyMaterialManager(nullptr);
}
