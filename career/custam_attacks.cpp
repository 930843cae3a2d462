/*
 * Runs the hero's charged attacks, the kick and the pop-up texts. The three charged buttons meet
 * in Charged, which either refills an empty charge or plays the attack, spends the charge and
 * schedules the follow-ups by name with Invoke. Those delayed calls undo what Charged changed:
 * time speed and particles first, then the hidden buttons. attack_Delay is the cool-down that all
 * the attacks share, and Update drains it. The pop-up classes are independent of this: one hands
 * out texts in rotation, the other shifts an object and hides it after a while.
 */
#include "career/custam_attacks.h"

#include <fmt/format.h>

#include "career/career_game_play_manager.h"
#include "monetization/ad_service.h"
#include "monetization/ads_helper.h"
#include "platform/kits/controllers/flying_controller.h"

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
void ShowAll(const std::vector<Ref<GameObject>>& list, bool on) {
  for (const Ref<GameObject>& o : list) Show(o, on);
}
// Points at the component's own fields for one attack, so a single body in Charged can read and
// change any of the three.
struct Charge {
  int* count;
  Ref<Text>* text;
  Ref<GameObject>* badge;
};
}  // namespace

void Custam_Attacks::Bind(MethodTable<Custam_Attacks>& m) {
  m.Add("powerAnim", &Custam_Attacks::powerAnim);
  m.Add("Jump_Attack", &Custam_Attacks::Jump_Attack);
  m.Add("HardPunch", &Custam_Attacks::HardPunch);
  m.Add("KickAttack", &Custam_Attacks::KickAttack);
  m.Add("Jump_Attack_Anim", &Custam_Attacks::Jump_Attack_Anim);
  m.Add("GiveRewardPower1", &Custam_Attacks::GiveRewardPower1);
  m.Add("GiveRewardPower2", &Custam_Attacks::GiveRewardPower2);
  m.Add("GiveRewardPower3", &Custam_Attacks::GiveRewardPower3);
  m.Add("Apply_Explosion_Force", &Custam_Attacks::Apply_Explosion_Force);
  m.Add("enableButtons", &Custam_Attacks::enableButtons);
  m.Add("HardPunchEffectOn", &Custam_Attacks::HardPunchEffectOn);
  m.Add("HardPunchEffectOff", &Custam_Attacks::HardPunchEffectOff);
  m.Field("attack_Delay", &Custam_Attacks::attack_Delay);
  m.Field("power1", &Custam_Attacks::power1);
  m.Field("power2", &Custam_Attacks::power2);
  m.Field("power3", &Custam_Attacks::power3);
  m.Field("power1Text", &Custam_Attacks::power1Text);
  m.Field("power2Text", &Custam_Attacks::power2Text);
  m.Field("power3Text", &Custam_Attacks::power3Text);
  m.Field("power1AdObj", &Custam_Attacks::power1AdObj);
  m.Field("power2AdObj", &Custam_Attacks::power2AdObj);
  m.Field("power3AdObj", &Custam_Attacks::power3AdObj);
  m.Field("otherButtons", &Custam_Attacks::otherButtons);
  m.Field("superPowerButtons", &Custam_Attacks::superPowerButtons);
  m.Field("particles", &Custam_Attacks::particles);
  m.Field("punchEffect", &Custam_Attacks::punchEffect);
  m.Field("FxPos", &Custam_Attacks::FxPos);
  m.Field("HPAFx", &Custam_Attacks::HPAFx);
}

void Custam_Attacks::Start() {
  instance = Ref(this);
  attack_Delay = 0;
  // All charges start empty, so the first press of each charged attack refills it and only the
  // next one strikes.
  power1 = power2 = power3 = 0;
  Animator* a = GetComponent<Animator>();
  m_Animator = Ref(a ? a : GetComponentInChildren<Animator>());
}

void Custam_Attacks::Update() {
  if (attack_Delay > 0) attack_Delay -= Time::deltaTime();
  // Written every frame, so a change made to this object elsewhere lasts until the next Update at
  // most.
  Show(superPowerButtons, !FlyingController::flying.get());
}

