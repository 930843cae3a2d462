#include "app/window/ui_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace window {
namespace {

ImU32 ToImColor(Color c) {
  auto b = [](float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

float Luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Dark on light, light on dark.
Color Contrast(Color c, float alpha) {
  return Luminance(c) > 0.55f ? Color{0.1f, 0.1f, 0.12f, alpha} : Color{0.95f, 0.95f, 0.95f, alpha};
}

ImVec2 V(float x, float y) { return ImVec2(x, y); }

void PushClip(ImDrawList* dl, const PixelBox& clip) {
  dl->PushClipRect(V(clip.x, clip.y), V(clip.x + clip.w, clip.y + clip.h), true);
}

// Where a ray from `c` along `d` leaves the box.
ImVec2 RayToEdge(const PixelBox& b, ImVec2 c, ImVec2 d) {
  float t = FLT_MAX;
  if (d.x > 1e-6f) t = std::min(t, (b.x + b.w - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (b.x - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (b.y + b.h - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (b.y - c.y) / d.y);
  if (t == FLT_MAX) t = 0;
  return V(c.x + d.x * t, c.y + d.y * t);
}

// A radial fill: the part of the box swept from `start` (radians, y up, counter-clockwise
// positive) by `sweep` around `center`.
void FillRadial(ImDrawList* dl, const PixelBox& b, ImVec2 center, float start, float sweep,
                ImU32 col) {
  if (std::fabs(sweep) < 1e-4f) return;
  int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (Mathf::PI / 90))));
  ImVec2 prev;
  for (int i = 0; i <= steps; ++i) {
    float a = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
    // y up on the screen means y down in pixels.
    ImVec2 p = RayToEdge(b, center, V(std::cos(a), -std::sin(a)));
    if (i > 0) dl->AddTriangleFilled(center, prev, p, col);
    prev = p;
  }
}

void FillImage(ImDrawList* dl, const Image& image, const PixelBox& b, ImU32 col) {
  float f = image.fillAmount;
  if (f >= 1.0f) {
    dl->AddRectFilled(V(b.x, b.y), V(b.x + b.w, b.y + b.h), col);
    return;
  }
  if (f <= 0.0f) return;
  const float pi = Mathf::PI;
  // Clockwise on the screen is negative in the y-up angles used here.
  const float dir = image.fillClockwise ? -1.0f : 1.0f;
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal: {
      float w = b.w * f;
      float x = image.fillOrigin == Image::OriginRight ? b.x + b.w - w : b.x;
      dl->AddRectFilled(V(x, b.y), V(x + w, b.y + b.h), col);
      return;
    }
    case Image::FillMethod::Vertical: {
      float h = b.h * f;
      float y = image.fillOrigin == Image::OriginTop ? b.y : b.y + b.h - h;
      dl->AddRectFilled(V(b.x, y), V(b.x + b.w, y + h), col);
      return;
    }
    case Image::FillMethod::Radial360: {
      // Origins: bottom, right, top, left.
      static constexpr float kStart[] = {-0.5f, 0.0f, 0.5f, 1.0f};
      float start = kStart[std::clamp(image.fillOrigin, 0, 3)] * pi;
      FillRadial(dl, b, V(b.x + b.w / 2, b.y + b.h / 2), start, dir * 2 * pi * f, col);
      return;
    }
    case Image::FillMethod::Radial180: {
      // Origins, clockwise from the bottom: the edge the half disc stands on.
      static constexpr float kInward[] = {0.5f, 0.0f, -0.5f, 1.0f};  // bottom, left, top, right
      int o = std::clamp(image.fillOrigin, 0, 3);
      ImVec2 centers[] = {V(b.x + b.w / 2, b.y + b.h), V(b.x, b.y + b.h / 2), V(b.x + b.w / 2, b.y),
                          V(b.x + b.w, b.y + b.h / 2)};
      float inward = kInward[o] * pi;
      float start = inward - dir * pi / 2;
      FillRadial(dl, b, centers[o], start, dir * pi * f, col);
      return;
    }
    case Image::FillMethod::Radial90: {
      // Origins, clockwise from the bottom left: the corner the quarter disc turns about.
      static constexpr float kInward[] = {0.25f, -0.25f, -0.75f, 0.75f};  // BL, TL, TR, BR
      int o = std::clamp(image.fillOrigin, 0, 3);
      ImVec2 corners[] = {V(b.x, b.y + b.h), V(b.x, b.y), V(b.x + b.w, b.y),
                          V(b.x + b.w, b.y + b.h)};
      float inward = kInward[o] * pi;
      float start = inward - dir * pi / 4;
      FillRadial(dl, b, corners[o], start, dir * pi / 2 * f, col);
      return;
    }
  }
}

struct Piece {
  std::string text;  // a word, a run of spaces, or "\n"
  Color color;
  float size = 0;
  bool bold = false;
  float width = 0;
};

std::vector<Piece> SplitPieces(ImFont* font, const std::string& text, bool richText, Color color,
                               float size, float unitScale) {
  std::vector<rich_text::Run> runs;
  if (richText) {
    runs = rich_text::Parse(text);
  } else {
    rich_text::Run r;
    r.text = text;
    runs.push_back(r);
  }
  std::vector<Piece> pieces;
  for (const rich_text::Run& run : runs) {
    Color c =
        run.color ? Color{run.color->r, run.color->g, run.color->b, run.color->a * color.a} : color;
    // Sizes in markup are in the text's own units: scale them as the text is.
    float s = run.size > 0 ? static_cast<float>(run.size) * unitScale : size;
    size_t i = 0;
    const std::string& t = run.text;
    while (i < t.size()) {
      size_t j = i;
      if (t[i] == '\n') {
        j = i + 1;
      } else if (t[i] == ' ') {
        while (j < t.size() && t[j] == ' ') ++j;
      } else {
        while (j < t.size() && t[j] != ' ' && t[j] != '\n') ++j;
      }
      Piece p{t.substr(i, j - i), c, s, run.bold, 0};
      if (p.text != "\n")
        p.width =
            font->CalcTextSizeA(s, FLT_MAX, 0, p.text.c_str(), p.text.c_str() + p.text.size()).x;
      pieces.push_back(std::move(p));
      i = j;
    }
  }
  return pieces;
}

}  // namespace

Color SpriteStandIn(const std::string& sprite) {
  if (sprite.empty()) return Color::white();
  // FNV-1a, so a sprite looks the same on every machine.
  uint32_t h = 2166136261u;
  for (unsigned char c : sprite) h = (h ^ c) * 16777619u;
  float hue = static_cast<float>(h % 360) / 60.0f;
  float s = 0.45f, v = 0.5f + static_cast<float>((h >> 12) % 25) / 100.0f;
  float c = v * s, x = c * (1 - std::fabs(std::fmod(hue, 2.0f) - 1)), m = v - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  return {r + m, g + m, b + m, 1};
}

Color ImageColour(const Image& image) { return Multiply(SpriteStandIn(image.sprite), image.color); }

Color ButtonTint(bool interactable, bool hovered, bool pressed) {
  if (!interactable) return {0.78f, 0.78f, 0.78f, 0.5f};
  if (pressed) return {0.78f, 0.78f, 0.78f, 1};
  if (hovered) return {0.96f, 0.96f, 0.96f, 1};
  return Color::white();
}

void DrawText(ImDrawList* dl, ImFont* font, const PixelBox& box, const PixelBox& clip,
              const std::string& text, bool richText, Color color, float size, float unitScale,
              TextAnchor anchor) {
  if (text.empty() || size <= 0 || !font) return;
  std::vector<Piece> pieces = SplitPieces(font, text, richText, color, size, unitScale);
  struct Line {
    size_t begin = 0, end = 0;
    float width = 0, height = 0;
  };
  std::vector<Line> lines(1);
  float maxWidth = std::max(1.0f, box.w);
  for (size_t i = 0; i < pieces.size(); ++i) {
    Piece& p = pieces[i];
    Line& line = lines.back();
    bool blank = p.text[0] == ' ';
    if (p.text == "\n") {
      line.end = i + 1;
      line.height = std::max(line.height, p.size);
      lines.push_back(Line{i + 1, i + 1, 0, 0});
      continue;
    }
    if (!blank && line.width > 0 && line.width + p.width > maxWidth) {
      lines.push_back(Line{i, i, 0, 0});
    }
    Line& cur = lines.back();
    if (blank && cur.width == 0 && cur.begin == i) {  // no spaces at the start of a wrapped line
      cur.begin = cur.end = i + 1;
      continue;
    }
    cur.end = i + 1;
    cur.width += p.width;
    cur.height = std::max(cur.height, p.size);
  }
  float total = 0;
  for (Line& l : lines) {
    if (l.height == 0) l.height = size;
    // Trailing spaces do not count for alignment.
    for (size_t k = l.end; k > l.begin && pieces[k - 1].text[0] == ' '; --k)
      l.width -= pieces[k - 1].width;
    total += l.height * 1.15f;
  }
  int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
  float y = box.y;
  if (row == 1) y = box.y + (box.h - total) / 2;
  if (row == 2) y = box.y + box.h - total;
  PushClip(dl, clip);
  for (const Line& l : lines) {
    float x = box.x;
    if (col == 1) x = box.x + (box.w - l.width) / 2;
    if (col == 2) x = box.x + box.w - l.width;
    float lineHeight = l.height * 1.15f;
    for (size_t k = l.begin; k < l.end; ++k) {
      const Piece& p = pieces[k];
      if (p.text == "\n") continue;
      if (p.text[0] != ' ') {
        float py = y + (lineHeight - p.size * 1.15f) * 0.8f;  // share a baseline
        const char* b = p.text.c_str();
        const char* e = b + p.text.size();
        const float bold = std::max(1.0f, p.size / 24);
        // Light text gets a soft shadow, so it reads on light images too.
        if (Luminance(p.color) > 0.5f) {
          ImU32 shadow = ToImColor({0, 0, 0, 0.55f * p.color.a});
          dl->AddText(font, p.size, V(x + bold, py + bold), shadow, b, e);
        }
        dl->AddText(font, p.size, V(x, py), ToImColor(p.color), b, e);
        if (p.bold) dl->AddText(font, p.size, V(x + bold, py), ToImColor(p.color), b, e);
      }
      x += p.width;
    }
    y += lineHeight;
  }
  dl->PopClipRect();
}

void PaintUi(ImDrawList* dl, const UiLayout& layout, const UiPaintState& state,
             const UiFonts& fonts) {
  const float scale = UiScale(layout.height);
  for (const UiElement& e : layout.elements) {
    if (e.clip.w <= 0 || e.clip.h <= 0) continue;
    const PixelBox& b = e.box;
    bool hovered = state.hovered == e.object, pressed = state.pressed == e.object;
    Selectable* control = e.button   ? static_cast<Selectable*>(e.button)
                          : e.slider ? static_cast<Selectable*>(e.slider)
                          : e.input  ? static_cast<Selectable*>(e.input)
                                     : nullptr;
    Color tint = control ? ButtonTint(control->IsInteractable(), hovered, pressed) : Color::white();

    PushClip(dl, e.clip);
    if (e.image) {
      Color c = Multiply(ImageColour(*e.image), tint);
      FillImage(dl, *e.image, b, ToImColor(c));
      if (c.a > 0.05f) {
        Color edge{c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, std::min(1.0f, c.a)};
        dl->AddRect(V(b.x, b.y), V(b.x + b.w, b.y + b.h), ToImColor(edge));
        // The sprite's name stands in for its art, small in the corner.
        const std::string& sprite = e.image->sprite;
        float labelSize = std::clamp(11.0f * scale, 9.0f, 16.0f);
        if (!sprite.empty() && b.h >= labelSize + 2 && fonts.label) {
          dl->PushClipRect(V(b.x, b.y), V(b.x + b.w, b.y + b.h), true);
          dl->AddText(fonts.label, labelSize, V(b.x + 3, b.y + 1), ToImColor(Contrast(c, 0.55f)),
                      sprite.c_str());
          dl->PopClipRect();
        }
      }
    }
    if (e.slider) {
      // Track, fill and handle across the middle of the slider's box.
      float t = e.slider->normalizedValue();
      float cy = b.y + b.h / 2, th = std::max(4.0f, b.h * 0.25f);
      float r = std::max(6.0f, std::min(b.h * 0.45f, 18.0f * scale));
      float x0 = b.x + r, x1 = b.x + b.w - r;
      float hx = x0 + (x1 - x0) * t;
      dl->AddRectFilled(V(x0, cy - th / 2), V(x1, cy + th / 2),
                        ToImColor(Multiply({0.25f, 0.25f, 0.3f, 1}, tint)), th / 2);
      dl->AddRectFilled(V(x0, cy - th / 2), V(hx, cy + th / 2),
                        ToImColor(Multiply({0.3f, 0.65f, 1, 1}, tint)), th / 2);
      dl->AddCircleFilled(V(hx, cy), r, ToImColor(Multiply({0.95f, 0.95f, 0.95f, 1}, tint)));
      dl->AddCircle(V(hx, cy), r, ToImColor({0.2f, 0.2f, 0.25f, 1}));
    }
    if (e.input) {
      bool editing = state.editing == e.input;
      if (!e.image) {
        dl->AddRectFilled(V(b.x, b.y), V(b.x + b.w, b.y + b.h),
                          ToImColor(Multiply({1, 1, 1, 0.92f}, tint)));
      }
      dl->AddRect(V(b.x, b.y), V(b.x + b.w, b.y + b.h),
                  ToImColor(editing ? Color{0.2f, 0.55f, 1, 1} : Color{0.3f, 0.3f, 0.35f, 1}), 0, 0,
                  editing ? 2.0f : 1.0f);
      const std::string& shown = editing ? state.editText : e.input->text;
      float size = 16 * scale;
      PixelBox inner{b.x + 6, b.y, std::max(0.0f, b.w - 12), b.h};
      if (shown.empty() && !editing) {
        DrawText(dl, fonts.text, inner, e.clip.Intersect(b), e.input->placeholder, false,
                 {0.5f, 0.5f, 0.5f, 1}, size, scale, TextAnchor::MiddleLeft);
      } else {
        std::string withCaret = shown + (editing && state.caretOn ? "|" : "");
        Color ink = e.image ? Contrast(Multiply(ImageColour(*e.image), tint), 1)
                            : Color{0.1f, 0.1f, 0.12f, 1};
        DrawText(dl, fonts.text, inner, e.clip.Intersect(b), withCaret, false, ink, size, scale,
                 TextAnchor::MiddleLeft);
      }
    }
    if (e.text) {
      DrawText(dl, fonts.text, b, e.clip, e.text->text, e.text->supportRichText,
               Multiply(e.text->color, control ? tint : Color::white()),
               static_cast<float>(e.text->fontSize) * scale, scale, e.text->alignment);
    }
    dl->PopClipRect();
  }
}

Vector2 WindowToScreen(float x, float y, int width, int height, int screenWidth, int screenHeight) {
  float sx = width > 0 && screenWidth > 0 ? static_cast<float>(screenWidth) / width : 1;
  float sy = height > 0 && screenHeight > 0 ? static_cast<float>(screenHeight) / height : 1;
  return {x * sx, y * sy};
}

void PaintGui(ImDrawList* dl, const Gui& gui, int width, int height, int screenWidth,
              int screenHeight, const UiFonts& fonts) {
  const float sx = screenWidth > 0 ? static_cast<float>(width) / screenWidth : 1;
  const float sy = screenHeight > 0 ? static_cast<float>(height) / screenHeight : 1;
  // OnGUI sizes are in the game's pixels too.
  const float scale = sy;
  const PixelBox window{0, 0, static_cast<float>(width), static_cast<float>(height)};
  for (const GuiCall& call : gui.calls()) {
    PixelBox b{call.rect.x * sx, call.rect.y * sy, call.rect.width * sx, call.rect.height * sy};
    float size = static_cast<float>(call.style.fontSize > 0 ? call.style.fontSize : 14) * scale;
    switch (call.kind) {
      case GuiCall::Kind::Label:
        DrawText(dl, fonts.text, b, window, call.text, true, call.style.color, size, scale,
                 call.style.alignment);
        break;
      case GuiCall::Kind::Box:
      case GuiCall::Kind::Button: {
        bool button = call.kind == GuiCall::Kind::Button;
        dl->AddRectFilled(V(b.x, b.y), V(b.x + b.w, b.y + b.h),
                          button ? IM_COL32(60, 60, 70, 230) : IM_COL32(20, 20, 25, 160), 3);
        dl->AddRect(V(b.x, b.y), V(b.x + b.w, b.y + b.h), IM_COL32(200, 200, 210, 120), 3);
        DrawText(dl, fonts.text, b, window, call.text, true, call.style.color, size, scale,
                 button ? TextAnchor::MiddleCenter : TextAnchor::UpperCenter);
        break;
      }
    }
  }
}

}  // namespace window
