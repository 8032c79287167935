#pragma once

#include "engine/SliceEngineParam.h"

#include <QString>

namespace engine {

// Where each slicing program and its configuration lie in the engine folder:
//   0 Skeinforge  skeinforge/skeinforge_application/skeinforge.py, conf/skeinforge,
//                 run by pypy/bin/pypy
//   1 Slic3r      slic3r/bin/slic3r, conf/slic3r.ini
//   2 zkslicer    rududoze/rududoze, conf/rududoze.conf (also for any other number)
// The engine number is kept as given; workDir becomes the record's work folder.
SliceEngineParam engineFolderParam(int engine, const QString& engineDir, const QString& workDir);

} // namespace engine
