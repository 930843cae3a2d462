/*
 * Paints simulated ads over the game and decides whether they take the pointer. Paint works from
 * back to front: banner and rectangle views, the ad service's waiting panel, then the full-screen
 * ad with its close button. While drawing it records in covering_, closeVisible_ and close_ what
 * is on screen, and the pointer methods answer from that record, so they reflect the last painted
 * frame. Banners do not set covering_, so on their own they leave taps unclaimed.
 */
#include "app/window/ad_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "monetization/ad_service.h"
#include "platform/sdk/ads/ad_network_simulation.h"

namespace window {
namespace {

ImVec2 V(float x, float y) { return ImVec2(x, y); }

// A banner's place on the screen from its position name ("top_center", "bottom", ...).
PixelBox PlaceView(const std::string& position, float w, float h, int width, int height) {
  float x = (width - w) / 2, y = height - h;  // bottom centre unless told otherwise
  // Words are matched anywhere in the name, and "cent" covers both spellings of centre. "bottom"
  // is ruled out before the vertical middle is chosen, so "bottom_center" stays at the bottom. On
  // a 1080x1920 screen a 320x50 box lands at (380, 935) for "center" and at (760, 0) for
  // "top_right".
  if (position.find("top") != std::string::npos)
    y = 0;
  else if (position.find("bottom") == std::string::npos &&
           position.find("cent") != std::string::npos)
    y = (height - h) / 2;
  if (position.find("left") != std::string::npos)
    x = 0;
  else if (position.find("right") != std::string::npos)
    x = width - w;
  return PixelBox{x, y, w, h};
}

const char* FormatTitle(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial:
      return "Interstitial ad";
    case AdFormat::Rewarded:
      return "Rewarded ad";
    case AdFormat::AppOpen:
      return "App-open ad";
    case AdFormat::Banner:
      return "Banner ad";
    case AdFormat::MRec:
      return "Medium rectangle ad";
  }
  return "Ad";
}

// `cx` is the middle of the text but `y` is its top edge. The huge width limit and zero wrap width
// keep the text on one line for measuring.
void Centered(ImDrawList* dl, ImFont* font, float size, float cx, float y, ImU32 col,
              const std::string& text) {
  if (!font) return;
  ImVec2 s = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
  dl->AddText(font, size, V(cx - s.x / 2, y), col, text.c_str());
}

// What the simulated networks advertise: made-up games, the same one for the same ad unit.
struct Advert {
  const char* title;
  const char* tagline;
  // A sprite name, looked up through IconOf when the advert is drawn.
  const char* icon;
  Color top, bottom;
};
// IconNames walks this table too, so an entry added here also has its icon listed.
constexpr Advert kAdverts[] = {
    {"Tower Blast", "Stack, smash, repeat!", "castle", {1.0f, 0.55f, 0.25f, 1}, {0.8f, 0.15f, 0.3f, 1}},
    {"Turbo Drift", "The fastest cars in town", "directions_car", {0.3f, 0.8f, 1, 1}, {0.1f, 0.3f, 0.8f, 1}},
    {"Pet Puzzle", "Match three, save the pets", "pets", {0.55f, 0.9f, 0.45f, 1}, {0.1f, 0.55f, 0.35f, 1}},
    {"Space Miner", "Dig deeper than anyone", "rocket_launch", {0.7f, 0.5f, 1, 1}, {0.25f, 0.1f, 0.55f, 1}},
};

const Advert& AdvertFor(const std::string& unit, AdFormat format) {
  // The choice depends only on the unit and format, so an ad keeps its advert from frame to frame.
  // Bytes are read as unsigned so that non-ASCII names hash alike on every platform, and the
  // unsigned arithmetic may wrap. The format is mixed in so that one unit can show different
  // adverts in different formats.
  uint32_t h = 2166136261u;
  for (unsigned char c : unit) h = (h ^ c) * 16777619u;
  h ^= static_cast<uint32_t>(format) * 0x9e3779b9u;
  return kAdverts[h % (sizeof kAdverts / sizeof kAdverts[0])];
}

uint32_t IconOf(const UiTheme& theme, const char* name) {
  return theme.sprites ? theme.sprites->Icon(name) : 0;
}

// The small yellow "Ad" badge every ad carries.
void AdBadge(ImDrawList* dl, const UiTheme& theme, float x, float y, float h) {
  // The width follows the height: a badge 20 high is 32 wide.
  PixelBox b{x, y, h * 1.6f, h};
  FillGradient(dl, b, h * 0.25f, {1, 0.86f, 0.3f, 1}, {0.95f, 0.7f, 0.15f, 1});
  Centered(dl, theme.bold ? theme.bold : theme.text, h * 0.8f, x + b.w / 2, y + h * 0.08f,
           IM_COL32(60, 40, 0, 255), "Ad");
}

}  // namespace