void Custam_Attacks::Charged(int which) {
  // Anything other than 1 or 2 lands on the third attack here, but kStates below is indexed by the
  // same number, so callers must stay within 1 to 3.
  Charge c = which == 1 ? Charge{&power1, &power1Text, &power1AdObj}
             : which == 2 ? Charge{&power2, &power2Text, &power2AdObj}
                          : Charge{&power3, &power3Text, &power3AdObj};
  // Tested before the cool-down, so a refill works while attack_Delay is still running. The press
  // is used up by it: a count of 0 becomes 1 and the method returns without attacking.
  if (*c.count <= 0) {
    // Empty: an interstitial, and the charge comes back whether or not it shows.
    if (Ads_Manager::instance && AdsHelper::instance)
      AdsHelper::instance->RunWithPanelDelay(
          [] {
            if (Ads_Manager::instance) Ads_Manager::instance->ShowInterstitial();
          },
          false);
    if (which == 1) GiveRewardPower1();
    else if (which == 2) GiveRewardPower2();
    else GiveRewardPower3();
    if (CareerGamePlayManager::instance) Show(CareerGamePlayManager::instance->dialogaward, true);
    return;
  }
  // A press during the cool-down is dropped, not queued, and costs no charge.
  if (attack_Delay > 0) return;
  // Apply_Explosion_Force puts the speed back to 1, so every path that gets this far has to
  // schedule it.
  Time::SetTimeScale(0.75f);
  static constexpr const char* kStates[] = {"", "superPower", "Jump", "HardPunch"};
  if (m_Animator) m_Animator->Play(kStates[which]);
  ShowAll(otherButtons, false);
  // The hard punch has its own effect instead, on at 1.3 seconds and off at 4.
  if (which != 3) Show(particles, true);
  const float blast = which == 1 ? 2.0f : 1.5f;
  Invoke("Apply_Explosion_Force", blast);
  if (which == 3) {
    Invoke("HardPunchEffectOn", 1.3f);
    Invoke("HardPunchEffectOff", 4);
  }
  // The buttons return one second after the blast: 2 and 3 for the first attack, 1.5 and 2.5 for
  // the others. The cool-down of 4 outlasts both, so these two follow-ups are scheduled to finish
  // before another attack can start.
  Invoke("enableButtons", which == 1 ? 3.0f : 2.5f);
  attack_Delay = 4;
  *c.count -= 1;
  if (*c.text) (*c.text)->text = std::to_string(*c.count);
  // The last charge swaps the number for the ad badge; the refill methods swap them back. As a
  // refill gives exactly one charge, one attack brings the badge out again.
  if (*c.count <= 0) {
    Show(*c.badge, true);
    if (*c.text) (*c.text)->gameObject().SetActive(false);
  }
}

void Custam_Attacks::powerAnim() { Charged(1); }
void Custam_Attacks::Jump_Attack() { Charged(2); }
void Custam_Attacks::HardPunch() { Charged(3); }

void Custam_Attacks::KickAttack() {
  if (attack_Delay > 0) return;
  attack_Delay = 4;
  if (m_Animator) m_Animator->Play("kick");
}

void Custam_Attacks::Jump_Attack_Anim() {
  if (attack_Delay > 0) return;
  // This path changes neither time speed nor buttons, but it takes the shared cool-down and so
  // blocks the other attacks for the same 4 seconds.
  attack_Delay = 4;
  Invoke("Apply_Explosion_Force", 0.2f);
  Invoke("enableButtons", 0.2f);
}

// Pastes the number into the field names: REFILL(2) defines GiveRewardPower2 on power2, power2Text
// and power2AdObj. The charge is set to 1, not increased, so a repeated call still leaves one.
#define REFILL(N)                                               \
  void Custam_Attacks::GiveRewardPower##N() {                   \
    power##N = 1;                                               \
    if (power##N##Text) power##N##Text->text = "1";             \
    Show(power##N##AdObj, false);                               \
    if (power##N##Text) power##N##Text->gameObject().SetActive(true); \
  }
REFILL(1)
REFILL(2)
REFILL(3)
#undef REFILL

void Custam_Attacks::Apply_Explosion_Force() {
  Show(particles, false);
  Time::SetTimeScale(1);
  // HPAFx remembers the running effect, so a blast that comes while it still exists spawns no
  // second one. Without a FxPos the effect appears at the hero's own position.
  if (!HPAFx && HammerPunchFx) {
    const Vector3 at = FxPos ? FxPos->transform().position() : transform().position();
    GameObject& fx = Instantiate(HammerPunchFx, at, Quaternion{});
    HPAFx = Ref(&fx);
    Destroy(&fx, 1);
  }
}

void Custam_Attacks::enableButtons() { ShowAll(otherButtons, true); }
void Custam_Attacks::HardPunchEffectOn() { Show(punchEffect, true); }
void Custam_Attacks::HardPunchEffectOff() { Show(punchEffect, false); }

void FloatingPoint::Bind(MethodTable<FloatingPoint>& m) {
  m.Add("showFloatingText", &FloatingPoint::showFloatingText);
  m.Field("floatingText", &FloatingPoint::floatingText);
  m.Field("index", &FloatingPoint::index);
}

void FloatingPoint::Start() {
  instance = Ref(this);
  index = 0;
}

void FloatingPoint::showFloatingText(float score) {
  if (floatingText.empty()) return;
  // The wrap happens on entry, so index may equal the list size between calls. With three texts
  // the calls use 0, 1, 2, and the fourth finds 3 and starts again at 0.
  if (index >= static_cast<int>(floatingText.size())) index = 0;
  if (const Ref<Text>& t = floatingText[index]) {
    t->gameObject().SetActive(true);
    // The g format drops trailing zeros: 50 gives "+50" and 2.5 gives "+2.5".
    t->text = "+" + fmt::format("{:g}", score);
  }
  // Also advances past an empty slot, so one missing text costs one pop-up and does not block the
  // rotation.
  index += 1;
}

void FloatingText::Bind(MethodTable<FloatingText>& m) {
  m.Add("Hide", &FloatingText::Hide);
  m.Field("DestroyTime", &FloatingText::DestroyTime);
  m.Field("RandomizeIntensity", &FloatingText::RandomizeIntensity);
}

void FloatingText::OnEnable() {
  const Vector3 r = RandomizeIntensity;
  // Each axis shifts by up to its own intensity either way: 0.5 gives an offset between -0.5 and
  // 0.5, and an axis at zero stays put.
  transform().SetLocalPosition(transform().localPosition() +
                               Vector3{Random::Range(-r.x, r.x), Random::Range(-r.y, r.y), Random::Range(-r.z, r.z)});
  Invoke("Hide", DestroyTime);
}
