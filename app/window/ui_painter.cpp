/*
 * Turns a finished UI layout, and the immediate-mode GUI calls, into shapes and text in an ImGui
 * draw list. PaintUi walks the elements from back to front; for each it picks a state tint, pushes
 * the element's clip, then draws sprite, slider, input field and text in that order, so writing
 * lands on top of its background. DrawSprite reports the room its icon took, and PaintUi remembers
 * it by object, so captions painted later on that object or its direct child move out of the way.
 * PaintGui replays recorded calls through the same gradient and text helpers. Control state
 * travels as a tint colour from ButtonTint to ApplyTint, which reads the state back from the
 * numbers.
 */
#include "app/window/ui_painter.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace window {
namespace {

// Channels are clamped before rounding, so values outside 0 to 1 saturate instead of spilling into
// the next byte: 0.5 gives 128 and 1.12 gives 255.
ImU32 ToImColor(Color c) {
  auto b = [](float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The weights add up to 1, so white gives 1 and pure blue only 0.114. It decides both the grey of
// disabled controls and which text needs a dark backing.
float Luminance(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

ImVec2 V(float x, float y) { return ImVec2(x, y); }

// The last argument intersects with the clip already in force, so a nested clip can only shrink
// the visible area. The caller must pop it.
void PushClip(ImDrawList* dl, const PixelBox& clip) {
  dl->PushClipRect(V(clip.x, clip.y), V(clip.x + clip.w, clip.y + clip.h), true);
}

// Where a ray from `c` along `d` leaves the box.
ImVec2 RayToEdge(const PixelBox& b, ImVec2 c, ImVec2 d) {
  // Each edge the ray heads for gives a distance, and the smallest is the edge met first. In a 100
  // by 50 box, a diagonal ray from the middle reaches the bottom before the side and ends at (75,
  // 50). The start must lie inside the box or on its edge.
  float t = FLT_MAX;
  // The small threshold matters for rays that run along an edge: rounding in sin or cos leaves a
  // tiny outward part there, which would otherwise count as leaving at once and pull the point
  // back to the centre.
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
  // One triangle for every 2 degrees at most, so a quarter turn takes about 45. The points lie on
  // the box's edge, and a triangle that spans a corner cuts a sliver off it; short steps keep that
  // sliver small.
  int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / (Mathf::PI / 90))));
  ImVec2 prev;
  for (int i = 0; i <= steps; ++i) {
    float a = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
    // y up on the screen means y down in pixels.
    ImVec2 p = RayToEdge(b, center, V(std::cos(a), -std::sin(a)));
    // The first pass only sets the starting point; each later one closes a triangle with the point
    // before it.
    if (i > 0) dl->AddTriangleFilled(center, prev, p, col);
    prev = p;
  }
}

// The radial fill methods: the part of the box swept from the fill's origin.
void FillRadialImage(ImDrawList* dl, const Image& image, const PixelBox& b, ImU32 col) {
  float f = image.fillAmount;
  if (f <= 0.0f) return;
  const float pi = Mathf::PI;
  // Clockwise on the screen is negative in the y-up angles used here.
  const float dir = image.fillClockwise ? -1.0f : 1.0f;
  switch (image.fillMethod) {
    // Linear fills draw nothing here, because DrawSprite makes them by clipping the whole shape.
    case Image::FillMethod::Horizontal:
    case Image::FillMethod::Vertical:
      return;
    case Image::FillMethod::Radial360: {
      // Origins: bottom, right, top, left.
      static constexpr float kStart[] = {-0.5f, 0.0f, 0.5f, 1.0f};
      // Angles are in half turns. Origin 2 starts straight up; clockwise with an amount of 0.25 it
      // sweeps a quarter turn to the right, filling the top right quarter.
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
      // The inward direction is the middle of the half turn, so backing off a quarter turn starts
      // the sweep along the edge. From the bottom, clockwise, it starts pointing left, passes up
      // and ends pointing right.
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
      // The inward diagonal is the middle of the quarter turn, so the sweep starts 45 degrees
      // before it. At the bottom left, clockwise, it goes from the left edge round to the bottom
      // edge.
      float start = inward - dir * pi / 4;
      FillRadial(dl, b, corners[o], start, dir * pi / 2 * f, col);
      return;
    }
  }
}

// The smallest unit of line breaking. The size and width are in window pixels, and a line break
// keeps a width of zero.
struct Piece {
  std::string text;  // a word, a run of spaces, or "\n"
  Color color;
  float size = 0;
  bool bold = false;
  float width = 0;
};

// Falls back to the regular face when there is no bold one, in which case DrawText fakes the
// weight. The result is null only when the regular face is missing too.
ImFont* FontFor(const UiTheme& theme, bool bold) {
  return bold && theme.bold ? theme.bold : theme.text;
}

// Cuts each markup run into words, runs of spaces and line breaks: "Go  now" gives "Go", two
// spaces as one piece, and "now". A style change inside a word also starts a new piece, so
// DrawText can wrap there. The font must exist, which DrawText checks before calling.
std::vector<Piece> SplitPieces(const UiTheme& theme, const std::string& text, bool richText,
                               Color color, float size, float unitScale, bool bold) {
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
    // A markup colour replaces the text's colour but is still multiplied by its alpha, so fading a
    // text fades its coloured words too.
    Color c =
        run.color ? Color{run.color->r, run.color->g, run.color->b, run.color->a * color.a} : color;
    // Sizes in markup are in the text's own units: scale them as the text is.
    float s = run.size > 0 ? static_cast<float>(run.size) * unitScale : size;
    size_t i = 0;
    const std::string& t = run.text;
    // Each branch moves j at least one character on, so the loop ends and no piece is empty;
    // DrawText relies on that when it looks at a piece's first character.
    while (i < t.size()) {
      size_t j = i;
      if (t[i] == '\n') {
        j = i + 1;
      } else if (t[i] == ' ') {
        while (j < t.size() && t[j] == ' ') ++j;
      } else {
        while (j < t.size() && t[j] != ' ' && t[j] != '\n') ++j;
      }
      Piece p{t.substr(i, j - i), c, s, run.bold || bold, 0};
      // Measured with the same font and size that later draw the piece, so wrapping and alignment
      // agree with what appears.
      if (p.text != "\n")
        p.width = FontFor(theme, p.bold)
                      ->CalcTextSizeA(s, FLT_MAX, 0, p.text.c_str(), p.text.c_str() + p.text.size())
                      .x;
      pieces.push_back(std::move(p));
      i = j;
    }
  }
  return pieces;
}

