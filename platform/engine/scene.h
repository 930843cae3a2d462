#pragma once
// Scenes, the build list and loading.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameObject;
class Runtime;

class Scene {
 public:
  std::string name;
  int buildIndex = -1;
  std::vector<GameObject*> roots;  // in creation order
  bool isLoaded = false;
};

// The view of a scene that game code gets (the engine's value type).
struct SceneInfo {
  std::string name;
  int buildIndex = -1;
  bool IsValid() const { return buildIndex >= 0 || !name.empty(); }
};

using SceneBuilder = std::function<void(Runtime&)>;

struct BuildListEntry {
  int index = -1;
  std::string name;
  SceneBuilder build;
  int loadFrames = 3;  // how many frames an asynchronous load takes
};

// Index → name → builder. Every index the game loads must be present.
class BuildList {
 public:
  void Add(int index, std::string name, SceneBuilder build, int loadFrames = 3);
  const BuildListEntry* Find(int index) const;
  const BuildListEntry* Find(const std::string& name) const;
  const std::vector<BuildListEntry>& entries() const { return entries_; }

 private:
  std::vector<BuildListEntry> entries_;
};

// Progress of an asynchronous load: 0 → 0.9 while loading, 1 when done.
class AsyncOperation {
 public:
  float progress = 0.0f;
  bool allowSceneActivation = true;
  bool isDone = false;

 private:
  friend class Runtime;
  const BuildListEntry* entry = nullptr;
  int framesLoaded = 0;
};
using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;
