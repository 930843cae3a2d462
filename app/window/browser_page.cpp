#include "app/window/browser_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

namespace window {
namespace {
BrowserPage::Probe g_probe;
}  // namespace

void BrowserPage::SetProbe(Probe probe) { g_probe = std::move(probe); }

void BrowserPage::Size(int& width, int& height) {
  width = EM_ASM_INT({ return window.innerWidth | 0; });
  height = EM_ASM_INT({ return window.innerHeight | 0; });
}

void BrowserPage::OnVisibility(std::function<void(bool hidden)> handler) {
  visibility_ = std::move(handler);
  emscripten_set_visibilitychange_callback(
      this, false, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
        auto* page = static_cast<BrowserPage*>(self);
        if (page->visibility_) page->visibility_(e->hidden != 0);
        return false;
      });
  // Closing or reloading the page: whatever changed goes to storage first.
  emscripten_set_beforeunload_callback(this, [](int, const void*, void* self) -> const char* {
    static_cast<BrowserPage*>(self)->PersistNow();
    return nullptr;
  });
}

void BrowserPage::WatchProfile(const std::string& profilePath) {
  files_.clear();
  // SQLite's rollback journal and write-ahead files sit next to the database.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) files_.push_back(Seen{profilePath + suffix});
  Changed();  // what is there now is what storage holds
}

bool BrowserPage::Changed() {
  bool changed = false;
  for (Seen& f : files_) {
    struct stat st {};
    const bool exists = ::stat(f.path.c_str(), &st) == 0;
    const long long modified =
        exists ? static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec : 0;
    const off_t size = exists ? st.st_size : 0;
    if (exists != f.exists || size != f.size || modified != f.modified) changed = true;
    f.exists = exists;
    f.size = size;
    f.modified = modified;
  }
  return changed;
}

void BrowserPage::Poll() {
  if (!shown_) {
    shown_ = true;
    EM_ASM({
      if (self.performance && performance.mark) performance.mark('superhero-first-frame');
      if (Module.firstFrameShown) Module.firstFrameShown();
    });
  }
  if (Changed()) PersistNow();
}

void BrowserPage::PersistNow() {
  Changed();
  // The page's script writes the folder back (one write at a time, the latest state last).
  EM_ASM({ if (Module.persistProfile) Module.persistProfile(); });
}

}  // namespace window

// Read-only answers for the browser tests; the touches they make go through the page.
extern "C" EMSCRIPTEN_KEEPALIVE const char* superhero_probe(const char* kind, const char* name) {
  static std::string answer;
  answer = window::g_probe && kind && name ? window::g_probe(kind, name) : std::string();
  return answer.c_str();
}
