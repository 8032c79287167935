#pragma once

#include "interface/ProjectManager.h"

#include <QString>

namespace graph {

// The project manager: writes the scene's models as a project file, reads one into a
// ProjectId that the user-interface thread later hands to the scene, and keeps the project's
// name and new state (the modified state lives in the scene). An opened project takes the
// file's name only when its models reach the scene, so that until then a save still writes
// the scene that is shown under the name it was shown with.
class ProjectManagerImpl : public ProjectManager {
public:
    ProjectManagerImpl() = default;
    ~ProjectManagerImpl() override = default;

    int newProject() override;
    ProjectId* openProject(const QString& path, ProgressCallback callback, void* user) override;
    int addProjectToScene(ProjectId* id) override;
    void releaseProjectId(ProjectId* id) override;
    int saveProjectAs(const QString& path, ProgressCallback callback, void* user) override;
    int saveProject(ProgressCallback callback, void* user) override;
    void clearProject() override;
    bool isNewProject() override { return newProject_; }
    bool isModified() override;
    QString getProjectName() override;
    QStringList getProjectSuffixes() override;

private:
    bool newProject_ = true;
    int version_ = 0;
    QString fileName_ = QStringLiteral("untitle.dvx");
};

} // namespace graph
