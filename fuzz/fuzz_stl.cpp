// Feeds arbitrary bytes to the STL reader through its memory entry point.
#include "FuzzMeshCheck.h"
#include "geometry/StlParser.h"

#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    readAndCheck<StlParser>(data, size);
    return 0;
}
