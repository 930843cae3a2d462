/*
 * Turns the fight's JSON into a FightContent and holds it for the running game. Parsing starts
 * from the complete built-in content and overwrites a value only after the file's one has passed
 * its check, so a partial document still gives filled-in content. Problems gather in one list,
 * passed down through Reader and the Read functions, and the service logs them at the end. The
 * order of sections matters: waves are checked against the kinds read before them, and levels
 * against the number of waves.
 */
#include "scenes/fight_content.h"

#include <algorithm>

#include "platform/engine/data_files.h"
#include "platform/engine/json_file.h"
#include "platform/kits/combat/fighter_setup.h"

using nlohmann::json;

namespace {

// Reads the fields of one object, reporting each that has the wrong type.
class Reader {
 public:
  // Keeps references to the JSON and to the problem list, so both must outlive the reader; only
  // the path is its own copy.
  Reader(const json& j, std::string path, std::vector<std::string>& problems)
      : j_(j), path_(std::move(path)), problems_(problems) {}

  // Asks for an object first, so a reader over a number or a list finds no keys and leaves its
  // targets alone. Callers test this before indexing, because [] on a const json must not be given
  // a missing key.
  bool Has(const char* key) const { return j_.is_object() && j_.contains(key); }
  std::string Path(const char* key) const { return JsonPathJoin(path_, key); }
  void Problem(const std::string& path, const std::string& why) const {
    problems_.push_back(path + ": " + why);
  }

  // A missing key leaves `out` as it was without a word; a wrong type or range leaves it too, but
  // adds a problem. Whatever the caller put in `out` is therefore the default, and the other typed
  // readers below follow the same rule.
  void Number(const char* key, float& out, float lo, float hi) const {
    if (!Has(key)) return;
    const json& v = j_[key];
    if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi) {
      Problem(Path(key), "expected a number from " + Fmt(lo) + " to " + Fmt(hi));
      return;
    }
    out = v.get<float>();
  }
  void Int(const char* key, int& out, int lo, int hi) const {
    if (!Has(key)) return;
    const json& v = j_[key];
    // The range is tested as long long before narrowing, so 3000000000 is refused instead of
    // wrapping in an int. A number written with a fraction, even 5.0, is not an integer to the
    // JSON library and is refused as well.
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi) {
      Problem(Path(key), "expected a whole number from " + std::to_string(lo) + " to " +
                             std::to_string(hi));
      return;
    }
    out = v.get<int>();
  }
  void Bool(const char* key, bool& out) const {
    if (!Has(key)) return;
    if (!j_[key].is_boolean()) return Problem(Path(key), "expected true or false");
    out = j_[key].get<bool>();
  }
  void String(const char* key, std::string& out) const {
    if (!Has(key)) return;
    if (!j_[key].is_string()) return Problem(Path(key), "expected a string");
    out = j_[key].get<std::string>();
  }
  void Vec3(const char* key, Vector3& out, float lo, float hi) const {
    if (!Has(key)) return;
    const json& v = j_[key];
    // The three numbers stand or fall together: one bad element keeps the whole old vector, never
    // a mix of old and new. The size is tested before the elements, so v[0] to v[2] exist below.
    bool ok = v.is_array() && v.size() == 3 &&
              std::all_of(v.begin(), v.end(), [&](const json& e) {
                return e.is_number() && e.get<double>() >= lo && e.get<double>() <= hi;
              });
    if (!ok) return Problem(Path(key), "expected three numbers from " + Fmt(lo) + " to " + Fmt(hi));
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  }
  void Colour(const char* key, Color& out) const {
    // Seeded with the present colour, so a missing or refused key writes the same red, green and
    // blue back. Alpha ends as 1 either way.
    Vector3 c{out.r, out.g, out.b};
    Vec3(key, c, 0, 1);
    out = Color(c.x, c.y, c.z, 1);
  }
  const json& operator[](const char* key) const { return j_[key]; }

 private:
  // Shortens std::to_string's six decimals for messages: 0.5 goes from "0.500000" to "0.5", and 20
  // from "20.000000" to "20." and then "20". The decimal point stops the stripping, so the zero of
  // 20 itself survives.
  static std::string Fmt(float f) {
    std::string s = std::to_string(f);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  const json& j_;
  std::string path_;
  std::vector<std::string>& problems_;
};

