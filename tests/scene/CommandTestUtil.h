#pragma once

#include "DecimalCommaLocale.h"
#include "SceneTestUtil.h"
#include "scene/CommandStack.h"
#include "scene/ListOps.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

// What the edit commands change, captured so that two moments can be compared.
namespace commandtest {

struct ModelState {
    const FaceModel* model;
    Matrix4 matrix;
    BoundingBox box;
    bool picked;
    int extruder;
};

// The scene's models with their world matrices, boxes, picks and extruders, in the order of
// their addresses: undoing a deletion appends the models again.
inline std::vector<ModelState> capture() {
    std::vector<ModelState> states;
    for (const QSharedPointer<FaceModel>& m : Scene::instance()->models()) {
        states.push_back({m.data(), m->getMatrix(), m->getBoundingBox(),
                          contains(PickSet::instance().picked(), m), m->getExtruder()});
    }
    std::sort(states.begin(), states.end(),
              [](const ModelState& a, const ModelState& b) { return a.model < b.model; });
    return states;
}

inline void expectVec(const Vec3& expected, const Vec3& actual, float tolerance = 1e-3f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

inline bool isFinite(const Matrix4& m) {
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(m[i]))
            return false;
    }
    return true;
}

inline void expectSame(const std::vector<ModelState>& expected,
                       const std::vector<ModelState>& actual, const char* when,
                       float tolerance = 2e-3f) {
    ASSERT_EQ(expected.size(), actual.size()) << when;
    for (size_t i = 0; i < expected.size(); ++i) {
        const ModelState& e = expected[i];
        const ModelState& a = actual[i];
        EXPECT_EQ(e.model, a.model) << when << ", model " << i;
        EXPECT_TRUE(isFinite(a.matrix)) << when << ", model " << i;
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(e.matrix[k], a.matrix[k], tolerance) << when << ", model " << i;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(e.box.min[k], a.box.min[k], tolerance) << when << ", model " << i;
            EXPECT_NEAR(e.box.max[k], a.box.max[k], tolerance) << when << ", model " << i;
        }
        EXPECT_EQ(e.picked, a.picked) << when << ", model " << i;
        EXPECT_EQ(e.extruder, a.extruder) << when << ", model " << i;
    }
}

// The pick set lists only models of the scene, and exactly those carry the picked bit.
inline void expectPicksConsistent(const char* when) {
    const Scene* scene = Scene::instance();
    for (const QSharedPointer<FaceModel>& m : PickSet::instance().picked())
        EXPECT_TRUE(scene->containsModel(m.data())) << when;
    for (const QSharedPointer<FaceModel>& m : scene->models()) {
        EXPECT_EQ(bool(m->getState() & FaceModel::Picked),
                  contains(PickSet::instance().picked(), m))
            << when;
    }
}

// Numbers as a German desktop writes them, for as long as the object lives: with a decimal
// comma in the C library's locale and in Qt's default locale.
class GermanNumbers {
public:
    GermanNumbers() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanNumbers() { QLocale::setDefault(saved_); }
    GermanNumbers(const GermanNumbers&) = delete;
    GermanNumbers& operator=(const GermanNumbers&) = delete;

    // Whether the C library's locale is installed and now in force.
    bool ok() const { return comma_.ok(); }

private:
    DecimalCommaLocale comma_;
    QLocale saved_;
};

// Every history emptied, in the model-editing mode.
inline void clearHistories() {
    Scene* scene = Scene::instance();
    for (const SceneMode mode :
         {SceneMode::ModelEdit, SceneMode::GcodePreview, SceneMode::SupportEdit}) {
        scene->setMode(mode, true);
        CommandStack::instance()->clear();
    }
    scene->setMode(SceneMode::ModelEdit, true);
}

} // namespace commandtest