void AdOverlay::Paint(ImDrawList* dl, AdNetworkSimulation* ads, int width, int height,
                      const UiTheme& theme) {
  // Sizes below are written in design units and multiplied by this scale; positions come from the
  // real screen size.
  const float s = UiScale(height);
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  // Cleared on every paint, so once an ad is gone the early returns below leave no stale cover or
  // close button behind.
  covering_ = false;
  closeVisible_ = false;

  if (ads) {
    for (const AdNetworkSimulation::ViewState& v : ads->Views()) {
      if (!v.visible || !v.loaded) continue;
      // The two view sizes are 300x250 for a medium rectangle and 320x50 for a banner, so at a
      // scale of 2 a banner takes 640x100 pixels.
      bool mrec = v.format == AdFormat::MRec;
      PixelBox b =
          PlaceView(v.position, (mrec ? 300 : 320) * s, (mrec ? 250 : 50) * s, width, height);
      const Advert& ad = AdvertFor(v.unit, v.format);
      // The shadow is drawn first, two units lower, so that the panel covers all but its lower
      // edge.
      dl->AddRectFilled(V(b.x, b.y + 2 * s), V(b.x + b.w, b.y + b.h + 2 * s), IM_COL32(0, 0, 0, 60),
                        4 * s);
      FillGradient(dl, b, 4 * s, {1, 1, 1, 1}, {0.9f, 0.92f, 0.96f, 1});
      dl->AddRect(V(b.x, b.y), V(b.x + b.w, b.y + b.h), IM_COL32(150, 160, 185, 255), 4 * s);
      std::string network = std::string(AdNetworkName(v.network)) + " test ad";
      if (!mrec) {
        // App icon, name and tagline, an install button: a phone banner.
        float pad = 5 * s, icon = b.h - 2 * pad;
        PixelBox ib{b.x + pad, b.y + pad, icon, icon};
        FillGradient(dl, ib, icon * 0.22f, ad.top, ad.bottom);
        DrawIcon(dl, theme, IconOf(theme, ad.icon), ib.x + icon / 2, ib.y + icon / 2, icon * 0.7f,
                 Color::white());
        ImFont* bold = theme.bold ? theme.bold : theme.text;
        if (bold) dl->AddText(bold, 15 * s, V(ib.x + icon + pad, b.y + pad), IM_COL32(25, 30, 50, 255), ad.title);
        if (theme.text)
          dl->AddText(theme.text, 11 * s, V(ib.x + icon + pad, b.y + pad + 18 * s),
                      IM_COL32(90, 98, 120, 255), network.c_str());
        // In a banner 50 units high the button is 28 high and 70 wide, ending 8 units from the
        // right edge.
        PixelBox install{b.x + b.w - 78 * s, b.y + 11 * s, 70 * s, b.h - 22 * s};
        FillGradient(dl, install, install.h / 2, {0.35f, 0.85f, 0.4f, 1}, {0.1f, 0.6f, 0.25f, 1});
        Centered(dl, bold, 12 * s, install.x + install.w / 2, install.y + install.h / 2 - 7 * s,
                 IM_COL32(255, 255, 255, 255), "INSTALL");
        // The badge is 17.6 units wide from 98 units off the right edge, so it ends just over 2
        // units before the install button.
        AdBadge(dl, theme, b.x + b.w - 98 * s, b.y + 3 * s, 11 * s);
      } else {
        // A medium rectangle: a picture of the game over its name and a play button.
        PixelBox art{b.x + 6 * s, b.y + 6 * s, b.w - 12 * s, b.h * 0.58f};
        // Vertical layout in units from the top of the 250-unit box: picture 6 to 151, title at
        // 171, tagline at 185, button 210 to 240, network name at 241. Changing the picture's
        // share moves the title and tagline but not the button, so they can collide.
        FillGradient(dl, art, 6 * s, ad.top, ad.bottom);
        DrawIcon(dl, theme, IconOf(theme, ad.icon), art.x + art.w / 2, art.y + art.h / 2,
                 art.h * 0.7f, Color::white());
        DrawCaption(dl, theme, ad.title, b.x + b.w / 2, art.y + art.h + 20 * s, 22 * s,
                    Color::white());
        Centered(dl, theme.text, 12 * s, b.x + b.w / 2, art.y + art.h + 34 * s,
                 IM_COL32(80, 90, 110, 255), ad.tagline);
        PixelBox play{b.x + b.w * 0.25f, b.y + b.h - 40 * s, b.w * 0.5f, 30 * s};
        FillGradient(dl, play, play.h / 2, {0.35f, 0.85f, 0.4f, 1}, {0.1f, 0.6f, 0.25f, 1});
        Centered(dl, theme.bold ? theme.bold : theme.text, 15 * s, play.x + play.w / 2,
                 play.y + 6 * s, IM_COL32(255, 255, 255, 255), "PLAY NOW");
        AdBadge(dl, theme, b.x + 8 * s, b.y + 8 * s, 13 * s);
        Centered(dl, theme.text, 10 * s, b.x + b.w / 2, b.y + b.h - 9 * s,
                 IM_COL32(120, 128, 150, 255), network);
      }
    }
  }

  // The ad service's panel while it waits to show an ad.
  if (Ads_Manager* manager = Ads_Manager::instance.get().get()) {
    GameObject* panel = manager->panelDelay.get();
    if (panel && panel->activeInHierarchy()) {
      // The panel takes the pointer like a full-screen ad but offers no close button, since
      // closeVisible_ stays false.
      covering_ = true;
      dl->AddRectFilled(V(0, 0), V(W, H), IM_COL32(5, 8, 25, 200));
      PixelBox card{W / 2 - 190 * s, H / 2 - 90 * s, 380 * s, 170 * s};
      FillGradient(dl, card, 16 * s, {0.17f, 0.23f, 0.42f, 1}, {0.09f, 0.11f, 0.23f, 1});
      dl->AddRect(V(card.x, card.y), V(card.x + card.w, card.y + card.h), IM_COL32(111, 134, 214, 255),
                  16 * s, 0, 1.5f * s);
      DrawIcon(dl, theme, IconOf(theme, "smart_display"), W / 2, card.y + 42 * s, 48 * s,
               {1, 0.83f, 0.36f, 1});
      DrawCaption(dl, theme, "Loading ad...", W / 2, card.y + 95 * s, 26 * s, Color::white());
      float bw = card.w * 0.75f, bh = 14 * s, bx = (W - bw) / 2, by = card.y + card.h - 40 * s;
      // Stays 0, an empty bar, when the manager has no fill image.
      float fill = 0;
      if (Image* image = manager->fillImage.get()) fill = image->fillAmount;
      FillGradient(dl, PixelBox{bx, by, bw, bh}, bh / 2, {0.05f, 0.06f, 0.15f, 1},
                   {0.14f, 0.17f, 0.32f, 1});
      // The fill is never narrower than it is high, which keeps its rounded ends intact: at 2% of
      // the 285-unit bar it would be 5.7 units, so 14 are drawn.
      if (fill > 0)
        FillGradient(dl, PixelBox{bx, by, std::max(bh, bw * fill), bh}, bh / 2,
                     {1, 0.88f, 0.4f, 1}, {0.96f, 0.6f, 0.14f, 1});
    }
  }

  // Tested only here because the waiting panel above does not need the simulation.
  if (!ads) return;
  std::optional<AdNetworkSimulation::OnScreenAd> ad = ads->CurrentAd();
  if (!ad) return;
  covering_ = true;
  bool rewarded = ad->format == AdFormat::Rewarded;
  const Advert& advert = AdvertFor(ad->unit, ad->format);
  FillGradient(dl, PixelBox{0, 0, W, H}, 0, advert.top, advert.bottom);
  // Sun rays behind the game's icon.
  ImVec2 c0 = V(W / 2, H * 0.36f);
  // Sixteen rays, each half as wide as its step: the first spans 0 to 11.25 degrees and the next
  // starts at 22.5, leaving equal gaps where the gradient shows.
  for (int i = 0; i < 16; ++i) {
    float a0 = 2 * 3.14159265f * static_cast<float>(i) / 16, a1 = a0 + 3.14159265f / 16;
    dl->AddTriangleFilled(c0, V(c0.x + std::cos(a0) * W, c0.y + std::sin(a0) * W),
                          V(c0.x + std::cos(a1) * W, c0.y + std::sin(a1) * W), IM_COL32(255, 255, 255, 22));
  }
  float icon = 150 * s;
  PixelBox ib{W / 2 - icon / 2, c0.y - icon / 2, icon, icon};
  dl->AddRectFilled(V(ib.x + 4 * s, ib.y + 8 * s), V(ib.x + icon + 4 * s, ib.y + icon + 8 * s),
                    IM_COL32(0, 0, 0, 70), icon * 0.22f);
  FillGradient(dl, ib, icon * 0.22f, {1, 1, 1, 1}, {0.88f, 0.9f, 0.95f, 1});
  DrawIcon(dl, theme, IconOf(theme, advert.icon), W / 2, c0.y, icon * 0.72f, advert.bottom);
  DrawCaption(dl, theme, advert.title, W / 2, H * 0.6f, 52 * s, Color::white());
  Centered(dl, theme.text, 20 * s, W / 2, H * 0.6f + 34 * s, IM_COL32(255, 255, 255, 220),
           advert.tagline);
  // Only a picture of a button: no hit box is kept for it, and PointerUp acts on the close button
  // alone.
  PixelBox play{W / 2 - 130 * s, H * 0.76f, 260 * s, 56 * s};
  dl->AddRectFilled(V(play.x, play.y + 4 * s), V(play.x + play.w, play.y + play.h + 4 * s),
                    IM_COL32(0, 0, 0, 70), play.h / 2);
  FillGradient(dl, play, play.h / 2, {0.45f, 0.92f, 0.4f, 1}, {0.12f, 0.62f, 0.24f, 1});
  DrawCaption(dl, theme, rewarded ? "PLAY FREE" : "INSTALL NOW", W / 2, play.y + play.h / 2,
              24 * s, Color::white());
  AdBadge(dl, theme, 16 * s, 16 * s, 20 * s);
  Centered(dl, theme.text, 13 * s, W / 2, H - 26 * s, IM_COL32(255, 255, 255, 170),
           std::string(FormatTitle(ad->format)) + " - " + std::string(AdNetworkName(ad->network)) +
               (ad->unit.empty() ? "" : " - " + ad->unit));
  if (rewarded) {
    // Rounding up keeps the countdown from showing 0 early: 4.2 seconds left reads "5 s", and "1
    // s" stays until the time has run out.
    std::string line = ad->remaining > 0
                           ? "Reward in " + std::to_string(static_cast<int>(std::ceil(ad->remaining))) + " s"
                           : "Reward earned - close the ad";
    PixelBox pill{W / 2 - 150 * s, 18 * s, 300 * s, 40 * s};
    FillGradient(dl, pill, pill.h / 2, {0, 0, 0, 0.45f}, {0, 0, 0, 0.55f});
    Centered(dl, theme.bold ? theme.bold : theme.text, 20 * s, W / 2, pill.y + 8 * s,
             IM_COL32(255, 230, 120, 255), line);
    if (ad->remaining > 0)
      Centered(dl, theme.text, 13 * s, W / 2, pill.y + pill.h + 6 * s, IM_COL32(255, 255, 255, 200),
               "closing now gives no reward");
  }
  float r = 22 * s;
  // The box is 2r wide and ends r from the right edge: at scale 1 it spans W - 66 to W - 22 and
  // starts 22 from the top. It is also the hit area, so its corners count although only a circle
  // is drawn.
  close_ = PixelBox{W - 3 * r, r, 2 * r, 2 * r};
  closeVisible_ = true;
  ImVec2 c = V(close_.x + r, close_.y + r);
  // closePressed_ comes from PointerDown, so the button darkens until the pointer is released or
  // pressed elsewhere.
  dl->AddCircleFilled(c, r, closePressed_ ? IM_COL32(120, 120, 130, 255) : IM_COL32(20, 20, 28, 200));
  // A duration of 0 would make the division below meaningless; such an ad gets the plain outline
  // used for ads without a reward.
  if (rewarded && ad->duration > 0) {
    // The ring fills as the reward comes due.
    float done = static_cast<float>(std::clamp(1.0 - ad->remaining / ad->duration, 0.0, 1.0));
    // The arc starts at the top and runs clockwise, as y grows downwards. With 12 of 30 seconds
    // left, done is 0.6 and the ring covers 216 degrees; the clamp keeps it between empty and one
    // full turn.
    dl->PathArcTo(c, r - 2 * s, -3.14159265f / 2, -3.14159265f / 2 + 2 * 3.14159265f * done, 32);
    dl->PathStroke(IM_COL32(255, 214, 92, 255), 0, 3 * s);
  } else {
    dl->AddCircle(c, r, IM_COL32(230, 230, 240, 255), 0, 2);
  }
  float k = r * 0.42f;
  dl->AddLine(V(c.x - k, c.y - k), V(c.x + k, c.y + k), IM_COL32(240, 240, 250, 255), 3 * s);
  dl->AddLine(V(c.x - k, c.y + k), V(c.x + k, c.y - k), IM_COL32(240, 240, 250, 255), 3 * s);
}