// `move` comes in by value as the fallback and is overwritten field by field, so an entry that
// gives only its damage keeps the rest of the move it was handed.
AttackData ReadMove(const json& j, const std::string& path, AttackData move,
                    std::vector<std::string>& problems) {
  if (!j.is_object()) {
    problems.push_back(path + ": expected an object");
    return move;
  }
  Reader r(j, path, problems);
  r.String("name", move.name);
  r.Number("startup", move.startup, 0, 5);
  r.Number("active", move.active, 0.01f, 5);
  r.Number("recovery", move.recovery, 0, 5);
  r.Int("damage", move.damage, 0, 10000);
  r.Number("knockback", move.knockback, 0, 50);
  r.Number("hitStun", move.hitStun, 0, 5);
  r.Bool("knockDown", move.knockDown);
  r.Vec3("hitBoxOffset", move.hitBoxOffset, -10, 10);
  r.Vec3("hitBoxSize", move.hitBoxSize, 0.01f, 20);
  r.Number("hitStop", move.hitStop, 0, 0.5f);
  // Checked after reading, so it catches both a name written as "" and a move whose fallback had
  // none.
  if (move.name.empty()) {
    problems.push_back(JsonPathJoin(path, "name") + ": a move needs a name");
    move.name = "Move";
  }
  return move;
}

// The file's list sets the length: two entries over a built-in combo of three leave two moves. An
// empty list is refused, which keeps the built-in one.
std::vector<AttackData> ReadMoves(const json& j, const std::string& path,
                                  const std::vector<AttackData>& builtIn,
                                  std::vector<std::string>& problems) {
  if (!j.is_array() || j.empty()) {
    problems.push_back(path + ": expected a list of moves");
    return builtIn;
  }
  std::vector<AttackData> out;
  for (size_t i = 0; i < j.size(); ++i) {
    // Fallbacks go by position, not by name: entry 1 fills its gaps from built-in move 1, and
    // entries past the built-in list start from a plain AttackData. Reordering a combo in the file
    // therefore changes what its omitted fields become.
    AttackData base = i < builtIn.size() ? builtIn[i] : AttackData{};
    out.push_back(ReadMove(j[i], JsonPathIndex(path, i), base, problems));
  }
  return out;
}

// Starts from FighterKind's own defaults, with the id doubling as the name and a single punch as
// the attacks, so even an entry that is no object comes back as a usable kind.
FighterKind ReadKind(const json& j, const std::string& path, const std::string& id,
                     std::vector<std::string>& problems) {
  FighterKind k;
  k.id = id;
  k.name = id;
  k.attacks = {combat_setup::DefaultEnemyPunch()};
  if (!j.is_object()) {
    problems.push_back(path + ": expected an object");
    return k;
  }
  Reader r(j, path, problems);
  r.String("name", k.name);
  r.String("portrait", k.portrait);
  r.String("model", k.model);
  r.Int("hp", k.hp, 1, 100000);
  r.Number("walkSpeed", k.walkSpeed, 0.1f, 20);
  r.Number("midRange", k.midRange, 0.5f, 20);
  r.Number("attackRange", k.attackRange, 0.3f, 10);
  r.Number("attackInterval", k.attackInterval, 0.1f, 30);
  r.Colour("color", k.color);
  r.Vec3("hurtBoxSize", k.hurtBoxSize, 0.1f, 10);
  r.Bool("armored", k.armored);
  if (r.Has("attacks")) k.attacks = ReadMoves(r["attacks"], r.Path("attacks"), k.attacks, problems);
  if (r.Has("gun")) {
    const json& g = r["gun"];
    if (!g.is_object()) {
      problems.push_back(r.Path("gun") + ": expected an object");
    } else {
      // The presence of the object is what arms the kind: "gun": {} is enough, and then keeps the
      // default shootDelay of 3.5 and bulletSpeed of 10.
      k.gun = true;
      Reader gr(g, r.Path("gun"), problems);
      gr.Number("shootDelay", k.shootDelay, 0.1f, 100000);
      gr.Number("bulletSpeed", k.bulletSpeed, 0.5f, 100);
    }
  }
  return k;
}

