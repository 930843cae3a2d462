#pragma once
// The fight scene's content, as a designer edits it in data/levels/fight.json: the hero's
// moves, the enemy kinds, the four ring opponents, the ordered wave list, what each level
// plays of it, the stage and the difficulty curve. A bad file, or a bad entry in it, is reported with its JSON path and the
// built-in content (or value) is used in its place.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fight/beu_wave_system.h"
#include "platform/engine/engine.h"
#include "platform/kits/combat/combat_types.h"

struct FighterKind {
  std::string id;
  std::string name;  // shown on the HUD
  std::string portrait;
  std::string model = "enemy";  // a composite model of data/models
  int hp = 50;
  float walkSpeed = 2.2f;
  float midRange = 3.0f;
  float attackRange = 1.2f;
  float attackInterval = 1.6f;
  Color color{0.5f, 0.5f, 0.5f, 1};
  Vector3 hurtBoxSize{0.8f, 2.0f, 0.8f};
  std::vector<AttackData> attacks;
  bool armored = false;
  bool gun = false;
  float shootDelay = 3.5f;
  float bulletSpeed = 10.0f;
};

struct FightContent {
  int heroHp = 150;
  std::string heroModel = "hero";
  std::vector<std::string> heroNames;
  float heroWalkSpeed = 3.4f, heroDepthSpeed = 2.4f;
  std::vector<AttackData> punchCombo, kickCombo;
  AttackData jumpAttack;
  std::map<std::string, FighterKind> kinds;
  std::vector<FighterKind> opponents;  // draw order: Anthony, Brian, Chris, Daniel
  float areaWidth = 16, minZ = -2.5f, maxZ = 2.5f;
  std::vector<std::vector<std::string>> waves;  // kind ids per wave definition
  BEU_Levels levels;  // what each level plays of them (none listed: two waves as they stand)
  float hpPerLevel = 0.03f, damagePerLevel = 0.025f, speedPerLevel = 0.006f,
        intervalPerLevel = -0.008f;
  std::vector<std::pair<int, int>> attackers{{1, 1}, {7, 2}, {20, 3}};  // from level, at most

  // Level L's share of a kind's figures (level 1 is the kind as written).
  int MaxAttackers(int level) const;
  float HpScale(int level) const { return 1 + hpPerLevel * (Clamp(level) - 1); }
  float DamageScale(int level) const { return 1 + damagePerLevel * (Clamp(level) - 1); }
  float SpeedScale(int level) const { return 1 + speedPerLevel * (Clamp(level) - 1); }
  float IntervalScale(int level) const;
  static int Clamp(int level) { return level < 1 ? 1 : level > 30 ? 30 : level; }

  // What the game plays when the file cannot be used.
  static FightContent BuiltIn();
  // Parses a document; each problem is appended to `problems` as "PATH: reason".
  static FightContent FromJson(const nlohmann::json& doc, const std::string& origin,
                               std::vector<std::string>& problems);
};

// The current runtime's content, read from the data folder once.
class FightContentService : public RuntimeService {
 public:
  FightContentService();
  static const FightContent& Get();
  const FightContent& content() const { return content_; }

 private:
  FightContent content_;
};
