#include "shell/mode_links.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "scenes/game_setup.h"

namespace {

// Whether the controller's type is part of the game, registered by its folder.
const TypeInfo* Owned(const links::Controller& c) {
  const TypeInfo* t = TypeRegistry::Find(c.type);
  return t && t->declared ? t : nullptr;
}

// Each link between modes resolves once its owning folder is linked; those whose owner is not
// built yet are listed (a pending controller that its folder now registers must lose its mark).
TEST(ModeLinksTest, EveryLinkResolvesOnceItsOwnerIsLinkedAndPendingOnesAreListed) {
  scenes::RegisterComponentTypes();  // links every folder of the game
  std::string pending;
  for (const links::StaticEntry& s : links::kStatics) {
    SCOPED_TRACE(s.name);
    // Tests may stand in for a pending static, so only the owned ones are held to it.
    if (s.pending)
      pending += std::string("  ") + s.name + " (" + s.owner + ")\n";
    else
      EXPECT_TRUE(s.resolves(s.name))
          << "no run static " << s.name << " of that type in " << s.owner;
  }
  for (const links::Member* m : links::kMembers) {
    const links::Controller& c = *m->controller;
    const std::string what = std::string(c.type) + "." + m->name;
    SCOPED_TRACE(what);
    const TypeInfo* t = Owned(c);
    if (c.pending) {
      pending += "  " + what + " (" + c.owner + ")\n";
      EXPECT_EQ(t, nullptr) << c.type << " is part of the game now: clear its pending mark";
      continue;
    }
    ASSERT_NE(t, nullptr) << c.type << " is not registered by " << c.owner;
    if (m->kind == links::Member::Kind::Method)
      EXPECT_NE(t->FindMethod(m->name), nullptr) << c.type << " publishes no method " << m->name;
    else
      EXPECT_NE(t->FindField(m->name), nullptr) << c.type << " publishes no field " << m->name;
  }
  if (!pending.empty()) std::cout << "Links whose owner is not built yet:\n" << pending;
}

// A lookup handed a name spelled in the code.
const std::regex& SpelledName() {
  static const std::regex r(
      R"((FindField|FindMethod|FindController|TypeRegistry::Find|RunStaticBase::Find)\s*\(\s*")"
      R"(|\bStatic\s*<[^;()]*>\s*\(\s*")"      // a run static by its name
      R"(|(^|[^\w.>:])Find\s*\(\s*")"          // a free lookup of a type by name
      R"(|peer::\w+\s*(<[^>]*>)?\s*\([^;]*")"  // a peer's member by its name
      R"(|type\(\)\.name\s*[!=]=)");           // a type name compared by hand
  return r;
}

// Code reaches other folders only by type (an include, an interface the game registers) or
// through the declared links, never by a name it spells out itself: no literal type, field,
// method or run static name handed to a lookup, no type name compared by hand, in the kits
// and in the game folders alike. Objects of a scene found by their own names (a child
// transform, a tagged object) are scene data, not code. The tests run from the source tree.
TEST(ModeLinksTest, NoFolderReachesAnotherByASpelledName) {
  const std::regex& spelled = SpelledName();
  std::string found;
  int files = 0;
  for (const char* folder : {"platform", "shell", "hero", "world", "fight", "career", "utilities",
                             "monetization", "scenes"}) {
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << ": run from the source tree";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      // The runtime's registry and the peer lookups implement the names, by variable.
      const std::string path = entry.path().generic_string();
      if (path.starts_with("platform/engine/") || path == "shell/reward_routines.cpp") continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        if (std::regex_search(line, spelled)) found += "  " + path + ":" + std::to_string(n) + ": " + line + "\n";
    }
  }
  EXPECT_GT(files, 100);
  EXPECT_TRUE(found.empty()) << "names spelled out instead of typed or declared in shell/mode_links.h:\n"
                             << found;
}

// Each source file of `folder` (recursively) and the folders its quoted includes name
// ("career/statement.h" names career), with the line of each.
struct Include {
  std::string file, header;
  int line;
};
std::vector<Include> IncludesUnder(const std::string& folder) {
  static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
  std::vector<Include> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    for (int n = 1; std::getline(in, line); ++n)
      if (std::regex_search(line, m, include)) out.push_back({entry.path().generic_string(), m[1], n});
  }
  return out;
}
std::string FolderOf(const std::string& header) { return header.substr(0, header.find('/')); }

