// Scenes whose content arrives with later work. Each says which scene it is, so a player or
// a script sees where the road currently ends.
#include "scenes/scene_builders.h"

namespace scenes {
namespace {
void Placeholder(Runtime& rt, const char* what) {
  rt.CreateObject("Placeholder");
  Debug::Log(std::string("Scene placeholder: ") + what + " is not built yet");
}
}  // namespace

void BuildGamePlayScene(Runtime& rt) { Placeholder(rt, "GamePlay (stand-alone missions)"); }

}  // namespace scenes
