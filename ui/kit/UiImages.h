#pragma once

// Registers the program's compiled-in images (":/menu-load" and the rest). The images live in
// a static library, whose resource would otherwise be left out of the program; call this once
// the application object exists and before any image is loaded. Further calls do nothing.
void initUiImages();
