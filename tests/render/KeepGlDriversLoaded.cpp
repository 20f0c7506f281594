/** @file KeepGlDriversLoaded.cpp Keeps Mesa's libraries loaded until the drawing tests' process ends. */
#include <dlfcn.h>

#include <initializer_list>

namespace {

// Each test's window loads Mesa's driver and closing the window unloads it again, taking its symbols with
// it: the leak checker of the sanitizer build then reports the driver's own leftovers from nowhere, and
// they cannot be told apart from ours. Loaded here once and never unloaded, they are named in the report,
// so tests/render/lsan.supp can leave out Mesa's and still catch every leak of our own.
struct KeepLoaded {
    KeepLoaded() {
        for (const char* library : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0",
                                    "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"}) {
            dlopen(library, RTLD_LAZY | RTLD_NODELETE);
        }
    }
};
const KeepLoaded keepLoaded;

} // namespace