// A filled shape with a vertical gradient from `top` to `bottom`.
void FillShape(ImDrawList* dl, const PixelBox& b, float r, Color top, Color bottom) {
  if (b.w <= 0 || b.h <= 0) return;
  // Remembers where this shape's vertices begin, so the shading below recolours them and leaves
  // earlier drawing alone.
  int first = dl->VtxBuffer.Size;
  // Drawn white first; the shading then replaces the colour but keeps each vertex's alpha, and
  // with it the soft edge. The alpha of the whole shape therefore comes from `top`, and that of
  // `bottom` has no effect.
  dl->AddRectFilled(V(b.x, b.y), V(b.x + b.w, b.y + b.h), ToImColor({1, 1, 1, top.a}), r);
  ImGui::ShadeVertsLinearColorGradientKeepAlpha(dl, first, dl->VtxBuffer.Size, V(b.x, b.y),
                                                V(b.x, b.y + b.h), ToImColor({top.r, top.g, top.b, 1}),
                                                ToImColor({bottom.r, bottom.g, bottom.b, 1}));
}

// The outline of a rounded box, `n` + 1 points a corner clockwise from the top left corner,
// pushed `out` pixels outwards.
void RoundedLoop(const PixelBox& b, float r, int n, float out, ImVector<ImVec2>& points) {
  // A radius above half the shorter side would make the corner arcs overlap: for a 100 by 40 box,
  // 30 becomes 20.
  r = std::clamp(r, 0.0f, std::min(b.w, b.h) / 2);
  const ImVec2 centres[4] = {V(b.x + r, b.y + r), V(b.x + b.w - r, b.y + r),
                             V(b.x + b.w - r, b.y + b.h - r), V(b.x + r, b.y + b.h - r)};
  for (int c = 0; c < 4; ++c)
    for (int i = 0; i <= n; ++i) {
      // With y down, an angle of pi points left and 1.5 pi points up, so the first corner runs
      // from the left side to the top. Each loop has 4 * (n + 1) points in the same order, which
      // lets FillAround join loops index by index.
      float a = Mathf::PI * (1.0f + 0.5f * static_cast<float>(c) + 0.5f * static_cast<float>(i) / n);
      points.push_back(V(centres[c].x + std::cos(a) * (r + out), centres[c].y + std::sin(a) * (r + out)));
    }
}

// A rounded box filled only outside `hidden` (a rounded box inside it that an opaque shape
// covers), with the anti-aliased outer edge AddRectFilled gives: what shows of a shadow
// under an opaque control, for a fraction of the pixels.
void FillAround(ImDrawList* dl, const PixelBox& b, float r, const PixelBox& hidden, float hiddenR,
                ImU32 col) {
  // More segments for larger corners, about one for every 3 pixels of radius: 12 gives 4, within
  // limits of 3 and 16. All three loops must use the same number.
  const int n = std::clamp(static_cast<int>(std::ceil(std::max(r, hiddenR) / 3)), 3, 16);
  static ImVector<ImVec2> inner, edge, fringe;  // kept between calls: the UI draws on one thread
  // Resizing to zero empties the buffers but keeps their memory for the next call.
  inner.resize(0), edge.resize(0), fringe.resize(0);
  RoundedLoop(hidden, hiddenR, n, 0, inner);
  RoundedLoop(b, r, n, -0.5f, edge);
  RoundedLoop(b, r, n, 0.5f, fringe);
  const int count = inner.Size;
  const ImVec2 uv = dl->_Data->TexUvWhitePixel;
  // The same colour with no alpha, so the outer ring fades out across the one pixel between edge
  // and fringe.
  const ImU32 clear = col & ~IM_COL32_A_MASK;
  // Each point brings three vertices and two quads of six indices. With n = 4 that is 20 points,
  // 60 vertices and 240 indices; the writes below must match the reservation exactly.
  dl->PrimReserve(count * 12, count * 3);
  // Read after the reservation, which may restart the numbering when 16-bit indices run out, and
  // before the vertex writes, which advance it.
  const unsigned base = dl->_VtxCurrentIdx;
  for (int i = 0; i < count; ++i) {
    dl->PrimWriteVtx(inner[i], uv, col);
    dl->PrimWriteVtx(edge[i], uv, col);
    dl->PrimWriteVtx(fringe[i], uv, clear);
  }
  for (int i = 0; i < count; ++i) {
    // The remainder joins the last point back to the first and closes the ring.
    const unsigned a = base + 3 * i, b2 = base + 3 * ((i + 1) % count);
    for (unsigned k = 0; k < 2; ++k) {  // inner to edge, then edge to fringe
      dl->PrimWriteIdx(static_cast<ImDrawIdx>(a + k));
      dl->PrimWriteIdx(static_cast<ImDrawIdx>(b2 + k));
      dl->PrimWriteIdx(static_cast<ImDrawIdx>(b2 + k + 1));
      dl->PrimWriteIdx(static_cast<ImDrawIdx>(a + k));
      dl->PrimWriteIdx(static_cast<ImDrawIdx>(b2 + k + 1));
      dl->PrimWriteIdx(static_cast<ImDrawIdx>(a + k + 1));
    }
  }
}

