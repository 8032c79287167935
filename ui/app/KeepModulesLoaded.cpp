// Sanitizer builds only. At exit Qt unloads its plugins before the leak checker runs, which
// then cannot name the module of a leak and so cannot match the leak suppressions of the
// libraries it knows to leak at exit. Keeping every module loaded lets it.
#include <dlfcn.h>

extern "C" int dlclose(void*) {
    return 0;
}
