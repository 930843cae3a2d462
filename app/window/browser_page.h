#pragma once
// The page the browser build plays in: its size, when it is hidden and shown, and the
// profile's folder on the browser's persistent storage (IndexedDB), written back whenever
// the profile's files change and when the page goes away.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace window {

class BrowserPage {
 public:
  // The page's size in CSS pixels: the game's window points.
  static void Size(int& width, int& height);

  // `handler(true)` when the page is hidden (another tab, the phone's home screen, the page
  // closing), `handler(false)` when it shows again.
  void OnVisibility(std::function<void(bool hidden)> handler);

  // What the page's tests ask the game (the page's superhero_probe(kind, name)): answered by
  // the session, "" when there is nothing to say.
  using Probe = std::function<std::string(const std::string& kind, const std::string& name)>;
  void SetProbe(Probe probe);

  // The profile file whose folder the page keeps on IndexedDB.
  void WatchProfile(const std::string& profilePath);
  // Once a frame, after it is drawn: writes the folder back when a profile file changed since
  // the last time. The first frame is marked on the page's timeline (performance.mark
  // "superhero-first-frame", for the load-time report) and takes the loading screen away.
  void Poll();
  // Writes the folder back now (the page is being hidden or closed).
  void PersistNow();

 private:
  struct Seen {
    std::string path;
    bool exists = false;
    off_t size = 0;
    long long modified = 0;  // nanoseconds
  };
  bool Changed();

  std::function<void(bool)> visibility_;
  bool shown_ = false;
  std::vector<Seen> files_;
};

}  // namespace window