// Lists the icon names Paint asks for: the waiting panel's own, then one per advert. A new icon
// used in Paint directly has to be added by hand.
std::vector<std::string> AdOverlay::IconNames() {
  std::vector<std::string> names{"smart_display"};
  for (const Advert& a : kAdverts) names.push_back(a.icon);
  return names;
}

// A press anywhere counts as taken while something covers the screen, but only one on the visible
// close button arms it. A press elsewhere disarms it.
bool AdOverlay::PointerDown(float x, float y) {
  closePressed_ = closeVisible_ && close_.Contains(x, y);
  return covering_;
}

// Closing needs both press and release on the button, so sliding off before letting go cancels it.
bool AdOverlay::PointerUp(AdNetworkSimulation* ads, float x, float y) {
  bool wasPressed = closePressed_;
  // Cleared before any outcome is decided, so a release away from the button cannot leave it
  // armed.
  closePressed_ = false;
  // Visibility is tested again because a paint between press and release may have removed the ad,
  // leaving close_ with its old position.
  if (wasPressed && ads && closeVisible_ && close_.Contains(x, y)) {
    ads->UserClose();
    return true;
  }
  // covering_ changes only in Paint, so releases are still taken until a later frame finds the
  // screen clear.
  return covering_;
}

}  // namespace window
