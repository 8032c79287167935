#pragma once

#include "scene/interface/ManagerFactory.h"

// The graph managers one tool run asks for, made by the factory in the order scene, models,
// edit, project and destroyed in the reverse order; a manager not asked for stays null.
class ToolManagers {
public:
    enum Part : unsigned { Scene = 1, Models = 2, Edit = 4, Project = 8 };

    explicit ToolManagers(unsigned parts)
        : scene(parts & Scene ? factory.createSceneManager() : nullptr),
          models(parts & Models ? factory.createModelManager() : nullptr),
          edit(parts & Edit ? factory.createEditManager() : nullptr),
          project(parts & Project ? factory.createProjectManager() : nullptr), parts_(parts) {}
    ~ToolManagers() {
        factory.destroyProjectManager(project);
        factory.destroyEditManager(edit);
        factory.destroyModelManager(models);
        factory.destroySceneManager(scene);
    }
    ToolManagers(const ToolManagers&) = delete;
    ToolManagers& operator=(const ToolManagers&) = delete;

    // Whether every manager asked for was made.
    bool started() const {
        return (!(parts_ & Scene) || scene) && (!(parts_ & Models) || models) &&
               (!(parts_ & Edit) || edit) && (!(parts_ & Project) || project);
    }

    graph::ManagerFactory factory;
    graph::SceneManager* scene;
    graph::ModelManager* models;
    graph::EditManager* edit;
    graph::ProjectManager* project;

private:
    unsigned parts_; // the Part bits asked for
};
