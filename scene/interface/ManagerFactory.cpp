/*
 * Creates and destroys the five managers, tying each interface to one implementation class so that
 * callers need only the interface. Creation reports failure as a logged message and a null
 * pointer, so callers must check the result.
 */
#include "scene/interface/ManagerFactory.h"

#include "geometry/Log.h"
#include "scene/EditManagerImpl.h"
#include "scene/MaterialManagerImpl.h"
#include "scene/ModelManagerImpl.h"
#include "scene/ProjectManagerImpl.h"
#include "scene/SceneManagerImpl.h"

namespace graph {

namespace {

template <class Impl, class Interface> Interface* create(const char* failure) {
    try {
        // If the constructor throws, the language frees the storage before the catch block runs,
        // so no half-made manager is left behind.
        return new Impl;
    } catch (...) {
        // The text is passed as an argument to a fixed format, so a percent sign in it would not
        // be read as a conversion.
        printLog(__FILE__, __LINE__, "%s", failure);
        return nullptr;
    }
}

// Deletes only a manager of the expected implementation.
template <class Impl, class Interface> void destroy(Interface* manager) {
    // The cast gives null for a null pointer or another implementation, and deleting null does
    // nothing.
    delete dynamic_cast<Impl*>(manager);
}

} // namespace

ModelManager* ManagerFactory::createModelManager() {
    return create<ModelManagerImpl, ModelManager>("Fail To Create ModelManager!\n");
}

SceneManager* ManagerFactory::createSceneManager() {
    return create<SceneManagerImpl, SceneManager>("Fail To Create SceneManager!\n");
}

MaterialManager* ManagerFactory::createMaterialManager() {
    return create<MaterialManagerImpl, MaterialManager>("Fail To Create MaterialManager!\n");
}

EditManager* ManagerFactory::createEditManager() {
    return create<EditManagerImpl, EditManager>("Fail To Create EditManager!\n");
}

ProjectManager* ManagerFactory::createProjectManager() {
    return create<ProjectManagerImpl, ProjectManager>("Fail To Create ProjectManager!\n");
}

void ManagerFactory::destroyModelManager(ModelManager* manager) {
    destroy<ModelManagerImpl>(manager);
}

void ManagerFactory::destroySceneManager(SceneManager* manager) {
    destroy<SceneManagerImpl>(manager);
}

void ManagerFactory::destroyMaterialManager(MaterialManager* manager) {
    destroy<MaterialManagerImpl>(manager);
}

void ManagerFactory::destroyEditManager(EditManager* manager) {
    destroy<EditManagerImpl>(manager);
}

void ManagerFactory::destroyProjectManager(ProjectManager* manager) {
    destroy<ProjectManagerImpl>(manager);
}

} // namespace graph
