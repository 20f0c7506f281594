/** @file MesaUnderSanitizers.cpp What the drawing test suites need so the address sanitizer's leak check can run
 * over Mesa: its libraries kept mapped, and its thread-local storage left to glibc. */
#include <dlfcn.h>

#include <initializer_list>

// Mesa's dynamic thread-local blocks confuse the leak checker of g++ 12's sanitizer, which then reads a
// stale block while it scans and crashes ("Tracer caught signal 11"). Leaving __tls_get_addr alone avoids
// that; leaks are still checked. ASAN_OPTIONS given at run time still apply on top of this.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

namespace {

// Mesa keeps a few small allocations for the life of the process and lets go of them only when it is
// unloaded, which SDL does when a test closes its window: the leak checker then finds them with no library
// left to reach them from (or to name them by, so no suppression could match). Loaded once here with
// RTLD_NODELETE, the same libraries stay mapped until the process ends and their memory stays reachable.
struct KeepLoaded {
    KeepLoaded() {
        for (const char* library :
             {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
              "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"}) {
            (void)dlopen(library, RTLD_LAZY | RTLD_NODELETE);
        }
    }
};

const KeepLoaded keepLoaded;

} // namespace
