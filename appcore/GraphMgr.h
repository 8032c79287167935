#pragma once

#include "appcore/Singleton.h"
#include "geometry/Progress.h"
#include "scene/interface/Handles.h"

#include <QColor>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

class QImage;
struct SceneLabel;

namespace graph {
class EditManager;
class ManagerFactory;
class MaterialManager;
class ModelManager;
class ProjectManager;
class SceneManager;
} // namespace graph

Q_DECLARE_METATYPE(graph::MeshId*)
Q_DECLARE_METATYPE(graph::GcodeId*)
Q_DECLARE_METATYPE(graph::ProjectId*)

// The application's one door into the scene engine: it owns the five scene managers, wraps
// their operations and announces through its signals what an operation changed. Made on the
// user interface thread at the first use and never destroyed.
//
// Threads. The user interface calls it on its own thread. The jobs call the loading, saving,
// support and mode operations on the job thread; a load hands its result to the user interface
// thread through the private signals _modelLoaded, _gcodeLoaded and _projectLoaded, whose
// slots put it into the scene there.
//
// Jobs never race the user. While TaskMgr has a job that uses the scene posted or running (a
// load, save, support or slicing job; TaskMgr::isSceneBusy), every operation that changes the
// scene is refused when it is called from any thread but the job thread: it changes nothing,
// emits editRefused with catalog text 257 "Last task is in progress, pending..." (the window
// shows it), and returns false where it returns a result. Print and firmware jobs leave the
// plate free. Camera, view, display flags, picking, the drag tool, support adding and
// all queries stay free; so do the load slots, which complete a running job's load, and every
// call made on the job thread itself.
class GraphMgr : public QObject, public Singleton<GraphMgr> {
    Q_OBJECT

public:
    // Makes the managers, installs the support generator for the edit manager, initialises the
    // scene with the build volume of the stored machine type (machine type 0 when the stored
    // row does not exist) and sets the outline colour to opaque yellow.
    GraphMgr();
    ~GraphMgr() override;

    // True, after emitting editRefused, when a scene change is asked from outside the job
    // thread while a job that uses the scene is posted or running.
    bool refuseWhileJobRuns();

    // Job operations (job thread). user is the job, passed to its progress function.
    bool loadModel(const QString& path, void* user);
    bool loadGcode(const QString& path, void* user);
    bool loadProject(const QString& path, void* user);
    // All scene models into one binary STL or an OBJ (by suffix); emits nothing.
    bool saveModel(const QString& path, void* user);
    bool saveProjAs(const QString& path, void* user);
    bool saveProj(void* user);
    // Generates supports for every scene model in support editing; true when a generation
    // was made (its command reaches the history on the user interface thread). abortFlag, when
    // given, may be set from another thread to stop it; a stopped generation changes nothing.
    bool generateSupports(void* user, const std::atomic<bool>* abortFlag = nullptr);
    std::vector<graph::MeshId*> meshIds();

    QStringList modelSuffixes();
    QStringList gcodeSuffixes();
    QStringList gxSuffixes();
    QStringList projSuffixes();

    // View and camera (free while a job runs, except setBuildVolume).
    void resizeView(int width, int height);
    void drawScene();
    void zoomView(float factor);
    void zoomAt(int x, int y, float factor);
    void panView(int x, int y, int previousX, int previousY);
    void rotateViewX(float angle);
    void rotateViewY(float angle);
    // False only when refused.
    bool setBuildVolume(float x, float y, float z);
    bool capturePreview(QImage* image);

    // Scene mode and picking. setSceneMode and setSnapMode are changes; the rest is picking.
    void setSceneMode(int mode);
    void setSnapMode(bool snap);
    void setPickFlags(int flags);
    bool pickAt(int x, int y, bool hover);
    void unpickAll();
    void pickSurface(int x, int y);
    void snapSurface(int x, int y);
    void unpickAllSupports();

    // Drag editing.
    void setEditTool(int tool);
    void beginDrag(int x, int y);
    void dragTo(int x, int y, bool shiftOnly);
    void endDrag();
    void sceneLabels(std::vector<SceneLabel>* labels);

    // Edit commands; false when nothing was done (refused, nothing picked, wrong mode).
    bool movePickedModel(float x, float y, float z);
    bool rotatePickedModel(float axisX, float axisY, float axisZ, float angle);
    bool scalePickedModel(float x, float y, float z);
    bool setPickedModelExtruder(int extruder);
    bool centerAndPlatformModel(graph::MeshId* id);
    bool deleteModel(graph::MeshId* id);
    bool canUndo();
    bool canRedo();

    // Support editing.
    void setSupportAdding(bool adding);
    bool beginSupport(int x, int y);
    void dragSupport(int x, int y);
    void endSupport(int x, int y);
    void removeSupport(int x, int y);
    void clearSupports(bool undoable);
    void clearPickedSupports();

    // Queries.
    int modelCount();
    int pickedModelCount();
    int pickedModelPos(float* x, float* y, float* z);
    int pickedModelSize(float* x, float* y, float* z);
    int supportCount();
    int pickedSupportCount();
    void usedExtruders(bool* right, bool* left);
    QColor extruderColor(int extruder);
    int gcodeLayerCount();
    void setGcodeLayer(int layer);
    void gcodeEstimates(float* minutes, float* right, float* left);
    bool hasModelErrors(graph::MeshId* id);
    bool isModelOnPlatform(graph::MeshId* id);
    bool isNewProj();
    bool isProjModified();
    QString projFileName();
    QString defaultSaveName();

signals:
    void modelLoaded(graph::MeshId* id);
    void pickedModelChanged();
    void pickedModelMoved();
    void pickedModelRotated();
    void pickedModelScaled();
    void projStateUpdated();
    void sceneUpdated();
    void _gcodeLoaded(graph::GcodeId* id);
    void _modelLoaded(graph::MeshId* id);
    void _projectLoaded(graph::ProjectId* id);
    // A scene change was refused because a job is posted or running; message is the text to
    // show (catalog text 257).
    void editRefused(const QString& message);

public slots:
    void setHomeView();
    void setTopView();
    void setBottomView();
    void setLeftView();
    void setRightView();
    void setFrontView();
    void setBackView();
    void setShowOutline(bool show);
    void setShowOverhang(bool show);
    void newProj();
    void centerPickedModel();
    void deletePickedModel();
    void duplicatePickedModel();
    void maximizePickedModel();
    void onPlatformPickedModel();
    void pickAll();
    void redoEdit();
    void resetPickedModelExtruder();
    void resetPickedModelPos();
    void resetPickedModelRotation();
    void resetPickedModelSize();
    void undoEdit();
    void onLoadGcode(graph::GcodeId* id);
    void onLoadModel(graph::MeshId* id);
    void onLoadProject(graph::ProjectId* id);

private:
    // Empties the scene and releases the handles of the models that it held, which no longer
    // name a model (the model manager would otherwise keep them until the process ends).
    void clearScene();
    void setView(int view);
    // Emits the signals of a model edit by their numbers (1 pickedModelChanged to
    // 6 sceneUpdated) in the order given.
    void emitSignals(std::initializer_list<int> numbers);

    graph::ManagerFactory* factory_ = nullptr;
    graph::SceneManager* scene_ = nullptr;
    graph::MaterialManager* material_ = nullptr;
    graph::ModelManager* model_ = nullptr;
    graph::ProjectManager* project_ = nullptr;
    graph::EditManager* edit_ = nullptr;
};
