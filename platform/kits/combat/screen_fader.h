#pragma once
// The screen fader: a full-screen image whose alpha runs to black (out) or to clear (in),
// on real time so slow motion and pauses do not stretch it.
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

class ScreenFader : public Behaviour {
 public:
  enum class FADE { In = 0, Out = 1 };

  // ---- Scene data ----
  Ref<Image> image;
  // How dark "out" goes: 1 is black; less dims the scene and leaves it showing, for fades
  // that lead to a panel over the game rather than to another scene.
  float darkest = 1;

  // ---- Working state ----
  float alpha = 0;

  static void Bind(MethodTable<ScreenFader>& m);

  // Shows the image and runs its alpha; Fade(In) ends with the image off.
  void Fade(FADE type, float duration);
  void FadeOut(float duration) { Fade(FADE::Out, duration); }
  void FadeIn(float duration) { Fade(FADE::In, duration); }
  bool fading() const { return fading_; }

 private:
  Routine Run(float from, float to, float duration);
  void Apply();
  RoutineHandle routine_;
  bool fading_ = false;
};
