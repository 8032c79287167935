/*
 * Runs a slicing request through an external program: temporary input files are written, the
 * program is started and polled, and its G-code is converted to the output file. slice() drives
 * these steps in order, and they share the path members, which makeTempNames() must fill first. An
 * empty mesh or thumbnail path means that there is no such file, and later steps rely on that.
 * Failed steps throw an Exception, which slice() turns into its return value after stopping the
 * program and cleaning up.
 */
#include "engine/src/ZkEngine.h"

#include "engine/src/Exception.h"
#include "engine/src/TempFileMgr.h"
#include "engine/src/ZkConverter.h"
#include "interface/ModelManager.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>

namespace engine {

namespace {

std::string text(const QString& s) {
    return s.toLocal8Bit().toStdString();
}

} // namespace

ZkEngine::ZkEngine() : Engine(2) {}

ZkEngine::~ZkEngine() = default;

// Returns 0 when done, 1 when aborted during the wait, the exception's code for a failed step, and
// -1 for missing parameters or an unknown exception.
int ZkEngine::slice(const QString& outPath, const std::vector<graph::MeshId*>& models,
                    const SliceParam* param, const QImage* thumbnail0, const QImage* thumbnail1) {
    // The abort flag is not cleared here: a back-end serves one request, and an abort that
    // arrived before the program started must stop it.
    int result = 0;
    try {
        if (!param)
            throw Exception(-1, "No Slice Parameters!");
        prepare(outPath, models, param, thumbnail0, thumbnail1);
        // On an abort waitCaller() has already killed the program, so only the files remain to be
        // removed.
        if (!waitCaller(1, 98)) {
            removeTempFiles();
            return 1;
        }
        report(99);
        convert(outPath, param);
        report(100);
        return 0;
    } catch (const Exception& e) {
        std::printf("%s\n", e.message().c_str());
        result = e.code();
    } catch (...) {
        std::printf("Unknown Exception While Slicing!\n");
        result = -1;
    }
    // The program is killed before its files are removed, so that it is not still working on them.
    caller_.kill();
    removeTempFiles();
    return result;
}

void ZkEngine::prepare(const QString& outPath, const std::vector<graph::MeshId*>& models,
                       const SliceParam* param, const QImage* thumbnail0,
                       const QImage* thumbnail1) {
    TempFileMgr& temp = TempFileMgr::instance();
    const QString workDir =
        param->engine.workDir.isEmpty() ? QDir::tempPath() : param->engine.workDir;
    QDir().mkpath(workDir);
    temp.setDir(workDir);
    makeTempNames();
    // Nothing from an earlier run may pass for this run's output.
    for (const QString& stale : {gcodePath_, outPath, confPath_}) {
        // QFile::copy() does not overwrite, so an old confPath_ would also make the copy below
        // fail. The old output goes here too, even if slicing fails later.
        if (QFile::exists(stale) && !QFile::remove(stale))
            throw Exception(3, "Cannot Remove The Old File " + text(stale) + "!");
    }
    saveMeshes(models, param);
    QFile source(param->engine.config);
    if (!source.copy(confPath_))
        throw Exception(5, "Fail To Copy Config File " + text(param->engine.config) + " To " +
                               text(confPath_) + ": " + text(source.errorString()));
    // The copy takes over the permissions of its source, so a read-only config would otherwise
    // give a read-only temporary file.
    QFile::setPermissions(confPath_, QFile::ReadOwner | QFile::WriteOwner);
    saveThumbnail(thumbnail0, &thumb0Path_);
    saveThumbnail(thumbnail1, &thumb1Path_);
    // The caller's parameters are const, so a copy is made to point the program at the temporary
    // config.
    SliceParam own = *param;
    own.engine.config = confPath_;
    // Returning without a start is not an error here: waitCaller() tests the same flag before its
    // first poll and reports the abort.
    if (isAborted())
        return;
    if (caller_.start(gcodePath_, meshFiles_, own) != 0)
        throw Exception(4, "rududoze Caller Start Fail! " + text(param->engine.program) + ": " +
                               text(caller_.startError()));
}

// Fixes the slot layout that saveMeshes() and convert() index by number: 0 and 1 hold the right
// and left models, 2 and 3 the right and left supports. Slot 3, for example, gets kind 1 and
// extruder 3 % 2 = 1.
void ZkEngine::makeTempNames() {
    TempFileMgr& temp = TempFileMgr::instance();
    temp.cleanup("ZkTemp");
    meshFiles_.assign(4, ZkMeshFile());
    const char* names[4] = {"ZkTemp0", "ZkTemp1", "ZkTempSup0", "ZkTempSup1"};
    for (int i = 0; i < 4; ++i) {
        meshFiles_[i].path = temp.fileName(names[i]) + ".stl";
        meshFiles_[i].kind = i < 2 ? 0 : 1;
        meshFiles_[i].extruder = i % 2;
    }
    gcodePath_ = temp.fileName("ZkTemp") + ".gcode";
    thumb0Path_ = temp.fileName("ZkTempThumb0") + ".bmp";
    thumb1Path_ = temp.fileName("ZkTempThumb1") + ".bmp";
    confPath_ = temp.fileName("ZkTempConf") + ".conf";
    for (const ZkMeshFile& file : meshFiles_)
        QFile::remove(file.path);
    QFile::remove(thumb0Path_);
    QFile::remove(thumb1Path_);
}

// Writes at most one model mesh per extruder and one support mesh, and clears the path of each
// slot left unused. Extruder 1 means left; any other value counts as right.
void ZkEngine::saveMeshes(const std::vector<graph::MeshId*>& models, const SliceParam* param) {
    if (!models_)
        throw Exception(3, "No Model Manager For The Mesh Export!");
    std::vector<graph::MeshId*> right;
    std::vector<graph::MeshId*> left;
    for (graph::MeshId* id : models)
        (models_->getExtruder(id) == 1 ? left : right).push_back(id);
    if (right.empty() && left.empty())
        throw Exception(3, "No Model To Slice!");
    if (!right.empty()) {
        if (models_->saveModelMeshes(meshFiles_[0].path, right, true, nullptr, nullptr) != 0)
            throw Exception(3,
                            "Fail To Save Right Extruder Mesh " + text(meshFiles_[0].path) + "!");
    } else {
        meshFiles_[0].path.clear();
    }
    if (!left.empty()) {
        if (models_->saveModelMeshes(meshFiles_[1].path, left, true, nullptr, nullptr) != 0)
            throw Exception(3, "Fail To Save Left Extruder Mesh " + text(meshFiles_[1].path) + "!");
    } else {
        meshFiles_[1].path.clear();
    }
    bool hasSupports = false;
    for (graph::MeshId* id : models)
        hasSupports = hasSupports || models_->getSupportCount(id) > 0;
    if (param->stlSupport && hasSupports && param->support != 0) {
        // The supports of all models go into a single mesh, for one extruder. Support 3 uses slot
        // 3 and clears slot 2; any other non-zero value uses slot 2 and clears slot 3.
        const int used = param->support == 3 ? 3 : 2;
        meshFiles_[used == 3 ? 2 : 3].path.clear();
        if (models_->saveSupportMeshes(meshFiles_[used].path, models, true, nullptr, nullptr) != 0)
            throw Exception(3, "Fail To Save Support Mesh " + text(meshFiles_[used].path) + "!");
    } else {
        meshFiles_[2].path.clear();
        meshFiles_[3].path.clear();
    }
}

// Without an image the path is cleared, so that convert() does not pass on the name of a file that
// was never written.
void ZkEngine::saveThumbnail(const QImage* image, QString* path) {
    if (!image || image->isNull()) {
        path->clear();
        return;
    }
    if (!image->save(*path, "BMP"))
        throw Exception(3, "Fail To Save Thumbnail " + text(*path) + "!");
}

// True means only that the program has ended, not that it succeeded; convert() checks that. If it
// finishes in the same round as an abort arrives, the finish wins.
bool ZkEngine::waitCaller(int from, int span) {
    if (isAborted()) {
        caller_.kill();
        return false;
    }
    for (;;) {
        bool finished = false;
        const float p = caller_.poll(&finished);
        // With from 1 and span 98, a poll result of 0.5 reports 1 + 49 = 50.
        report(from + static_cast<int>(span * p));
        if (finished)
            return true;
        if (isAborted()) {
            caller_.kill();
            return false;
        }
    }
}

void ZkEngine::convert(const QString& outPath, const SliceParam* param) {
    caller_.waitForFinished();
    if (!caller_.endedCleanly())
        throw Exception(4, "rududoze Failed: " + text(caller_.endReport()));
    // An extruder counts as used if it prints a model or supports. Right-hand models with support
    // 3 keep slots 0 and 3, so both flags are true.
    const bool right = !meshFiles_[0].path.isEmpty() || !meshFiles_[2].path.isEmpty();
    const bool left = !meshFiles_[1].path.isEmpty() || !meshFiles_[3].path.isEmpty();
    const bool supports = !meshFiles_[2].path.isEmpty() || !meshFiles_[3].path.isEmpty();
    ZkConverter converter;
    const bool done = converter.convert(outPath, gcodePath_, right, left, supports, param,
                                        thumb0Path_, thumb1Path_);
    // The files are removed before the result is tested, so success and failure both clean up, but
    // not before the converter has read them.
    removeTempFiles();
    if (!done)
        throw Exception(2, "ZkConverter Fail! " + converter.error());
}

// The paths are kept, so a second call, as after a failed conversion, just tries files that are
// already gone. Failed removals are ignored.
void ZkEngine::removeTempFiles() {
    for (const ZkMeshFile& file : meshFiles_) {
        if (!file.path.isEmpty())
            QFile::remove(file.path);
    }
    for (const QString& path : {gcodePath_, thumb0Path_, thumb1Path_, confPath_}) {
        if (!path.isEmpty())
            QFile::remove(path);
    }
}

} // namespace engine