// An integer hash on unsigned 32-bit values, whose overflow wraps in a defined way, so a seed
// gives the same result everywhere. Zero maps to zero, and the skyline adds 1 to the seed before
// each call.
uint32_t Mix(uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352d;
  h ^= h >> 15;
  h *= 0x846ca68b;
  return h ^ (h >> 16);
}

// Background patterns: the city's skyline, sun rays, dots, stripes.
void DrawPattern(ImDrawList* dl, const PixelBox& b, SpritePattern pattern, Color colour,
                 float scale, bool round) {
  ImU32 col = ToImColor(colour);
  switch (pattern) {
    case SpritePattern::None:
      return;
    case SpritePattern::Skyline: {
      // Two rows of towers, the far one fainter; the same city on every machine.
      for (int layer = 0; layer < 2; ++layer) {
        Color c = colour;
        if (layer == 0) c.a *= 0.55f;
        float x = b.x;
        // The two rows start from different seeds, 7 and 38, so the near towers do not repeat the
        // far ones.
        uint32_t seed = 7 + 31 * layer;
        float unit = std::max(8.0f, b.h / 40);
        while (x < b.x + b.w) {
          seed = Mix(seed + 1);
          // Towers are 2.5 to 6.5 units wide, so x always advances and the loop ends. A box 400
          // pixels high has a unit of 10 and towers of 25 to 65 pixels.
          float w = unit * (2.5f + static_cast<float>(seed % 5));
          // Far towers reach from 22 to nearly 38 percent of the box's height, near ones from 12
          // to nearly 28, so the far row tends to stand out above. Width and height use different
          // bits of the seed.
          float h = b.h * (layer == 0 ? 0.22f : 0.12f) +
                    b.h * 0.16f * static_cast<float>((seed >> 8) % 100) / 100.0f;
          // Leaves a gap of 0.3 units before the next tower. The last tower may pass the right
          // edge, and the caller's clip cuts it.
          dl->AddRectFilled(V(x, b.y + b.h - h), V(x + w - unit * 0.3f, b.y + b.h), ToImColor(c));
          if (layer == 1 && (seed >> 4) % 3 == 0)  // an antenna now and then
            dl->AddRectFilled(V(x + w * 0.45f, b.y + b.h - h - unit * 2),
                              V(x + w * 0.45f + unit * 0.3f, b.y + b.h - h), ToImColor(c));
          x += w;
        }
      }
      return;
    }
    case SpritePattern::Rays: {
      // A round shape keeps its rays inside it.
      ImVec2 c = V(b.x + b.w / 2, b.y + b.h * (round ? 0.5f : 0.45f));
      // In a box that is not round, the rays are as long as its diagonal, so they reach every
      // corner; the caller's clip trims what sticks out.
      float r = round ? std::min(b.w, b.h) / 2 : std::hypot(b.w, b.h);
      const int n = 18;
      for (int i = 0; i < n; ++i) {
        float a0 = 2 * Mathf::PI * static_cast<float>(i) / n;
        // Each of the 18 slots is 20 degrees wide: 10 degrees of ray, then 10 of gap.
        float a1 = a0 + Mathf::PI / n;
        dl->AddTriangleFilled(c, V(c.x + std::cos(a0) * r, c.y + std::sin(a0) * r),
                              V(c.x + std::cos(a1) * r, c.y + std::sin(a1) * r), col);
      }
      return;
    }
    case SpritePattern::Dots: {
      // The lower limit keeps the dots from crowding in small windows. At scale 1 they are 28
      // pixels apart with a radius of about 2.5.
      float step = std::max(12.0f, 28 * scale);
      for (float y = b.y + step / 2; y < b.y + b.h; y += step)
        for (float x = b.x + step / 2; x < b.x + b.w; x += step)
          dl->AddCircleFilled(V(x, y), step * 0.09f, col, 8);
      return;
    }
    case SpritePattern::Stripes: {
      float step = std::max(10.0f, 36 * scale);
      // Stripes lean right by the box's full height on their way up, so they start that far to the
      // left; otherwise the top left corner would stay empty.
      for (float x = b.x - b.h; x < b.x + b.w; x += step)
        dl->AddQuadFilled(V(x, b.y + b.h), V(x + step * 0.4f, b.y + b.h),
                          V(x + step * 0.4f + b.h, b.y), V(x + b.h, b.y), col);
      return;
    }
  }
}

// Big text with a dark outline, centred on a point (title cards).
void DrawCaption(ImDrawList* dl, ImFont* font, const std::string& text, float cx, float cy,
                 float size, Color colour) {
  if (!font || text.empty() || size <= 0) return;
  ImVec2 ext = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
  ImVec2 at = V(cx - ext.x / 2, cy - ext.y / 2);
  // The outline grows with the text, one sixteenth of its size and at least a pixel: size 64 gets
  // 4 pixels.
  float o = std::max(1.0f, size / 16);
  ImU32 dark = ToImColor({0.04f, 0.05f, 0.12f, 0.85f * colour.a});
  // The order makes the look: a copy shifted down as shadow, eight copies in a ring as outline,
  // then the text over them.
  dl->AddText(font, size, V(at.x + o * 0.6f, at.y + o * 1.6f), dark, text.c_str());
  for (int k = 0; k < 8; ++k) {
    float a = Mathf::PI / 4 * static_cast<float>(k);
    dl->AddText(font, size, V(at.x + std::cos(a) * o, at.y + std::sin(a) * o), dark, text.c_str());
  }
  dl->AddText(font, size, at, ToImColor(colour), text.c_str());
}

