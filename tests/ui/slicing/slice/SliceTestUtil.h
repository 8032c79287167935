#pragma once

// A slice settings panel over the process's view, with the settings records and the settings
// file put back as they were after each test, and models placed on the extruders.

#include "TestFiles.h"
#include "ViewTestUtil.h"

#include "appcore/AppSettings.h"
#include "appcore/BuiltinTables.h"
#include "appcore/GraphMgr.h"
#include "engine/SliceParam.h"
#include "ui/slicing/SliceCfgWgt.h"
#include "ui/slicing/SliceMoreTab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace slicetest {

// Engine item data of the panel, support and raft item data.
enum Engine { Slic3r = 0, Skeinforge = 1, Zkslicer = 2 };
enum Choice { On = 0, Off = 1, OnRight = 2, OnLeft = 3 };
enum Pattern { Line = 0, Rectangle = 1, Hexagon = 2 };
constexpr int kAbs = 0;
constexpr int kPla = 1;
constexpr int kDissolvable = 2;

// The built-in profiles in the shape of the settings' material group.
inline std::vector<std::vector<MaterialProfile>> builtin(const std::vector<Material>& table) {
    std::vector<std::vector<MaterialProfile>> rows;
    for (const Material& m : table)
        rows.push_back(m.profiles);
    return rows;
}

inline std::string readFile(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

inline void writeFile(const QString& name, const std::string& bytes) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The values under key in the settings file as it is on disk now.
inline QString storedValue(const QString& key) {
    QSettings file(AppSettings::instance().fileName(), QSettings::IniFormat);
    return file.value(key).toString();
}

class SliceTest : public ::testing::Test {
protected:
    void SetUp() override {
        viewtest::freshView();
        AppSettings& settings = AppSettings::instance();
        savedSlice_ = settings.slice;
        savedMaterial_ = settings.material;
        savedFile_ = readFile(settings.fileName());
        settings.slice = SliceSettings();
        settings.material.single = builtin(BuiltinTables::materials());
        settings.material.mixed = builtin(BuiltinTables::mixedMaterials());
    }
    void TearDown() override {
        panel_.reset();
        AppSettings& settings = AppSettings::instance();
        settings.slice = savedSlice_;
        settings.material = savedMaterial_;
        writeFile(settings.fileName(), savedFile_);
        viewtest::freshView();
    }

    // The panel, made at the first call; loaded when load.
    SliceCfgWgt& panel() {
        if (!panel_)
            panel_ = std::make_unique<SliceCfgWgt>();
        return *panel_;
    }
    SliceCfgWgt& loadedPanel() {
        panel().loadSettings();
        return *panel_;
    }
    // A fresh panel in place of the old one, as a second dialog would have.
    SliceCfgWgt& newPanel() {
        panel_.reset();
        return loadedPanel();
    }

    template <class T> T* find(const char* name) {
        T* found = panel().findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QComboBox* combo(const char* name) { return find<QComboBox>(name); }
    QCheckBox* box(const char* name) { return find<QCheckBox>(name); }
    QDoubleSpinBox* spin(const char* name) { return find<QDoubleSpinBox>(name); }
    QRadioButton* solution(int id) {
        QButtonGroup* group = find<QButtonGroup>("solutionGroup");
        return group ? qobject_cast<QRadioButton*>(group->button(id)) : nullptr;
    }
    int checkedSolution() {
        QButtonGroup* group = find<QButtonGroup>("solutionGroup");
        return group ? group->checkedId() : -2;
    }
    bool shown(const char* name) {
        QWidget* w = find<QWidget>(name);
        return w && !w->isHidden();
    }

    // The item data of a combo in order.
    std::vector<int> items(const char* name) {
        std::vector<int> data;
        QComboBox* c = combo(name);
        for (int i = 0; c && i < c->count(); ++i)
            data.push_back(c->itemData(i).toInt());
        return data;
    }
    int selected(const char* name) {
        QComboBox* c = combo(name);
        return c && c->currentIndex() >= 0 ? c->currentData().toInt() : -1;
    }
    // Selects the item with data as a user would; false when there is none.
    bool select(const char* name, int data) {
        QComboBox* c = combo(name);
        const int index = c ? c->findData(data) : -1;
        if (index < 0)
            return false;
        c->setCurrentIndex(index);
        return true;
    }

    SliceParam param() {
        SliceParam p;
        panel().fillParam(p);
        return p;
    }

    // Models in the scene: one on the right extruder, one on the left, as asked.
    void placeModels(bool right, bool left) {
        viewtest::freshView();
        GraphMgr* graph = GraphMgr::instance();
        const std::string cube = dir_.write("cube.stl", scenetest::cubeStl());
        if (left) {
            ASSERT_NE(scenetest::loadNow(graph, cube), nullptr);
            graph->pickAll();
            ASSERT_TRUE(graph->setPickedModelExtruder(1));
            graph->unpickAll();
        }
        if (right) {
            ASSERT_NE(scenetest::loadNow(graph, cube), nullptr);
        }
        bool r = false, l = false;
        graph->usedExtruders(&r, &l);
        ASSERT_EQ(r, right);
        ASSERT_EQ(l, left);
    }

    std::unique_ptr<SliceCfgWgt> panel_;
    TestDir dir_;

private:
    SliceSettings savedSlice_;
    MaterialSettings savedMaterial_;
    std::string savedFile_;
};

} // namespace slicetest
