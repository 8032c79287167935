// Feeds arbitrary bytes to the OBJ reader through its memory entry point.
#include "FuzzMeshCheck.h"
#include "geometry/ObjParser.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readAndCheck<ObjParser>(data, size);
    return 0;
}