// Writes one to three bytes and a closing zero, which covers code points up to 0xFFFF. For
// example, 0x20AC becomes E2 82 AC.
void EncodeUtf8(uint32_t c, char out[5]) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c), out[1] = 0;
  } else if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6)), out[1] = static_cast<char>(0x80 | (c & 0x3F));
    out[2] = 0;
  } else {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    out[3] = 0;
  }
}

Color Lighten(Color c, float k) {
  return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

// The state colour applied to a style's colours: hover lightens, press darkens, disabled
// turns grey (the tint's alpha below 1 marks it).
Color ApplyTint(Color c, Color tint) {
  // Tested before the others, because a disabled tint also has channels below 1 and would
  // otherwise pass for a press. Only its alpha is used: white turns into the pale grey 0.87, 0.87,
  // 0.92.
  if (tint.a < 0.999f) {
    float l = Luminance(c);
    return {l * 0.75f + 0.12f, l * 0.75f + 0.12f, l * 0.78f + 0.14f, c.a * tint.a};
  }
  // Hover moves towards white instead of multiplying, since multiplying would leave black
  // unchanged.
  if (tint.r > 1.0f) return Lighten(c, tint.r - 1.0f);
  return Multiply(c, tint);
}

}  // namespace

void FillGradient(ImDrawList* dl, const PixelBox& box, float radius, Color top, Color bottom) {
  FillShape(dl, box, radius, top, bottom);
}

// Uses the bold face, or the regular one in its place; with neither, nothing is drawn.
void DrawCaption(ImDrawList* dl, const UiTheme& theme, const std::string& text, float cx, float cy,
                 float size, Color colour) {
  DrawCaption(dl, FontFor(theme, true), text, cx, cy, size, colour);
}

Color ButtonTint(bool interactable, bool hovered, bool pressed) {
  if (!interactable) return {0.78f, 0.78f, 0.78f, 0.6f};
  if (pressed) return {0.8f, 0.8f, 0.82f, 1};
  if (hovered) return {1.12f, 1.12f, 1.12f, 1};  // above 1: lightened by the excess
  return Color::white();
}

// Centres the glyph by its measured size and puts a faint shadow under it. Without an icon font or
// with icon 0 it draws nothing.
void DrawIcon(ImDrawList* dl, const UiTheme& theme, uint32_t icon, float cx, float cy, float size,
              Color color) {
  if (!theme.icons || !icon || size <= 0) return;
  char utf8[5] = {};
  EncodeUtf8(icon, utf8);
  ImVec2 ext = theme.icons->CalcTextSizeA(size, FLT_MAX, 0, utf8);
  ImVec2 at = V(cx - ext.x / 2, cy - ext.y / 2);
  float o = std::max(1.0f, size / 20);
  dl->AddText(theme.icons, size, V(at.x + o * 0.5f, at.y + o * 1.5f),
              ToImColor({0, 0, 0, 0.35f * color.a}), utf8);
  dl->AddText(theme.icons, size, at, ToImColor(color), utf8);
}

