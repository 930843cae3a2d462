#pragma once
// The developer overlay (F3): frame time, the active scene, time scale, the tree of active
// objects and an inspector built on the components' field tables, where tunable fields show
// their unit and range and take edits within it (field_inspector.h).
#include <set>
#include <string>

#include "app/window/field_inspector.h"
#include "app/window/world_renderer.h"
#include "platform/engine/engine.h"

namespace window {
class SpriteTable;
}

namespace window {

class DevOverlay {
 public:
  void Toggle() { open_ = !open_; }
  bool open() const { return open_; }
  // `frameSeconds`: the last frame's wall time; `restarts`: how often the app restarted.
  // `sprites`: the window's sprite table, whose unmapped names are listed, as are the clip
  // names without a sound (`unknownSounds`).
  void Draw(Runtime& rt, double frameSeconds, int restarts, const SpriteTable* sprites,
            const std::set<std::string>& unknownSounds);
  void Forget() { selected_.reset(); }
  // What the overlay's toggles ask the world to outline: colliders, trigger volumes, the
  // nav mesh. `always` stays on with the overlay closed (the --overlay option).
  WorldDebug worldDebug() const;
  void SetAlways(const WorldDebug& always) { always_ = always; }

 private:
  void DrawTree(GameObject& o);
  void DrawInspector(GameObject& o);
  void DrawEdit(Component& c, const InspectorRow& row);

  bool open_ = false;
  WorldDebug toggles_, always_;
  Ref<GameObject> selected_;
  double smoothed_ = 0;
  // The last edit refused, shown under its field until another edit.
  std::string editRefused_;
  uint64_t editComponent_ = 0;
  std::string editField_;
};

}  // namespace window