// Includes point down the layers only: the runtime and its kits include nothing of the game,
// each game folder only the folders below it, the scene builders no executable.
TEST(ModeLinksTest, IncludesPointDownTheLayers) {
  // What each folder stands on (below it, directly or through another).
  const std::map<std::string, std::set<std::string>> below = {
      {"platform", {}},
      {"monetization", {"platform"}},
      {"shell", {"platform", "monetization"}},
      {"hero", {"platform", "monetization", "shell"}},
      {"world", {"platform", "monetization", "shell"}},
      {"utilities", {"platform", "monetization", "shell"}},
      {"fight", {"platform", "monetization", "shell", "hero", "world"}},
      {"career", {"platform", "monetization", "shell", "hero", "world"}},
      {"scenes", {"platform", "monetization", "shell", "hero", "world", "utilities", "fight", "career"}}};
  std::string found;
  for (const auto& [folder, allowed] : below) {
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder << ": run from the source tree";
    for (const Include& i : IncludesUnder(folder)) {
      const std::string to = FolderOf(i.header);
      if (to != folder && below.count(to) && !allowed.count(to))
        found += "  " + i.file + ":" + std::to_string(i.line) + ": " + i.header + "\n";
    }
  }
  EXPECT_TRUE(found.empty()) << "includes that run back up the layers:\n" << found;
}

// The test pilot plays as a player does: it sees the screen and presses its controls through
// the runtime and its kits, and knows of the game only the names each screen publishes (the
// *_controls.h headers), never its rules or how its scenes are built.
TEST(ModeLinksTest, ThePilotKnowsTheGameOnlyByWhatItsScreensPublish) {
  ASSERT_TRUE(std::filesystem::is_directory("app/pilot")) << "run from the source tree";
  std::string found;
  int published = 0;
  for (const Include& i : IncludesUnder("app/pilot")) {
    const std::string to = FolderOf(i.header);
    if (to == "platform" || i.header.starts_with("app/pilot/")) continue;
    // The runner's lines that start the pilot live beside it.
    if (i.file == "app/pilot/autoplay_line.cpp" && i.header == "app/runner/commands.h") continue;
    if (to != "app" && i.header.ends_with("_controls.h")) {
      ++published;
      continue;
    }
    found += "  " + i.file + ":" + std::to_string(i.line) + ": " + i.header + "\n";
  }
  // And what a screen publishes stands on the runtime alone, so it brings nothing else along.
  for (const char* folder : {"shell", "hero", "world", "fight", "career", "utilities", "scenes"})
    for (const Include& i : IncludesUnder(folder))
      if (i.file.ends_with("_controls.h") && FolderOf(i.header) != "platform")
        found += "  " + i.file + ":" + std::to_string(i.line) + ": " + i.header + "\n";
  EXPECT_GT(published, 0);
  EXPECT_TRUE(found.empty()) << "the pilot reaches past what the screens publish:\n" << found;
}

// The check above knows each way a name gets spelled.
TEST(ModeLinksTest, TheSpelledNameCheckCatchesEachForm) {
  const std::regex& spelled = SpelledName();
  for (const char* bad : {R"(Call(Find("Ads_Manager"), "ShowInterstitialWithPanel");)",
                          R"(auto* t = Static<bool>("commercialAdDelay.disableTimer");)",
                          R"(peer::Static<Ref<GameObject>>("VehicleEntry.currentVehicle"))",
                          R"(TypeRegistry::Find("CareerGamePlayManager"))", R"(type->FindField("coinText"))",
                          R"(c->type().FindMethod("dead"))", R"(peer::Call(gc, "ClearUI", MethodArg{false});)",
                          R"(if (c->type().name == type) return c;)", R"(RunStaticBase::Find("X.y"))"})
    EXPECT_TRUE(std::regex_search(bad, spelled)) << bad;
  for (const char* fine : {R"(Transform* roads = levelRoot.transform().Find("Roads");)",
                           R"(GameObject* o = GameObject::Find("TypingSound");)",
                           R"(peer::Call(peer::FindController(links::Player_Handler), links::Player_Handler_EnterHeliBtn);)",
                           R"(Debug::Log("Find(\"x\") failed");)"})
    EXPECT_FALSE(std::regex_search(fine, spelled)) << fine;
}

}  // namespace
