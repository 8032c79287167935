#include "scene/DrawingMemory.h"

#include <malloc.h>

void tuneMemoryForDrawing() {
    // Keeps the renderer's big per-frame buffers in the heap, not re-faulted in every frame.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}
