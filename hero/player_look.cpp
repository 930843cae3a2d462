/*
 * Applies the chosen skin and mask to the fight hero at Start, then reacts to trigger contacts.
 * The choices come from SelectionController's run-wide indices, passed through
 * profile::EquippedLook. OnTriggerWith may start confetti, which HideConfetti ends after a delay,
 * or take up a dropped mask recognised by its object name; num and currentMask carry the worn mask
 * from one contact to the next.
 */
#include "hero/player_look.h"

#include <cctype>

#include "hero/hero_look.h"
#include "hero/selection_controller.h"
#include "shell/profile_keys.h"
#include "shell/reward_routines.h"

void PlayerLook::Bind(MethodTable<PlayerLook>& m) {
  m.Add("HideConfetti", &PlayerLook::HideConfetti);
  m.Field("PlayerMaterial", &PlayerLook::PlayerMaterial);
  m.Field("glassesList", &PlayerLook::glassesList);
  m.Field("confettiSeconds", &PlayerLook::confettiSeconds);
  m.Field("currentMask", &PlayerLook::currentMask);
  m.Field("num", &PlayerLook::num);
}

namespace {
// The fight camera's victory confetti and the fight HUD, owned by the fight scene's code.
constexpr int kDroppedMasks = 12;

Ref<GameObject> Confetti() {
  auto* confetti = peer::Static(links::confettiParticle);
  return confetti ? confetti->get() : Ref<GameObject>();
}
}  // namespace

void PlayerLook::Start() {
  instance = Ref(this);
  int skin = profile::EquippedLook(keys::prefix::Players, SelectionController::checkPlayerSkinCost,
                                   static_cast<int>(PlayerMaterial.size()));
  if (skin < static_cast<int>(PlayerMaterial.size()))
    hero_look::PutTexture(PlayerMesh, PlayerMaterial[skin]);
  int mask = profile::EquippedLook(keys::prefix::PlayersGlasses,
                                   SelectionController::checkPlayerGlassesCost,
                                   static_cast<int>(glassesList.size()));
  hero_look::ShowOnly(glassesList, mask);
  // An index past the list leaves currentMask empty, which OnTriggerWith checks for before hiding
  // it.
  currentMask = mask < static_cast<int>(glassesList.size()) ? glassesList[mask] : Ref<GameObject>();
  // The mask worn is the one put on, so a later contact re-shows that one and not mask 0.
  num = mask;
  Debug::Log(
      "<color=pink>Player Texture: </color>" +
      std::to_string(Prefs::GetInt(keys::Players(SelectionController::checkPlayerSkinCost))));
}

int PlayerLook::DroppedMaskNumber(const std::string& objectName) {
  static const std::string kHead = "Mask", kTail = "(Clone)";
  // "Mask7(Clone)" has 12 characters against 11 for head and tail, so one digit is left;
  // "Mask(Clone)" has none and gives 0.
  if (objectName.size() <= kHead.size() + kTail.size()) return 0;
  if (objectName.compare(0, kHead.size(), kHead) != 0) return 0;
  if (objectName.compare(objectName.size() - kTail.size(), kTail.size(), kTail) != 0) return 0;
  std::string digits =
      objectName.substr(kHead.size(), objectName.size() - kHead.size() - kTail.size());
  // Leading zeros and numbers over two digits are refused, which also keeps stoi far from
  // overflow. "Mask07(Clone)" gives 0 here, "Mask13(Clone)" at the range check below.
  if (digits.empty() || digits.size() > 2 || digits[0] == '0') return 0;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  int n = std::stoi(digits);
  return n >= 1 && n <= kDroppedMasks ? n : 0;
}

void PlayerLook::OnTriggerWith(GameObject& other) {
  if (other.CompareTag("pickdrop")) {
    hero_look::Show(glassesList, SelectionController::checkPlayerGlassesCost, false);
    if (auto confetti = Confetti()) {
      confetti->SetActive(true);
      // The string must match the name under which Bind adds HideConfetti.
      Invoke("HideConfetti", confettiSeconds);
    }
  }
  if (int n = DroppedMaskNumber(other.name)) {
    other.SetActive(false);
    if (currentMask) currentMask->SetActive(false);
    num = n;
    auto icons = peer::ObjectListField(peer::FindController(links::BEU_PanelsManager),
                                       links::BEU_maskImages.name);
    // Icons count from 0 and mask names from 1: Mask3 lights icon 2 but puts on glassesList entry
    // 3.
    if (n - 1 < static_cast<int>(icons.size()) && icons[n - 1]) icons[n - 1]->SetActive(true);
  }
  // This runs for whatever was touched, so an unrelated contact also shows mask num again; an
  // index without an entry changes nothing.
  if (num >= 0 && num < static_cast<int>(glassesList.size()) && glassesList[num]) {
    glassesList[num]->SetActive(true);
    currentMask = glassesList[num];
  }
}

void PlayerLook::HideConfetti() {
  if (auto confetti = Confetti()) confetti->SetActive(false);
}
