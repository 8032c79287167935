/*
 * Composes the paths of one slicing program and its configuration below engineDir without looking
 * whether they exist; a relative engineDir gives relative paths.
 */
#include "engine/EngineFolder.h"

#include <QDir>

namespace engine {

SliceEngineParam engineFolderParam(int engine, const QString& engineDir, const QString& workDir) {
    const QDir dir(engineDir);
    SliceEngineParam param;
    param.engine = engine;
    param.workDir = workDir;
    switch (engine) {
    case 0:
        param.program = dir.filePath("skeinforge/skeinforge_application/skeinforge.py");
        param.config = dir.filePath("conf/skeinforge");
        // The other engines set no interpreter, so the field keeps the default of SliceEngineParam
        // there.
        param.interpreter = dir.filePath("pypy/bin/pypy");
        break;
    case 1:
        param.program = dir.filePath("slic3r/bin/slic3r");
        param.config = dir.filePath("conf/slic3r.ini");
        break;
    default:
        param.program = dir.filePath("rududoze/rududoze");
        param.config = dir.filePath("conf/rududoze.conf");
        break;
    }
    return param;
}

} // namespace engine
