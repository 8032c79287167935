#pragma once

#include "scene/interface/EditManager.h"
#include "scene/interface/MaterialManager.h"
#include "scene/interface/ModelManager.h"
#include "scene/interface/ProjectManager.h"
#include "scene/interface/SceneManager.h"

namespace graph {

// Makes and destroys the managers; callers never name the implementations. Stateless: any
// caller may keep one. A create operation returns null (after a line on standard output) when
// construction throws; a destroy operation ignores null and managers of another implementation.
class ManagerFactory {
public:
    ModelManager* createModelManager();
    SceneManager* createSceneManager();
    MaterialManager* createMaterialManager();
    EditManager* createEditManager();
    ProjectManager* createProjectManager();
    void destroyModelManager(ModelManager* manager);
    void destroySceneManager(SceneManager* manager);
    void destroyMaterialManager(MaterialManager* manager);
    void destroyEditManager(EditManager* manager);
    void destroyProjectManager(ProjectManager* manager);
};

} // namespace graph