FighterKind DefaultKind(const std::string& id, const std::string& name, int hp) {
  FighterKind k;
  k.id = id;
  k.name = name;
  k.hp = hp;
  k.attacks = {combat_setup::DefaultEnemyPunch()};
  return k;
}

}  // namespace

// The last step in list order that the level has reached wins, so steps belong in rising order of
// level. With the defaults {1, 1}, {7, 2}, {20, 3}, level 12 passes the first two and gets 2.
// Below the first step the answer is 1.
int FightContent::MaxAttackers(int level) const {
  int most = 1;
  for (auto [from, max] : attackers)
    if (Clamp(level) >= from) most = max;
  return most;
}

// The default slope of -0.008 gives 1 - 0.008 * 29 = 0.768 at level 30. The floor matters for
// steeper slopes: -0.029 would reach 0.159 there, and is held at 0.3 so the attack interval cannot
// shrink towards nothing.
float FightContent::IntervalScale(int level) const {
  return std::max(0.3f, 1 + intervalPerLevel * (Clamp(level) - 1));
}

// Also the base FromJson writes over, so whatever is set here is what a section left out of the
// file plays. Each id in the waves must be a key of kinds, since the street builder looks it up
// with at().
FightContent FightContent::BuiltIn() {
  FightContent c;
  c.heroNames = {"Hero"};
  c.punchCombo = combat_setup::DefaultPunchCombo();
  c.kickCombo = combat_setup::DefaultKickCombo();
  c.jumpAttack = combat_setup::DefaultJumpAttack();
  c.kinds["thug"] = DefaultKind("thug", "Street Thug", 40);
  for (const char* name : {"Anthony", "Brian", "Chris", "Daniel"})
    c.opponents.push_back(DefaultKind(name, name, 120));
  for (int i = 0; i < 20; ++i) c.waves.push_back({"thug", "thug"});
  return c;
}

