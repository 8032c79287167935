#pragma once

// Sets the allocator up for drawing with the software renderer. Call once before the first
// frame.
void tuneMemoryForDrawing();