// Draws from the bottom up: shadow, fill, pattern, gloss, edge, icon, caption. A fill amount of
// zero hides the shape, while its icon and caption still appear. The returned room is measured
// from the left and top of the box and is zero when the icon is absent or centred.
IconRoom DrawSprite(ImDrawList* dl, const UiTheme& theme, const SpriteStyle& style,
                    const Image& image, const PixelBox& box, Color tint, float scale) {
  Color base = image.color;
  Color top = ApplyTint(Multiply(style.top, base), tint);
  Color bottom = ApplyTint(Multiply(style.bottom, base), tint);
  // With no visible fill, icon or caption there is nothing to draw, so the shadow and edge are
  // skipped as well.
  if (top.a <= 0.004f && bottom.a <= 0.004f && !style.icon && style.caption.empty()) return {};
  PixelBox b = box;
  // A pressed control sinks a little into its shadow.
  bool pressed = tint.a >= 0.999f && tint.r < 0.9f;
  float lift = std::clamp(b.h * 0.05f, 1.0f, 4.0f * scale);
  // Everything below is placed from `b`, so shape, icon and caption sink together. A box 40 pixels
  // high at scale 1 has a lift of 2 and moves 1.2 pixels.
  if (pressed) b.y += lift * 0.6f;
  float shorter = std::min(b.w, b.h);
  float radius = 0;
  PixelBox shape = b;
  switch (style.shape) {
    case SpriteShape::Rect:
    case SpriteShape::None:
      break;
    case SpriteShape::Rounded:
      radius = style.radius * shorter;
      break;
    case SpriteShape::Pill:
      radius = shorter / 2;
      break;
    case SpriteShape::Circle:
      // A circle takes the largest centred square: in a 100 by 40 box it starts 30 pixels in. Icon
      // and caption still use the full box.
      shape = PixelBox{b.x + (b.w - shorter) / 2, b.y + (b.h - shorter) / 2, shorter, shorter};
      radius = shorter / 2;
      break;
  }

  const float f = image.fillAmount;
  const bool linearFill =
      image.fillMethod == Image::FillMethod::Horizontal || image.fillMethod == Image::FillMethod::Vertical;
  if (style.shape != SpriteShape::None && f > 0) {
    if (style.shadow && !pressed && f >= 1.0f) {
      // A soft shadow: a few widening layers under the shape.
      // Under an opaque shape only the rim of each layer shows, so only the rim is drawn.
      const bool opaque = top.a >= 0.999f;
      // The widest layer goes first. A lift of 2 gives growths of 3, 2 and 1 pixels, and where all
      // three layers of 12 percent overlap, the shadow reaches about 32 percent, so it is darkest
      // near the shape.
      for (int k = 3; k >= 1; --k) {
        float grow = lift * 0.5f * static_cast<float>(k);
        PixelBox s{shape.x - grow * 0.5f, shape.y + lift * 0.8f, shape.w + grow, shape.h + grow * 0.5f};
        ImU32 col = ToImColor({0, 0, 0, 0.12f * top.a});
        // Two pixels inside both the shape and the layer, clear of the shape's soft edge.
        PixelBox hidden = shape.Intersect(s);
        hidden = {hidden.x + 2, hidden.y + 2, hidden.w - 4, hidden.h - 4};
        // A translucent shape lets the shadow show through it, and a tiny one leaves no hidden
        // area after the inset; both get the full layer.
        if (opaque && hidden.w > 0 && hidden.h > 0)
          FillAround(dl, s, radius + grow, hidden, radius + grow, col);
        else
          dl->AddRectFilled(V(s.x, s.y), V(s.x + s.w, s.y + s.h), col, radius + grow);
      }
    }
    if (f >= 1.0f || linearFill) {
      // A partial linear fill shows the part of the whole shape its amount covers.
      PixelBox show = shape;
      // A quarter of a 200 pixel bar shows 50 pixels, starting at 0 from the left or at 150 from
      // the right. Vertical fills grow from the bottom unless the origin is the top.
      if (f < 1.0f && image.fillMethod == Image::FillMethod::Horizontal) {
        show.w = shape.w * f;
        if (image.fillOrigin == Image::OriginRight) show.x = shape.x + shape.w - show.w;
      } else if (f < 1.0f) {
        show.h = shape.h * f;
        if (image.fillOrigin != Image::OriginTop) show.y = shape.y + shape.h - show.h;
      }
      // Clipping the full shape, instead of drawing a smaller one, keeps its corners and gradient
      // fixed while the amount changes.
      dl->PushClipRect(V(show.x, show.y), V(show.x + show.w, show.y + show.h), true);
      FillShape(dl, shape, radius, top, bottom);
      if (style.pattern != SpritePattern::None) {
        dl->PushClipRect(V(shape.x, shape.y), V(shape.x + shape.w, shape.y + shape.h), true);
        Color pc = style.patternColor;
        // The pattern fades with the image and the disabled tint but keeps its own hue.
        pc.a *= base.a * tint.a;
        DrawPattern(dl, shape, style.pattern, pc, scale, style.shape == SpriteShape::Circle);
        dl->PopClipRect();
      }
      if (style.gloss) {
        // A pale band over the upper 45 percent, 2 pixels inside the shape. Its radius is 2
        // smaller too, so its top corners follow the shape's.
        PixelBox g{shape.x + 2, shape.y + 2, shape.w - 4, shape.h * 0.45f};
        dl->AddRectFilled(V(g.x, g.y), V(g.x + g.w, g.y + g.h), ToImColor({1, 1, 1, 0.16f * top.a}),
                          std::max(0.0f, radius - 2), ImDrawFlags_RoundCornersTop);
      }
      dl->PopClipRect();
    } else {
      // Radial fills (timers, cool-downs) sweep the box.
      FillRadialImage(dl, image, shape, ToImColor(top));
    }
    if (style.edge && f >= 1.0f) {
      Color e = ApplyTint(Multiply(*style.edge, base), tint);
      // The half pixel inset centres the line on whole pixels, so its outer side stays close to
      // the shape's border.
      dl->AddRect(V(shape.x + 0.5f, shape.y + 0.5f), V(shape.x + shape.w - 0.5f, shape.y + shape.h - 0.5f),
                  ToImColor(e), radius, 0, std::max(1.0f, 1.5f * scale));
    }
  }

  IconRoom room;
  if (style.icon) {
    Color ic = ApplyTint(style.iconColor, tint);
    ic.a *= base.a;
    float size = style.iconSize * shorter;
    float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    // For a 200 by 50 button the icon's centre is 27.5 pixels in and 40 pixels are reserved, so
    // the caption has the remaining 160.
    if (style.iconPlace == IconPlace::Left) {
      cx = b.x + b.h * 0.55f;
      room.left = b.h * 0.8f;
    } else if (style.iconPlace == IconPlace::Top) {
      cy = b.y + b.h * 0.36f;
      room.top = b.h * 0.5f;
    }
    // An explicit height moves only the icon; the reserved room stays as its place set it.
    if (style.iconY >= 0) cy = b.y + b.h * style.iconY;
    DrawIcon(dl, theme, style.icon, cx, cy, size, ic);
  }
  if (!style.caption.empty()) {
    Color cc = style.captionColor;
    cc.a *= base.a;
    float size = style.captionSize * b.h;
    // Later settings win: the middle, or slightly higher with a subtitle, then the lower spot
    // under a top icon, then the style's own height.
    float cy = b.y + b.h * (style.subtitle.empty() ? 0.5f : 0.45f);
    if (style.icon && style.iconPlace == IconPlace::Top) cy = b.y + b.h * 0.68f;
    if (style.captionY >= 0) cy = b.y + b.h * style.captionY;
    // A caption never runs past its box.
    if (ImFont* font = FontFor(theme, true)) {
      // Text width grows in proportion to size, so one division is enough: a caption 300 pixels
      // wide in a 200 pixel box is scaled by 0.6 to 180.
      float wide = font->CalcTextSizeA(size, FLT_MAX, 0, style.caption.c_str()).x;
      if (wide > b.w * 0.9f && wide > 0) size *= b.w * 0.9f / wide;
    }
    DrawCaption(dl, FontFor(theme, true), style.caption, b.x + b.w / 2, cy, size, cc);
    if (!style.subtitle.empty() && theme.text) {
      // Based on the caption's size after shrinking, so the two lines keep their proportions.
      float ss = size * 0.3f;
      ImVec2 ext = theme.text->CalcTextSizeA(ss, FLT_MAX, 0, style.subtitle.c_str());
      dl->AddText(theme.text, ss, V(b.x + (b.w - ext.x) / 2, cy + size * 0.62f),
                  ToImColor({cc.r, cc.g, cc.b, cc.a * 0.85f}), style.subtitle.c_str());
    }
  }
  return room;
}

