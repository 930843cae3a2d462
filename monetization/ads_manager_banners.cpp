// The two small banners (MAX first, an AdMob banner in a failed slot's place) and the
// medium rectangle.
#include "monetization/ad_service.h"
#include "monetization/remote_ad_flags.h"
#include "monetization/telemetry_sink.h"

// One slot's fields and texts, so both slots run the same code.
struct Ads_Manager::BannerSlot {
  // The reference members bind to the manager's own fields, so writing through a slot changes the
  // manager itself. A slot must therefore not outlive the manager, which is why callbacks ask
  // Slot(n) for a fresh one instead of keeping one.
  const std::string& maxUnit;
  MaxViewPosition& maxPosition;
  bool& isShowing;
  bool& ready;
  int& retryAttempt;
  // In the seconds of Time::time(); OnMaxBannerFailed compares it with the current time to space
  // out rebuilds.
  float& lastRecreateTime;
  // Set when MAX fails while AdMob banners are allowed and cleared when MAX loads. The AdMob
  // loaded callback reads it to decide whether a late banner may appear.
  bool& shouldShowAdmob;
  const std::string& admobUnit;
  AdmobAdSize& admobSize;
  AdmobAdPosition& admobPosition;
  std::shared_ptr<AdmobBannerView>& handle;
  RunStatic<bool>& admobLoaded;
  RunStatic<AdLoadingStatus>& admobStatus;
  std::string maxName;    // "Banner" / "Banner2"
  std::string maxNumber;  // "Banner1" / "Banner2"
  std::string admobTag;   // "QZ >> Admob:smallBanner" / "QZ >> Admob:smallBanner2"
  const char* loadedEvent;
};

// Any n other than 1 gives the second slot. The values are matched to BannerSlot by position, so
// both lists must follow the order of its members: swapping the two neighbouring bools, for
// example, would still compile.
Ads_Manager::BannerSlot Ads_Manager::Slot(int n) {
  if (n == 1) {
    return {LovinBanner,
            _BannerPosition,
            isBannerShowing,
            maxBanner1Ready,
            banner1RetryAttempt,
            lastMaxBanner1RecreateTime,
            shouldShowAdmobBanner1,
            ADMOB_ID.ADMOB_BANNER_AD_ID,
            bannerSize,
            AdmobBannerPos,
            banner,
            isSmallBannerLoaded,
            smallBannerStatus,
            "Banner",
            "Banner1",
            "QZ >> Admob:smallBanner",
            "banner_shown_right_dw"};
  }
  return {LovinBanner2,
          _BannerPosition2,
          isBanner2Showing,
          maxBanner2Ready,
          banner2RetryAttempt,
          lastMaxBanner2RecreateTime,
          shouldShowAdmobBanner2,
          ADMOB_ID.ADMOB_BANNER2_AD_ID,
          banner2Size,
          AdmobBanner2Pos,
          banner2,
          isSmallBanner_2Loaded,
          smallBanner_2Status,
          "Banner2",
          "Banner2",
          "QZ >> Admob:smallBanner2",
          "banner_shown_left_dw"};
}

// ---- MAX banners -------------------------------------------------------------------------

void Ads_Manager::InitializeSmallBanner() {
  auto& e = Max().Events(AdFormat::Banner);
  // Events can arrive long after this call, so each handler tests self before it touches the
  // manager.
  Ref<Ads_Manager> self(this);
  // Remove before Add, with the same owner as key, keeps a repeated initialization from handling
  // one event twice. The three events below follow the same pattern.
  e.loaded.Remove(this);
  e.loaded.Add(this, [self](const std::string& unit, const MaxAdInfo&) {
    if (self) self->OnMaxBannerLoaded(unit);
  });
  e.loadFailed.Remove(this);
  e.loadFailed.Add(this, [self](const std::string& unit, const MaxErrorInfo& error) {
    if (self) self->OnMaxBannerFailed(unit, error);
  });
  e.clicked.Remove(this);
  e.clicked.Add(this, [self](const std::string&, const MaxAdInfo&) {
    if (!self) return;
    Debug::Log("Banner ad clicked");
    OppenApp_Not_Shown = true;
  });
  e.revenuePaid.Remove(this);
  e.revenuePaid.Add(this, [self](const std::string& unit, const MaxAdInfo& info) {
    if (self) self->OnAdRevenuePaidEventBanner(unit, info);
  });
  // The handlers are in place before the first banner is created, so its result can't be missed.
  LoadSmallBanner();
  LoadSmallBanner2();
}

