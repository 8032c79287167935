#pragma once

#include "geometry/Progress.h"
#include "scene/interface/Handles.h"

#include <QString>
#include <QStringList>

namespace graph {

// Project files: new, open (into a ProjectId whose models reach the scene on the user-interface
// thread), save, and the project's name and modified state.
class ProjectManager {
public:
    virtual ~ProjectManager() = default;

    virtual int newProject() = 0;
    virtual ProjectId* openProject(const QString& path, ProgressCallback callback, void* user) = 0;
    virtual int addProjectToScene(ProjectId* id) = 0;
    virtual void releaseProjectId(ProjectId* id) = 0;
    virtual int saveProjectAs(const QString& path, ProgressCallback callback, void* user) = 0;
    virtual int saveProject(ProgressCallback callback, void* user) = 0;
    virtual void clearProject() = 0;
    virtual bool isNewProject() = 0;
    virtual bool isModified() = 0;
    virtual QString getProjectName() = 0;
    virtual QStringList getProjectSuffixes() = 0;
};

} // namespace graph
