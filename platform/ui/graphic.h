#pragma once
// What the UI draws: Text and Image (both Graphics with a colour), and the 3D TextMesh.
#include <string>

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

// A float kept in 0..1 on every assignment (an image's fill amount); reads like a float.
class UnitFloat {
 public:
  UnitFloat(float v = 1.0f) : v_(Mathf::Clamp01(v)) {}
  UnitFloat& operator=(float v) {
    v_ = std::isnan(v) ? 0.0f : Mathf::Clamp01(v);
    return *this;
  }
  UnitFloat& operator+=(float d) { return *this = v_ + d; }
  UnitFloat& operator-=(float d) { return *this = v_ - d; }
  operator float() const { return v_; }
  float get() const { return v_; }

 private:
  float v_;
};
// The field table's view of it (found by argument-dependent lookup).
FieldValue ToValue(const UnitFloat& v);
std::string FromText(const std::string& text, UnitFloat& v);

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A UI element with a tint colour (what a fade changes).
class Graphic : public Behaviour {
 public:
  Color color = Color::white();

  static void Bind(MethodTable<Graphic>& m);
};

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;
  bool supportRichText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;

  static void Bind(MethodTable<Text>& m);
  // The text as shown: markup removed when rich text is on.
  std::string plainText() const;
};

class Image : public Graphic {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // fillOrigin values per method (Horizontal: Left/Right, Vertical: Bottom/Top,
  // radial: the corner or edge the fill starts from, clockwise from the bottom).
  static constexpr int OriginLeft = 0, OriginRight = 1;
  static constexpr int OriginBottom = 0, OriginTop = 1;
  static constexpr int OriginRadialBottom = 0, OriginRadialRight = 1, OriginRadialTop = 2,
                       OriginRadialLeft = 3;

  std::string sprite;       // the sprite's name; empty draws a plain rectangle
  UnitFloat fillAmount{1};  // 0..1 of the image shown, from fillOrigin by fillMethod
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  static void Bind(MethodTable<Image>& m);
};

// Text in the 3D world (name tags, floating numbers): a plain component, drawn where its
// transform is.
class TextMesh : public Component {
 public:
  std::string text;
  Color color = Color::white();
  int fontSize = 0;  // 0: the font's own size
  float characterSize = 1.0f;
  TextAnchor anchor = TextAnchor::MiddleCenter;

  static void Bind(MethodTable<TextMesh>& m);
};
