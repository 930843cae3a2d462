// Under LeakSanitizer the window's process ends with what the system's libraries keep for
// the life of the process (D-Bus connections SDL opens, Mesa's and X's caches): the list in
// lsan.supp (built in, so a plain sanitizer run needs no options) names them. LeakSanitizer
// can only name a library that is still loaded when it reports, so the GL driver, which Mesa
// unloads when the display closes, is kept loaded.
#include "app/window/sanitizer_support.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "app/window/lsan_suppressions.h"

extern "C" const char* __lsan_default_suppressions() { return window::kLsanSuppressions; }
// The table of what was suppressed is noise at the end of every run.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace window {

void KeepGlDriverLoaded() {
#if defined(__SANITIZE_ADDRESS__)
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/"))
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

}  // namespace window