// Uses whatever position the slot holds at this moment; callers that move a banner must store the
// new position first.
void Ads_Manager::CreateMaxBanner(int n) {
  BannerSlot s = Slot(n);
  Max().CreateBanner(s.maxUnit, s.maxPosition, false);
  Max().SetBannerBackgroundColor(s.maxUnit, MaxColor{0, 0, 0, 1});
}

void Ads_Manager::LoadSmallBanner() {
  // With the flag off no view is created for this slot, and so no load event starts the AdMob
  // fallback either.
  if (!KVT_AdIDs::IfUseSmallBanner) return;
  Debug::Log("Initialized Banner");
  CreateMaxBanner(1);
}

void Ads_Manager::LoadSmallBanner2() {
  if (!KVT_AdIDs::IfUseSmallBanner) return;
  Debug::Log("Initialized Banner2");
  CreateMaxBanner(2);
}

void Ads_Manager::HideSmallBanner() {
  Max().HideBanner(LovinBanner);
  Debug::Log("Hide Banner");
}

void Ads_Manager::HideSmallBanner2() {
  Max().HideBanner(LovinBanner2);
  Debug::Log("Hide Banner2");
}

// Replaces the view with a new one at the same position. The old view has to be destroyed first,
// because both would use the same ad unit.
void Ads_Manager::ForceRetryMaxBanner1() {
  if (!KVT_AdIDs::IfUseSmallBanner) return;
  Debug::Log("Force retry MAX Banner1...");
  Max().HideBanner(LovinBanner);
  Max().DestroyBanner(LovinBanner);
  CreateMaxBanner(1);
}

void Ads_Manager::ForceRetryMaxBanner2() {
  if (!KVT_AdIDs::IfUseSmallBanner) return;
  Debug::Log("Force retry MAX Banner2...");
  Max().HideBanner(LovinBanner2);
  Max().DestroyBanner(LovinBanner2);
  CreateMaxBanner(2);
}

void Ads_Manager::ResetBannerPos(MaxViewPosition pos) {
  Max().HideBanner(LovinBanner);
  Max().DestroyBanner(LovinBanner);
  // Stored between destroying and creating: CreateMaxBanner reads this field, so a later
  // assignment would bring the banner back in its old place.
  _BannerPosition = pos;
  CreateMaxBanner(1);
  Debug::Log("Show Banner on New Position");
}

void Ads_Manager::ResetBanner2Pos(MaxViewPosition pos) {
  Max().HideBanner(LovinBanner2);
  Max().DestroyBanner(LovinBanner2);
  _BannerPosition2 = pos;
  CreateMaxBanner(2);
  Debug::Log("Show Banner2 on New Position");
}

void Ads_Manager::OnMaxBannerLoaded(const std::string& adUnitId) {
  // The event covers every banner unit, so the id decides the slot. Should both units hold the
  // same id, slot 1 takes the event.
  int n = adUnitId == LovinBanner ? 1 : adUnitId == LovinBanner2 ? 2 : 0;
  if (n == 0) return;  // another ad unit's banner
  BannerSlot s = Slot(n);
  Debug::Log("Max" + s.maxNumber + " ad loaded");
  // A load ends the run of failures, so only failures in a row count towards a rebuild.
  s.retryAttempt = 0;
  s.isShowing = true;
  s.ready = true;
  // Cleared before hiding, and together with ready: an AdMob request still under way will then
  // hide its banner on arrival instead of covering the MAX one.
  s.shouldShowAdmob = false;
  HideAdmobBannerSlot(n);
  if (n == 1) {
    ShowSmallBanner();
  } else {
    ShowSmallBanner2();
  }
  Telemetry::Sink().LogEvent(s.loadedEvent, {});
}