FightContent FightContent::FromJson(const json& doc, const std::string& origin,
                                    std::vector<std::string>& problems) {
  FightContent c = BuiltIn();
  if (!doc.is_object()) {
    problems.push_back(origin + ": expected an object");
    return c;
  }
  Reader top(doc, origin, problems);
  if (top.Has("hero")) {
    Reader h(top["hero"], top.Path("hero"), problems);
    h.Int("hp", c.heroHp, 1, 100000);
    h.String("model", c.heroModel);
    h.Number("walkSpeed", c.heroWalkSpeed, 0.1f, 20);
    h.Number("depthSpeed", c.heroDepthSpeed, 0.1f, 20);
    if (h.Has("names")) {
      const json& n = top["hero"]["names"];
      // The names are taken as a whole list or not at all; an empty list is refused, so the
      // built-in name stays.
      if (n.is_array() && !n.empty() && std::all_of(n.begin(), n.end(), [](auto& e) { return e.is_string(); }))
        c.heroNames = n.get<std::vector<std::string>>();
      else
        problems.push_back(h.Path("names") + ": expected a list of names");
    }
    if (h.Has("punchCombo")) c.punchCombo = ReadMoves(h["punchCombo"], h.Path("punchCombo"), c.punchCombo, problems);
    if (h.Has("kickCombo")) c.kickCombo = ReadMoves(h["kickCombo"], h.Path("kickCombo"), c.kickCombo, problems);
    if (h.Has("jumpAttack")) c.jumpAttack = ReadMove(h["jumpAttack"], h.Path("jumpAttack"), c.jumpAttack, problems);
  }
  if (top.Has("enemyKinds")) {
    const json& kinds = top["enemyKinds"];
    if (!kinds.is_object() || kinds.empty()) {
      problems.push_back(top.Path("enemyKinds") + ": expected an object of kinds");
    } else {
      // The file's kinds replace the built-in ones instead of joining them. The empty object was
      // refused above because the wave fallback further down takes the first kind and needs one to
      // exist.
      c.kinds.clear();
      for (auto it = kinds.begin(); it != kinds.end(); ++it)
        c.kinds[it.key()] = ReadKind(it.value(), JsonPathJoin(top.Path("enemyKinds"), it.key()), it.key(), problems);
    }
  }
  if (top.Has("opponents")) {
    const json& o = top["opponents"];
    // Exactly four, since the loop writes over the four built-in places and takes each one's id
    // from there.
    if (!o.is_array() || o.size() != 4) {
      problems.push_back(top.Path("opponents") + ": expected the four ring opponents");
    } else {
      for (size_t i = 0; i < 4; ++i) {
        // Only the id is carried over from the built-in opponent. Other omitted fields come from
        // FighterKind: without "hp" an opponent has 50, not the built-in 120.
        FighterKind k = ReadKind(o[i], JsonPathIndex(top.Path("opponents"), i), c.opponents[i].id, problems);
        c.opponents[i] = k;
      }
    }
  }
  if (top.Has("stage")) {
    Reader s(top["stage"], top.Path("stage"), problems);
    s.Number("areaWidth", c.areaWidth, 6, 200);
    if (s.Has("depth")) {
      Vector3 d{c.minZ, c.maxZ, 0};
      const json& dj = top["stage"]["depth"];
      // Both ends are checked together before either is stored, so minZ stays below maxZ; equal
      // ends are refused because the stage would have no depth.
      if (dj.is_array() && dj.size() == 2 && dj[0].is_number() && dj[1].is_number() &&
          dj[0].get<float>() < dj[1].get<float>())
        c.minZ = dj[0].get<float>(), c.maxZ = dj[1].get<float>();
      else
        problems.push_back(s.Path("depth") + ": expected [near, far] with near < far");
      (void)d;
    }
  }
  if (top.Has("waves")) {
    const json& w = top["waves"];
    if (!w.is_array() || w.size() < 19) {
      problems.push_back(top.Path("waves") + ": expected at least 19 wave definitions");
    } else {
      c.waves.clear();
      for (size_t i = 0; i < w.size(); ++i) {
        std::string path = JsonPathIndex(top.Path("waves"), i);
        std::vector<std::string> ids;
        // Null when the wave is no object or lacks the list, so one test below covers every
        // malformed shape.
        const json* enemies = w[i].is_object() && w[i].contains("enemies") ? &w[i]["enemies"] : nullptr;
        if (!enemies || !enemies->is_array() || enemies->empty()) {
          problems.push_back(path + ": expected \"enemies\", a list of enemy kinds");
        } else {
          for (size_t k = 0; k < enemies->size(); ++k) {
            const json& e = (*enemies)[k];
            // Unknown kinds are dropped one at a time: ["thug", "ghost"] with no "ghost" defined
            // still plays one thug and reports the other entry.
            if (e.is_string() && c.kinds.count(e.get<std::string>()))
              ids.push_back(e.get<std::string>());
            else
              problems.push_back(JsonPathIndex(JsonPathJoin(path, "enemies"), k) + ": no such enemy kind");
          }
        }
        // The map is sorted by id, so the fallback is the first in that order: "boss" before
        // "thug". Adding the wave rather than skipping it keeps the later indices in place for the
        // levels' exchanges.
        if (ids.empty()) ids.push_back(c.kinds.begin()->first);  // a wave is never empty
        c.waves.push_back(ids);
      }
    }
  }
  if (top.Has("levels")) {
    const json& l = top["levels"];
    if (!l.is_array() || l.empty()) {
      problems.push_back(top.Path("levels") + ": expected a list of levels from level 1");
    } else {
      c.levels.rules.clear();
      // Counts the waves as they stand now, from the file or built in. With 20 of them a level may
      // play 1 to 20, while exchanges name them by index, 0 to 19.
      const int definitions = static_cast<int>(c.waves.size());
      for (size_t i = 0; i < l.size(); ++i) {
        Reader r(l[i], JsonPathIndex(top.Path("levels"), i), problems);
        BEU_LevelRules rules;
        // A bad entry still gets default rules pushed below, so the levels after it keep their
        // numbers.
        if (!l[i].is_object()) r.Problem(JsonPathIndex(top.Path("levels"), i), "expected a level object");
        r.Int("waves", rules.waves, 1, definitions);
        r.Bool("sunWheel", rules.sunWheel);
        if (r.Has("exchanges")) {
          const json& x = l[i]["exchanges"];
          bool ok = x.is_array();
          // Stops at the first bad pair. Good pairs before it are already stored by then, so the
          // failure branch clears them and the level has either all its exchanges or none. An
          // empty list is accepted.
          for (size_t k = 0; ok && k < x.size(); ++k) {
            const json& pair = x[k];
            ok = pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() && pair[1].is_number_integer() &&
                 pair[0].get<int>() >= 0 && pair[0].get<int>() < definitions && pair[1].get<int>() >= 0 &&
                 pair[1].get<int>() < definitions;
            if (ok) rules.exchanges.push_back({pair[0].get<int>(), pair[1].get<int>()});
          }
          if (!ok) {
            r.Problem(r.Path("exchanges"), "expected [[a, b], ...] of wave definitions 0 to " +
                                               std::to_string(definitions - 1));
            rules.exchanges.clear();
          }
        }
        c.levels.rules.push_back(rules);
      }
    }
  }
  if (top.Has("difficulty")) {
    Reader d(top["difficulty"], top.Path("difficulty"), problems);
    d.Number("hpPerLevel", c.hpPerLevel, 0, 1);
    d.Number("damagePerLevel", c.damagePerLevel, 0, 1);
    d.Number("speedPerLevel", c.speedPerLevel, 0, 0.1f);
    d.Number("intervalPerLevel", c.intervalPerLevel, -0.03f, 0.1f);
    if (d.Has("attackers")) {
      const json& a = top["difficulty"]["attackers"];
      // Steps collect here and replace c.attackers only when each one is valid, so a mistake in
      // the third leaves the whole default table in force.
      std::vector<std::pair<int, int>> steps;
      bool ok = a.is_array() && !a.empty();
      for (size_t i = 0; ok && i < a.size(); ++i) {
        ok = a[i].is_object() && a[i].contains("fromLevel") && a[i].contains("max") &&
             a[i]["fromLevel"].is_number_integer() && a[i]["max"].is_number_integer() &&
             a[i]["max"].get<int>() >= 1 && a[i]["max"].get<int>() <= 10;
        if (ok) steps.push_back({a[i]["fromLevel"].get<int>(), a[i]["max"].get<int>()});
      }
      if (ok) c.attackers = steps;
      else problems.push_back(d.Path("attackers") + ": expected [{\"fromLevel\": N, \"max\": M}, ...]");
    }
  }
  return c;
}

// Fails at two depths: a file that cannot be loaded gives the built-in content whole, while one
// that loads loses only its bad entries. Either way the constructor finishes with content set and
// the reasons are logged as warnings.
FightContentService::FightContentService() {
  std::string path = DataPath("levels/fight.json");
  JsonDocument doc = LoadJsonFile(path);
  if (!doc.ok) {
    Debug::LogWarning("fight content: " + doc.error + "; playing the built-in fight content");
    content_ = FightContent::BuiltIn();
    return;
  }
  std::vector<std::string> problems;
  content_ = FightContent::FromJson(doc.value, path, problems);
  for (const std::string& p : problems)
    Debug::LogWarning("fight content: " + p + "; using the built-in value");
}

// The reference points into the current runtime's service, so it should not be kept beyond that
// runtime.
const FightContent& FightContentService::Get() {
  return CurrentRuntime().Service<FightContentService>().content();
}
