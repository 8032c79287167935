#pragma once

#include "interface/Handles.h"
#include "scene/ProjectFileFormat.h"

// Turns the checked records of a project file into new models with their support trees. It
// is the only step of opening that touches the process-wide support dimensions, and it puts
// them back when it fails.
class ProjectModelBuilder {
public:
    // Appends the models of data; false, with models empty and the support dimensions as they
    // were, when any of them cannot be made.
    static bool build(const projectfile::ProjectData& data, graph::ProjectModels* models);
};
