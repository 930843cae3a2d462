#include "app/window/ad_overlay.h"

#include <imgui.h>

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

void Centered(ImDrawList* dl, ImFont* font, float size, float cx, float y, ImU32 col,
              const std::string& text) {
  if (!font) return;
  ImVec2 s = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
  dl->AddText(font, size, V(cx - s.x / 2, y), col, text.c_str());
}

}  // namespace

void AdOverlay::Paint(ImDrawList* dl, AdNetworkSimulation* ads, int width, int height,
                      const UiFonts& fonts) {
  const float s = UiScale(height);
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  covering_ = false;
  closeVisible_ = false;

  if (ads) {
    for (const AdNetworkSimulation::ViewState& v : ads->Views()) {
      if (!v.visible || !v.loaded) continue;
      bool mrec = v.format == AdFormat::MRec;
      PixelBox b =
          PlaceView(v.position, (mrec ? 300 : 320) * s, (mrec ? 250 : 50) * s, width, height);
      dl->AddRectFilled(V(b.x, b.y), V(b.x + b.w, b.y + b.h), IM_COL32(250, 236, 140, 255));
      dl->AddRect(V(b.x, b.y), V(b.x + b.w, b.y + b.h), IM_COL32(120, 100, 20, 255));
      std::string label =
          std::string(FormatTitle(v.format)) + " (" + std::string(AdNetworkName(v.network)) + ")";
      Centered(dl, fonts.text, 14 * s, b.x + b.w / 2, b.y + b.h / 2 - 8 * s,
               IM_COL32(60, 50, 10, 255), label);
    }
  }

  // The ad service's panel while it waits to show an ad.
  if (Ads_Manager* manager = Ads_Manager::instance.get().get()) {
    GameObject* panel = manager->panelDelay.get();
    if (panel && panel->activeInHierarchy()) {
      covering_ = true;
      dl->AddRectFilled(V(0, 0), V(W, H), IM_COL32(0, 0, 0, 190));
      float bw = W * 0.4f, bh = 16 * s, bx = (W - bw) / 2, by = H / 2 + 10 * s;
      Centered(dl, fonts.text, 28 * s, W / 2, H / 2 - 40 * s, IM_COL32(255, 255, 255, 255),
               "Loading ad...");
      float fill = 0;
      if (Image* image = manager->fillImage.get()) fill = image->fillAmount;
      dl->AddRectFilled(V(bx, by), V(bx + bw, by + bh), IM_COL32(60, 60, 70, 255), bh / 2);
      if (fill > 0)
        dl->AddRectFilled(V(bx, by), V(bx + bw * fill, by + bh), IM_COL32(90, 200, 120, 255),
                          bh / 2);
    }
  }

  if (!ads) return;
  std::optional<AdNetworkSimulation::OnScreenAd> ad = ads->CurrentAd();
  if (!ad) return;
  covering_ = true;
  bool rewarded = ad->format == AdFormat::Rewarded;
  ImU32 top = rewarded ? IM_COL32(70, 30, 120, 255) : IM_COL32(20, 70, 120, 255);
  ImU32 bottom = rewarded ? IM_COL32(20, 10, 40, 255) : IM_COL32(10, 25, 45, 255);
  dl->AddRectFilledMultiColor(V(0, 0), V(W, H), top, top, bottom, bottom);
  Centered(dl, fonts.text, 44 * s, W / 2, H * 0.3f, IM_COL32(255, 255, 255, 255),
           FormatTitle(ad->format));
  Centered(dl, fonts.text, 16 * s, W / 2, H * 0.3f + 60 * s, IM_COL32(200, 200, 220, 255),
           std::string(AdNetworkName(ad->network)) + (ad->unit.empty() ? "" : " - " + ad->unit));
  if (rewarded) {
    std::string line =
        ad->remaining > 0
            ? "Reward in " + std::to_string(static_cast<int>(std::ceil(ad->remaining))) + " s"
            : "Reward earned - close the ad";
    Centered(dl, fonts.text, 28 * s, W / 2, H * 0.55f, IM_COL32(255, 230, 120, 255), line);
    if (ad->remaining > 0)
      Centered(dl, fonts.text, 14 * s, W / 2, H * 0.55f + 40 * s, IM_COL32(200, 200, 220, 255),
               "closing now gives no reward");
  }
  float r = 22 * s;
  close_ = PixelBox{W - 3 * r, r, 2 * r, 2 * r};
  closeVisible_ = true;
  ImVec2 c = V(close_.x + r, close_.y + r);
  dl->AddCircleFilled(c, r,
                      closePressed_ ? IM_COL32(120, 120, 130, 255) : IM_COL32(30, 30, 35, 230));
  dl->AddCircle(c, r, IM_COL32(230, 230, 240, 255), 0, 2);
  float k = r * 0.45f;
  dl->AddLine(V(c.x - k, c.y - k), V(c.x + k, c.y + k), IM_COL32(240, 240, 250, 255), 3);
  dl->AddLine(V(c.x - k, c.y + k), V(c.x + k, c.y - k), IM_COL32(240, 240, 250, 255), 3);
}

bool AdOverlay::PointerDown(float x, float y) {
  closePressed_ = closeVisible_ && close_.Contains(x, y);
  return covering_;
}

bool AdOverlay::PointerUp(AdNetworkSimulation* ads, float x, float y) {
  bool wasPressed = closePressed_;
  closePressed_ = false;
  if (wasPressed && ads && closeVisible_ && close_.Contains(x, y)) {
    ads->UserClose();
    return true;
  }
  return covering_;
}

}  // namespace window
