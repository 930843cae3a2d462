#pragma once
// Small reusable effects of the menus' buttons and panels.
#include <vector>

#include "platform/engine/engine.h"

class Animator;
class Button;
class Image;
class ScrollRect;

// A row of buttons where the last one pressed stands out by its scale.
class ButtonScaler : public Behaviour {
 public:
  // Scene data.
  std::vector<Ref<Button>> buttons;
  float selectedScale = 1.1f;
  float normalScale = 1.0f;

  static void Bind(MethodTable<ButtonScaler>& m);

  void Start() override;
  void SetSelected(int k);
  void OnButtonClicked(int k);
};

// A button that breathes: its scale swings to targetScale and back, for as long as it is on.
class ScaleBtnEffect : public Behaviour {
 public:
  static constexpr float kSeconds = 0.5f;

  // Scene data.
  Vector3 targetScale = Vector3::one();

  static void Bind(MethodTable<ScaleBtnEffect>& m);

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

  // The elastic ease-out curve of the swing, 0 -> 1 (overshooting on the way).
  static float EaseOutElastic(float t);

 private:
  Vector3 restScale_;
  bool haveRest_ = false;
  float elapsed_ = 0;
};

// Lights each outline in turn for `delay` seconds, round and round.
class OutlineSequence : public Behaviour {
 public:
  // Scene data.
  std::vector<Ref<GameObject>> outlineImages;
  float delay = 0.5f;

  static void Bind(MethodTable<OutlineSequence>& m);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine Cycle();
  RoutineHandle cycle_;
};

// The scroll hint of the masks list: the hint plays and blocks touches until it is turned off.
class GlassAnima : public Behaviour {
 public:
  static inline RunStatic<Ref<GlassAnima>> instance{"GlassAnima.instance"};

  // Scene data.
  Ref<GameObject> NoTouchImage;
  Ref<ScrollRect> MaskReack;
  Ref<Animator> GlassesScrollAnim;

  static void Bind(MethodTable<GlassAnima>& m);

  void Awake() override;
  // Disabled, it arms the hint again for the next time the list opens.
  void OnDisable() override;
  void SetOnAnim();
  void SetOffAnim();
};

// A full-screen image that fades the screen out (to opaque) or in (to clear).
class UIFader : public Behaviour {
 public:
  enum class FADE { FadeIn = 0, FadeOut = 1 };

  static inline RunStatic<Ref<UIFader>> instance{"UIFader.instance"};

  // Scene data.
  Ref<Image> img;

  static void Bind(MethodTable<UIFader>& m);

  void Awake() override;
  void Fade(FADE direction, float duration, float startDelay);
  // Script forms: FadeIn / FadeOut over a second, at once.
  void FadeInNow() { Fade(FADE::FadeIn, 1.0f, 0.0f); }
  void FadeOutNow() { Fade(FADE::FadeOut, 1.0f, 0.0f); }

 private:
  Routine FadeRoutine(FADE direction, float duration, float startDelay);
};