// Works in three passes: split the text into measured pieces, gather them into lines no wider than
// the box, then align and draw. `box` decides the placement and `clip` what can be seen. A single
// word wider than the box is not broken and runs past it until the clip cuts it.
void DrawText(ImDrawList* dl, const UiTheme& theme, const PixelBox& box, const PixelBox& clip,
              const std::string& text, bool richText, Color color, float size, float unitScale,
              TextAnchor anchor, TextLook look) {
  if (text.empty() || size <= 0 || !theme.text) return;
  std::vector<Piece> pieces =
      SplitPieces(theme, text, richText, color, size, unitScale, look.bold);
  // A half-open range of pieces, with the summed width and the tallest piece's size.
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
    // A line break ends its line and opens the next even if that stays empty, so "Hi" followed by
    // a break takes two lines of height.
    if (p.text == "\n") {
      line.end = i + 1;
      line.height = std::max(line.height, p.size);
      lines.push_back(Line{i + 1, i + 1, 0, 0});
      continue;
    }
    // An empty line never wraps, or a word too wide for the box would leave a blank line above it.
    // With 100 pixels, a line at 70 and a word of 40, the word moves down.
    if (!blank && line.width > 0 && line.width + p.width > maxWidth) {
      lines.push_back(Line{i, i, 0, 0});
    }
    // Adding a line can move the vector's storage, so the last line is fetched again and `line`
    // must not be used from here on.
    Line& cur = lines.back();
    // This also drops spaces at the very start of the text and after a line break. The empty range
    // moves past them, so a following run of spaces is dropped as well.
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
    // A line that received no pieces takes the text's base size, so it still counts in the total
    // height.
    if (l.height == 0) l.height = size;
    // Trailing spaces do not count for alignment.
    for (size_t k = l.end; k > l.begin && pieces[k - 1].text[0] == ' '; --k)
      l.width -= pieces[k - 1].width;
    total += l.height * 1.15f;
  }
  // Relies on the anchors being numbered row by row from the top left, three to a row: 5 is row 1,
  // column 2, so middle right.
  int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
  float y = box.y;
  // Text taller than the box gets a negative offset and overflows evenly: 46 pixels in a box of 40
  // start 3 above it.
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
        // Smaller pieces move down by 80 percent of the difference in line height: size 10 beside
        // size 20 drops 9.2 pixels.
        float py = y + (lineHeight - p.size * 1.15f) * 0.8f;  // share a baseline
        const char* b = p.text.c_str();
        const char* e = b + p.text.size();
        ImFont* font = FontFor(theme, p.bold);
        // Light text is outlined or shadowed so it reads over light and busy images too.
        if (Luminance(p.color) > 0.5f) {
          float o = std::max(1.0f, p.size / 22);
          // The backing fades with the text, and it is stronger for an outline than for the single
          // shadow used on plain labels.
          ImU32 dark = ToImColor({0.03f, 0.04f, 0.1f, (look.outline ? 0.75f : 0.5f) * p.color.a});
          if (look.outline) {
            for (int d = 0; d < 8; ++d) {
              float a = Mathf::PI / 4 * static_cast<float>(d);
              dl->AddText(font, p.size, V(x + std::cos(a) * o, py + std::sin(a) * o), dark, b, e);
            }
          }
          dl->AddText(font, p.size, V(x + o * 0.4f, py + o * 1.2f), dark, b, e);
        }
        dl->AddText(font, p.size, V(x, py), ToImColor(p.color), b, e);
        // Without a bold face, bold is drawn twice, a little apart.
        if (p.bold && !theme.bold)
          dl->AddText(font, p.size, V(x + std::max(1.0f, p.size / 24), py), ToImColor(p.color), b, e);
      }
      // Spaces are not drawn but still move the pen, which keeps the gaps between words.
      x += p.width;
    }
    y += lineHeight;
  }
  dl->PopClipRect();
}