// Marks the slot as without a MAX banner, puts AdMob in its place if allowed, and then decides
// separately whether the MAX view should be rebuilt. The two can happen in the same call.
void Ads_Manager::OnMaxBannerFailed(const std::string& adUnitId, const MaxErrorInfo& error) {
  int n = adUnitId == LovinBanner ? 1 : adUnitId == LovinBanner2 ? 2 : 0;
  if (n == 0) return;
  BannerSlot s = Slot(n);
  Debug::Log("Max" + s.maxNumber + " failed: " + error.code);
  s.isShowing = false;
  s.ready = false;
  s.retryAttempt += 1;
  if (KVT_AdIDs::UseAdmobBanner) {
    // Must be set before the load below, since the loaded callback shows the banner only while
    // this is true.
    s.shouldShowAdmob = true;
    bool admobReady = n == 1 ? IsAdmobSmallBannerReady() : IsAdmobSmallBanner2Ready();
    if (admobReady) {
      ShowAdmobBannerSlot(n);
    } else {
      LoadAdmobBannerSlot(n);
    }
  } else {
    s.shouldShowAdmob = false;
  }
  float now = Time::time();
  // Both conditions must hold, and the counter keeps growing while the time limit blocks. If the
  // limit were 3 and the last rebuild at 100 s, a third failure at 130 s would change nothing,
  // while the next one at 161 s would rebuild.
  if (s.retryAttempt >= MaxFailsBeforeFallback && now - s.lastRecreateTime > 60.0f) {
    Debug::Log("Recreating MAX " + s.maxNumber + " (rate-limited)");
    // Time and counter are reset before the rebuild, so a failure reported during it starts a new
    // count.
    s.lastRecreateTime = now;
    s.retryAttempt = 0;
    if (n == 1) {
      ForceRetryMaxBanner1();
    } else {
      ForceRetryMaxBanner2();
    }
  }
}

// ---- AdMob replacement banners -----------------------------------------------------------

namespace {
AdmobAdPosition ToAdmob(BannerPos pos, AdmobAdPosition current) {
  switch (pos) {
    case BannerPos::Top:
      return AdmobAdPosition::Top;
    case BannerPos::TopLeft:
      return AdmobAdPosition::TopLeft;
    case BannerPos::TopRight:
      return AdmobAdPosition::TopRight;
    case BannerPos::Bottom:
      return AdmobAdPosition::Bottom;
    case BannerPos::BottomLeft:
      return AdmobAdPosition::BottomLeft;
    case BannerPos::BottomRight:
      return AdmobAdPosition::BottomRight;
  }
  return current;  // not one of the six: keep what we have
}
}  // namespace

// Only stores the position. A banner already on screen stays put until ShowAdmobBannerSlot applies
// it or a new view is created with it.
void Ads_Manager::SetBannerPos(BannerPos Pos) { AdmobBannerPos = ToAdmob(Pos, AdmobBannerPos); }
void Ads_Manager::SetBanner2Pos(BannerPos Pos) { AdmobBanner2Pos = ToAdmob(Pos, AdmobBanner2Pos); }

void Ads_Manager::ShowAdmobSmallBanner() { ShowAdmobBannerSlot(1); }
void Ads_Manager::ShowAdmobSmallBanner2() { ShowAdmobBannerSlot(2); }
void Ads_Manager::HideAdmobSmallBanner() { HideAdmobBannerSlot(1); }
void Ads_Manager::HideAdmobSmallBanner2() { HideAdmobBannerSlot(2); }
void Ads_Manager::LoadAdmobSmallBanner() { LoadAdmobBannerSlot(1); }
void Ads_Manager::LoadAdmobSmallBanner2() { LoadAdmobBannerSlot(2); }
// Goes straight to building the view with the caller's id. The initialization, flag and connection
// checks of LoadAdmobBannerSlot are not run here, so they are up to the caller.
void Ads_Manager::LoadAdmobBannerAd(const std::string& ID) { LoadAdmobBannerView(1, ID); }
void Ads_Manager::LoadAdmobBanner_2Ad(const std::string& ID) { LoadAdmobBannerView(2, ID); }
void Ads_Manager::DestroyBannerAd() { DestroyAdmobBannerSlot(1); }
void Ads_Manager::DestroyBannerAd2() { DestroyAdmobBannerSlot(2); }

