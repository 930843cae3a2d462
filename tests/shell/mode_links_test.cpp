#include "shell/mode_links.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>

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

// Game code reaches other modes only through the declared links, never by a name it spells
// out itself (the tests run from the source tree).
TEST(ModeLinksTest, GameFoldersNameOtherModesOnlyThroughTheLinks) {
  const std::regex spelled(
      R"((peer::(FindController|Static|SetStatic)\s*(<[^>]*>)?|RunStaticBase::Find)\s*\(\s*")");
  std::string found;
  for (const char* folder :
       {"shell", "hero", "world", "fight", "career", "utilities", "monetization", "scenes"}) {
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        if (std::regex_search(line, spelled))
          found += "  " + entry.path().string() + ":" + std::to_string(n) + ": " + line + "\n";
    }
  }
  EXPECT_TRUE(found.empty()) << "names spelled out instead of declared in shell/mode_links.h:\n"
                             << found;
}

}  // namespace