// Relies on the layout's order: a parent comes before its children, so its icon room is already
// recorded when a child's caption asks for it.
void PaintUi(ImDrawList* dl, const UiLayout& layout, const UiPaintState& state,
             const UiTheme& theme) {
  const float scale = UiScale(layout.height);
  // Room icons take on controls, which their captions keep clear of.
  std::vector<std::pair<const GameObject*, IconRoom>> rooms;
  auto roomOf = [&](const GameObject* o) {
    for (auto& [obj, room] : rooms)
      if (obj == o) return room;
    return IconRoom{};
  };
  for (const UiElement& e : layout.elements) {
    // Skips what a scroll view has cut away completely, before any clip is pushed, so pushes and
    // pops stay paired.
    if (e.clip.w <= 0 || e.clip.h <= 0) continue;
    PixelBox b = e.box;
    const GameObject* controlObject = e.object;
    Selectable* control = e.button   ? static_cast<Selectable*>(e.button)
                          : e.slider ? static_cast<Selectable*>(e.slider)
                          : e.input  ? static_cast<Selectable*>(e.input)
                                     : nullptr;
    // A caption on a button child follows its button's state.
    if (!control && e.text && e.object->transform().parent()) {
      // Only the direct parent is asked, so text nested deeper does not follow the button. Hover
      // and press are then compared with the parent object, not the text.
      GameObject& parent = e.object->transform().parent()->gameObject();
      if (auto* pb = parent.GetComponent<Button>()) {
        control = pb;
        controlObject = &parent;
      }
    }
    bool hovered = state.hovered == controlObject, pressed = state.pressed == controlObject;
    Color tint = control ? ButtonTint(control->IsInteractable(), hovered, pressed) : Color::white();
    if (e.slider && !e.slider->IsInteractable()) tint = Color::white();  // a gauge, not a control
    // True for a button itself and for text directly under one; such text gets the bold, outlined
    // look.
    bool onButton = control && (e.button || control == static_cast<Selectable*>(
                                                          controlObject->GetComponent<Button>()));

    PushClip(dl, e.clip);
    if (e.image) {
      // Declared outside the branch because `style` may refer to it until the sprite is drawn.
      // Without a sprite table, the image becomes a flat rectangle in a colour derived from its
      // sprite name.
      SpriteStyle plain;
      if (!theme.sprites) {
        plain.shape = SpriteShape::Rect;
        plain.top = plain.bottom = StandInColour(e.image->sprite);
      }
      const SpriteStyle& style =
          theme.sprites ? theme.sprites->Style(e.object->name, e.image->sprite) : plain;
      IconRoom room = DrawSprite(dl, theme, style, *e.image, b, tint, scale);
      if (room.left > 0 || room.top > 0) rooms.emplace_back(e.object, room);
    }
    if (e.slider && !e.slider->IsInteractable()) {
      // A slider nobody drags is a gauge (health, progress): a bar without a handle, health
      // running from green to red as it empties.
      float t = e.slider->normalizedValue();
      float th = std::max(4.0f, b.h * 0.6f);
      PixelBox bar{b.x + b.h * 0.2f, b.y + (b.h - th) / 2, std::max(0.0f, b.w - b.h * 0.4f), th};
      // The sprite's name decides: health at full is 0.3, 1, 0.25 and at empty 1, 0.15, 0.25.
      // Other gauges stay gold.
      bool health = e.image && e.image->sprite.find("Health") != std::string::npos;
      Color full = health ? Color{0.3f + 0.7f * (1 - t), 0.85f * t + 0.15f, 0.25f, 1}
                          : Color{1.0f, 0.84f, 0.3f, 1};
      Color low{full.r * 0.7f, full.g * 0.7f, full.b * 0.7f, 1};
      // The bar is never shorter than it is high, so a small value shows as a round dot: 1 percent
      // of 192 pixels would be under 2, but a bar 12 high draws 12. At zero nothing is drawn.
      if (t > 0)
        FillShape(dl, PixelBox{bar.x, bar.y, std::max(th, bar.w * t), bar.h}, th / 2, full, low);
    } else if (e.slider) {
      // Track, fill and handle across the middle of the slider's box.
      float t = e.slider->normalizedValue();
      float cy = b.y + b.h / 2, th = std::max(6.0f, b.h * 0.3f);
      float r = std::max(7.0f, std::min(b.h * 0.5f, 18.0f * scale));
      // The handle's centre stops one radius from each end, so the handle stays inside the box.
      // For 200 by 40 at scale 1 the radius is 18, and the centre travels from 18 to 182.
      float x0 = b.x + r, x1 = b.x + b.w - r;
      float hx = x0 + (x1 - x0) * t;
      Color white = Color::white();
      // The track extends half its thickness past both end positions, which centres its round caps
      // on them.
      FillShape(dl, PixelBox{x0 - th / 2, cy - th / 2, x1 - x0 + th, th}, th / 2,
                ApplyTint({0.07f, 0.09f, 0.18f, 0.9f}, tint), ApplyTint({0.16f, 0.2f, 0.34f, 0.9f}, tint));
      if (hx > x0)
        FillShape(dl, PixelBox{x0 - th / 2, cy - th / 2, hx - x0 + th, th}, th / 2,
                  ApplyTint({1.0f, 0.84f, 0.3f, 1}, tint), ApplyTint({0.96f, 0.56f, 0.12f, 1}, tint));
      dl->AddCircleFilled(V(hx, cy + r * 0.12f), r, ToImColor({0, 0, 0, 0.3f}));
      FillShape(dl, PixelBox{hx - r, cy - r, 2 * r, 2 * r}, r, ApplyTint(white, tint),
                ApplyTint({0.8f, 0.84f, 0.92f, 1}, tint));
      dl->AddCircle(V(hx, cy), r, ToImColor({0.1f, 0.12f, 0.25f, 0.9f}), 0, 1.5f);
    }
    if (e.input) {
      bool editing = state.editing == e.input;
      if (!e.image)
        FillShape(dl, b, b.h * 0.25f, ApplyTint({1, 1, 1, 0.95f}, tint),
                  ApplyTint({0.9f, 0.92f, 0.96f, 0.95f}, tint));
      if (editing)
        dl->AddRect(V(b.x, b.y), V(b.x + b.w, b.y + b.h), ToImColor({1.0f, 0.8f, 0.25f, 1}),
                    b.h * 0.25f, 0, 2.5f);
      // While a field is edited, the text being typed comes from the paint state, not from the
      // field.
      const std::string& shown = editing ? state.editText : e.input->text;
      float size = 16 * scale;
      PixelBox inner{b.x + b.h * 0.35f, b.y, std::max(0.0f, b.w - b.h * 0.7f), b.h};
      // The placeholder disappears as soon as editing starts, so an empty field shows just the
      // caret.
      if (shown.empty() && !editing) {
        DrawText(dl, theme, inner, e.clip.Intersect(b), e.input->placeholder, false,
                 {0.45f, 0.47f, 0.55f, 1}, size, scale, TextAnchor::MiddleLeft);
      } else {
        // The caret is simply a character added at the end of the string. Markup is off for
        // fields, so typed tags appear as they are.
        std::string withCaret = shown + (editing && state.caretOn ? "|" : "");
        DrawText(dl, theme, inner, e.clip.Intersect(b), withCaret, false,
                 {0.08f, 0.09f, 0.16f, 1}, size, scale, TextAnchor::MiddleLeft);
      }
    }
    if (e.text) {
      // Only the disabled state changes the text's colour; hover and press have full alpha and
      // leave the ink as it is.
      Color ink = Multiply(e.text->color, control && tint.a < 0.999f ? tint : Color::white());
      float size = static_cast<float>(e.text->fontSize) * scale;
      const LabelIcon* icon =
          theme.sprites && theme.icons ? theme.sprites->LabelFor(e.text->text) : nullptr;
      if (icon) {
        // A word that reads better as its icon (the balances' "Coins").
        float s = std::min(b.h * 0.95f, size * 1.6f);
        // The icon's centre sits 0.6 of its size from the edge, half the icon plus a small margin.
        // Right is the default, and the lines below handle centred and left-aligned text.
        float cx = b.x + b.w - s * 0.6f;
        if (static_cast<int>(e.text->alignment) % 3 == 1) cx = b.x + b.w / 2;
        if (static_cast<int>(e.text->alignment) % 3 == 0) cx = b.x + s * 0.6f;
        DrawIcon(dl, theme, icon->icon, cx, b.y + b.h / 2, s, Multiply(icon->color, ink));
      } else {
        PixelBox box = b;
        // Its own icon, else its parent's (a caption on a button or a touch control).
        IconRoom room = roomOf(e.object);
        if (room.left == 0 && room.top == 0 && e.object->transform().parent())
          room = roomOf(&e.object->transform().parent()->gameObject());
        box.x += room.left;
        box.w = std::max(0.0f, box.w - room.left);
        box.y += room.top;
        box.h = std::max(0.0f, box.h - room.top);
        TextLook look;
        // Compares the game's own font size before scaling, so resizing the window does not switch
        // a label's look.
        look.bold = onButton || e.text->fontSize >= 24;
        look.outline = onButton || e.text->fontSize >= 24;
        DrawText(dl, theme, box, e.clip, e.text->text, e.text->supportRichText, ink, size, scale,
                 e.text->alignment, look);
      }
    }
    dl->PopClipRect();
  }
}