void Ads_Manager::ShowAdmobBannerSlot(int n) {
  BannerSlot s = Slot(n);
  // A loaded MAX banner has priority over AdMob.
  if (s.ready) return;
  if (!KVT_AdIDs::IfUseSmallBanner || !KVT_AdIDs::UseAdmobBanner || !isAdmobBannerInitialized ||
      !isAdmobInitialized || adsStatus != AdType::Ads || !Online()) {
    return;
  }
  Debug::Log(s.admobTag + ":ShowCall");
  if (s.handle) {
    Debug::Log(s.admobTag + ":Hide Previous");
    s.handle->Hide();
    Debug::Log(s.admobTag + ":WillDisplay");
    s.handle->Show();
    // Applied on each show, which is how a position set through SetBannerPos reaches an existing
    // view.
    s.handle->SetPosition(s.admobPosition);
  } else {
    Debug::Log(s.admobTag + ": No Ad Loaded");
    // This only starts a load. Whether the banner appears on arrival depends on shouldShowAdmob,
    // not on this call.
    LoadAdmobBannerSlot(n);
  }
}

// Keeps the view, so a later show can reuse it without a new request.
void Ads_Manager::HideAdmobBannerSlot(int n) {
  BannerSlot s = Slot(n);
  if (!s.handle) return;
  Debug::Log(s.admobTag + ":Hide");
  s.handle->Hide();
}

void Ads_Manager::LoadAdmobBannerSlot(int n) {
  BannerSlot s = Slot(n);
  bool slotReady = n == 1 ? IsAdmobSmallBannerReady() : IsAdmobSmallBanner2Ready();
  // A slot in state Loading or already ready is turned down. NoInventory is let through, so the
  // next MAX failure can ask AdMob again.
  if (isAdmobInitialized && !slotReady && s.admobStatus != AdLoadingStatus::Loading &&
      adsStatus == AdType::Ads && KVT_AdIDs::IfUseSmallBanner && KVT_AdIDs::UseAdmobBanner) {
    // Tested before the status changes, so an offline attempt doesn't leave the slot marked as
    // Loading.
    if (!Online()) return;
    Debug::Log(s.admobTag + ":LoadRequest");
    s.admobStatus = AdLoadingStatus::Loading;
    LoadAdmobBannerView(n, s.admobUnit);
  } else {
    Debug::Log(s.admobTag + ": No Request Generated");
  }
}

void Ads_Manager::DestroyAdmobBannerSlot(int n) {
  BannerSlot s = Slot(n);
  if (s.handle) {
    Debug::Log(s.admobTag + " : Destroyed");
    // Dropping the pointer only gives up this reference; Destroy tells the view itself to go, so
    // it comes first.
    s.handle->Destroy();
    s.handle.reset();
  }
  // Reset even when there was no view, which leaves the slot in the same state either way.
  s.admobLoaded = false;
  s.admobStatus = AdLoadingStatus::NotLoaded;
}

