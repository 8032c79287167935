#pragma once

#include "FaceModelTestUtil.h"
#include "scene/FaceModel.h"
#include "scene/PickSet.h"
#include "scene/Scene.h"

#include <QSharedPointer>

// Helpers for the tests of the scene and the scene manager, which share process-wide objects.
namespace scenetest {

// Puts the scene and the pick set back to the state of a fresh process.
inline void resetScene() {
    Scene* scene = Scene::instance();
    scene->release();
    scene->clearGcodeModel();
    scene->setMode(SceneMode::ModelEdit, true);
    scene->setShowOutline(false);
    scene->setShowOverhang(false);
    scene->setSnapMode(false);
    scene->setFacetVisible(false);
    scene->setPreviewSupport(QSharedPointer<SupportNode>());
    scene->setTarget(Vec3());
    scene->setPan(Vec3());
    scene->setZoom(1.0f, Vec3());
    scene->setRotation(0.0f, 0.0f, 0.0f);
    scene->setModified(false);
    PickSet::instance().reset();
    PickSet::instance().setFlags(0);
}

// A placed box model spanning lo..hi.
inline QSharedPointer<FaceModel> boxModel(const Vec3& lo, const Vec3& hi) {
    return QSharedPointer<FaceModel>::create(modeltest::boxMesh(lo, hi));
}

} // namespace scenetest