// The reverse of the scaling in PaintGui: in a 1280 by 720 window showing a 1920 by 1080 screen,
// the point (640, 360) becomes (960, 540). A size of zero or less on an axis leaves that axis
// unscaled.
Vector2 WindowToScreen(float x, float y, int width, int height, int screenWidth, int screenHeight) {
  float sx = width > 0 && screenWidth > 0 ? static_cast<float>(screenWidth) / width : 1;
  float sy = height > 0 && screenHeight > 0 ? static_cast<float>(screenHeight) / height : 1;
  return {x * sx, y * sy};
}

// Calls are drawn in the order they were recorded, so later ones cover earlier ones. Rectangles
// stretch separately across and down, while text and corners follow the vertical scale alone.
void PaintGui(ImDrawList* dl, const Gui& gui, int width, int height, int screenWidth,
              int screenHeight, const UiTheme& theme) {
  const float sx = screenWidth > 0 ? static_cast<float>(width) / screenWidth : 1;
  const float sy = screenHeight > 0 ? static_cast<float>(height) / screenHeight : 1;
  // OnGUI sizes are in the game's pixels too.
  const float scale = sy;
  // Text is clipped to the window and not to its own rectangle, so a long label may run past its
  // box.
  const PixelBox window{0, 0, static_cast<float>(width), static_cast<float>(height)};
  for (const GuiCall& call : gui.calls()) {
    PixelBox b{call.rect.x * sx, call.rect.y * sy, call.rect.width * sx, call.rect.height * sy};
    // A font size of zero or less means unset and becomes 14 before scaling.
    float size = static_cast<float>(call.style.fontSize > 0 ? call.style.fontSize : 14) * scale;
    switch (call.kind) {
      case GuiCall::Kind::Label:
        DrawText(dl, theme, b, window, call.text, true, call.style.color, size, scale,
                 call.style.alignment);
        break;
      case GuiCall::Kind::Box:
      case GuiCall::Kind::Button: {
        bool button = call.kind == GuiCall::Kind::Button;
        // At most a third of the height, so low boxes keep a straight part on their sides.
        float r = std::min(6.0f * scale, b.h / 3);
        if (button)
          FillShape(dl, b, r, {0.33f, 0.62f, 1, 0.92f}, {0.14f, 0.36f, 0.82f, 0.92f});
        else
          FillShape(dl, b, r, {0.08f, 0.1f, 0.2f, 0.7f}, {0.04f, 0.05f, 0.12f, 0.7f});
        dl->AddRect(V(b.x, b.y), V(b.x + b.w, b.y + b.h), IM_COL32(220, 230, 255, 90), r);
        // Buttons centre their text and boxes put it at the top, both regardless of the call's
        // alignment, which only labels use.
        DrawText(dl, theme, b, window, call.text, true, call.style.color, size, scale,
                 button ? TextAnchor::MiddleCenter : TextAnchor::UpperCenter, {button, false});
        break;
      }
    }
  }
}

}  // namespace window