void Ads_Manager::LoadAdmobBannerView(int n, const std::string& ID) {
  BannerSlot s = Slot(n);
  // A slot holds one view at a time; the previous one, loaded or failed, is destroyed before its
  // handle is overwritten.
  if (s.handle) DestroyAdmobBannerSlot(n);
  auto view = Admob().CreateBannerView(ID, s.admobSize, s.admobPosition);
  s.handle = view;
  Ref<Ads_Manager> self(this);
  // The view stores the callbacks. A shared pointer captured in them would make the view own
  // itself, and it would never be freed.
  std::weak_ptr<AdmobBannerView> weak = view;
  std::string tag = s.admobTag;
  std::string paidText =
      n == 1 ? "Banner ad received a paid event." : "Banner2 ad received a paid event.";
  view->OnBannerAdLoaded = [self, n, tag, weak] {
    if (!self) return;
    BannerSlot slot = self->Slot(n);
    Debug::Log(tag + ":Loaded.");
    slot.admobStatus = AdLoadingStatus::Loaded;
    slot.admobLoaded = true;
    auto held = weak.lock();
    if (!held) return;
    // MAX may have recovered while this request was running. The banner is then hidden but kept,
    // ready for the next MAX failure.
    if (slot.shouldShowAdmob && !slot.ready) {
      held->Show();
    } else {
      held->Hide();
    }
  };
  // Records the failure without asking again; a new request has to come from outside, such as the
  // next MAX failure.
  view->OnBannerAdLoadFailed = [self, n, tag](const AdmobError& error) {
    if (!self) return;
    BannerSlot slot = self->Slot(n);
    Debug::Log(tag + ":NoInventory :: " + error.GetMessage());
    slot.admobStatus = AdLoadingStatus::NoInventory;
    slot.admobLoaded = false;
  };
  view->OnAdImpressionRecorded = [tag] {
    Debug::Log(tag + ":Displayed");
    Debug::Log(tag + ":Displayed recorded an impression");
  };
  view->OnAdClicked = [tag] { Debug::Log(tag + " : Click."); };
  view->OnAdFullScreenContentOpened = [tag] { Debug::Log(tag + " : Opening."); };
  view->OnAdFullScreenContentClosed = [tag] { Debug::Log(tag + " : Closed."); };
  view->OnAdPaid = [self, weak, ID, paidText](const AdmobAdValue& value) {
    Debug::Log(text::Format("{0} (currency: {1}, value: {2}", paidText, value.currencyCode,
                            value.valueMicros));
    // The adapter details come from the view. If it is gone, nullopt is passed on and the revenue
    // method drops the report.
    auto held = weak.lock();
    if (self) {
      self->OnAdmobAdRevenuePaidEvent(
          value, held ? held->GetResponseInfo().loadedAdapter : std::nullopt, ID, "Banner");
    }
  };
  // Comes last, so every callback is set before a result can arrive.
  view->LoadAd(CreateAdRequest());
}

// ---- Medium rectangle --------------------------------------------------------------------

void Ads_Manager::InitializeMediumBanner() {
  auto& e = Max().Events(AdFormat::MRec);
  Ref<Ads_Manager> self(this);
  e.loaded.Remove(this);
  e.loaded.Add(this, [self](const std::string& unit, const MaxAdInfo&) {
    // Other medium rectangles raise the same event, so foreign units are ignored.
    if (!self || unit != self->LovinMRec) return;
    Debug::Log("MRec ad loaded");
    self->isMRecShowing = true;
    Telemetry::Sink().LogEvent("medium_banner_shown_dw", {});
  });
  e.loadFailed.Remove(this);
  e.loadFailed.Add(this, [self](const std::string& unit, const MaxErrorInfo& error) {
    if (!self || unit != self->LovinMRec) return;
    Debug::Log("MRec ad failed to load with error code: " + error.code);
    self->isMRecShowing = false;
  });
  e.clicked.Remove(this);
  e.clicked.Add(this, [self](const std::string&, const MaxAdInfo&) {
    if (!self) return;
    Debug::Log("MRec ad clicked");
    OppenApp_Not_Shown = true;
  });
  e.revenuePaid.Remove(this);
  e.revenuePaid.Add(this, [self](const std::string& unit, const MaxAdInfo& info) {
    if (self) self->OnAdRevenuePaidEventBannerMRec(unit, info);
  });
}

void Ads_Manager::LoadMediumBanner() {
  Debug::Log("Initial MRec AppLovin");
  Max().CreateMRec(LovinMRec, _MRecPosition);
}

// Moves the existing view instead of rebuilding it as the small banners do. It ends with a show,
// so a hidden rectangle becomes visible, and the stored position also serves a later
// LoadMediumBanner.
void Ads_Manager::ResetMediumBannerPos(MaxViewPosition pos) {
  Max().HideMRec(LovinMRec);
  _MRecPosition = pos;
  Max().UpdateMRecPosition(LovinMRec, pos);
  Max().ShowMRec(LovinMRec);
  Debug::Log("Show MRec on New Position");
}
