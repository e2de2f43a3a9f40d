/*
 * Under AddressSanitizer, names the libraries whose leaks are ignored and pins the loaded driver
 * modules so those names can still be matched at exit.
 */
#include "engine/render/SanitizerHooks.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>

// The LeakSanitizer runtime looks this function up by its exact unmangled name, hence extern "C".
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n";
}
#endif

namespace engine {

void PinGlDriverModules() {
#if defined(__SANITIZE_ADDRESS__)
    // Only modules already mapped are visited, so call this after the driver has loaded.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            // Returning 0 continues the walk; a nonzero value would end it early.
            if (!name || !*name) return 0;
            static constexpr const char* kDriver[] = {"_dri.so",     "libgallium",  "libLLVM",
                                                      "libEGL_mesa", "libGLX_mesa", "libglapi"};
            for (const char* part : kDriver)
                if (std::strstr(name, part)) {
                    // A second reference with NODELETE: the module outlives every dlclose.
                    dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                    break;
                }
            return 0;
        },
        nullptr);
#endif
}

}  // namespace engine
