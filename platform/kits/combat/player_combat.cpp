#include "platform/kits/combat/player_combat.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/render/render.h"

void PlayerCombat::Bind(MethodTable<PlayerCombat>& m) {
  m.Inherit<Fighter>();
  m.Field("horizontalAxis", &PlayerCombat::horizontalAxis);
  m.Field("verticalAxis", &PlayerCombat::verticalAxis);
  m.Field("punchButton", &PlayerCombat::punchButton);
  m.Field("kickButton", &PlayerCombat::kickButton);
  m.Field("jumpButton", &PlayerCombat::jumpButton);
  m.Field("comboWindow", &PlayerCombat::comboWindow, {Unit::Seconds, 0, 5});
  m.Field("comboStep", &PlayerCombat::comboStep);
  m.Field("controlsEnabled", &PlayerCombat::controlsEnabled);
}

void PlayerCombat::Awake() { instance = Ref(this); }

// The pointers reach into this component's own lists, so they hold only until punchCombo or
// kickCombo is resized or replaced.
std::vector<const AttackData*> PlayerCombat::AllMoves() const {
  std::vector<const AttackData*> out;
  for (auto& a : punchCombo) out.push_back(&a);
  for (auto& a : kickCombo) out.push_back(&a);
  out.push_back(&jumpAttack);
  return out;
}

// Several buttons pressed on one frame give a single press: jump wins over kick, and kick over
// punch.
PlayerCombat::Press PlayerCombat::ReadPress() const {
  // The on-screen buttons first; the mouse buttons stand in for them in the window.
  auto pressed = [](const std::string& button, const char* fallback) {
    if (TouchInput::GetButtonDown(button)) return true;
    const LatchedButton* b = Input::service().FindButton(fallback);
    return b && b->down();
  };
  if (pressed(jumpButton, "Jump")) return Press::Jump;
  if (pressed(kickButton, "Fire2")) return Press::Kick;
  if (pressed(punchButton, "Fire1")) return Press::Punch;
  return Press::None;
}

void PlayerCombat::Think() {
  sinceMoveEnd_ += dt();
  Press p = latched_;
  latched_ = Press::None;
  if (attacking()) {
    if (p != Press::None && moveRemaining() <= bufferWindow) buffered_ = p;
    return;
  }
  if (busy()) {
    buffered_ = Press::None;  // a reaction drops what was pressed before it
    return;
  }
  if (p == Press::None) p = buffered_;
  buffered_ = Press::None;
  if (p != Press::None) {
    Perform(p);
    return;
  }
  // The on-screen stick, else the keyboard's axes (the window has both).
  auto axis = [](const std::string& name) {
    float v = TouchInput::GetAxis(name);
    if (std::abs(v) < 0.1f && Input::service().HasAxis(name)) v = Input::GetAxis(name);
    return v;
  };
  float x = controlsEnabled ? axis(horizontalAxis) : 0.0f;
  float z = controlsEnabled ? axis(verticalAxis) : 0.0f;
  if (std::abs(x) < 0.1f) x = 0;
  if (std::abs(z) < 0.1f) z = 0;
  // The stick pushes the way the screen shows: right is the camera's right, up is away.
  if (Camera* cam = Camera::main(); cam && (x != 0 || z != 0)) {
    Vector3 r = cam->transform().right(), f = cam->transform().forward();
    r.y = f.y = 0;
    r = r.normalized();
    f = f.normalized();
    float wx = r.x * x + f.x * z, wz = r.z * x + f.z * z;
    x = Mathf::Clamp(wx, -1.0f, 1.0f);
    z = Mathf::Clamp(wz, -1.0f, 1.0f);
  }
  Walk(x, z);
}

void PlayerCombat::LatchInput() {
  // One press a frame, kept until the fighter next thinks (a hit-stop can hold it a while).
  if (!controlsEnabled) {
    latched_ = Press::None;
    return;
  }
  if (Press p = ReadPress(); p != Press::None) latched_ = p;
}

void PlayerCombat::Perform(Press p) {
  if (p == Press::Jump) {
    comboStep = 0;
    StartMove(jumpAttack);
    return;
  }
  const char* chain = p == Press::Punch ? "punch" : "kick";
  std::vector<AttackData>& moves = p == Press::Punch ? punchCombo : kickCombo;
  if (moves.empty()) return;
  bool chained = comboChain == chain && sinceMoveEnd_ <= comboWindow;
  // The remainder keeps the index inside the list. A late press, or one for the other chain,
  // starts at the first attack.
  int step = chained ? comboStep % static_cast<int>(moves.size()) : 0;
  // The count moves on only when the move really started, so a refused press does not skip an
  // attack.
  if (StartMove(moves[step])) {
    comboChain = chain;
    comboStep = step + 1;
  }
}

void PlayerCombat::OnMoveEnded() {
  sinceMoveEnd_ = 0;
  // A finished chain starts over.
  std::vector<AttackData>& moves = comboChain == "kick" ? kickCombo : punchCombo;
  if (comboStep >= static_cast<int>(moves.size())) comboStep = 0;
}
