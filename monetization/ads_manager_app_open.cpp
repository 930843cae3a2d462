// App-open ads: three AdMob slots (start-up sequence, after interstitials and rewarded
// videos, on return from the background) or one MAX app-open ad.
#include "monetization/ad_service.h"
#include "monetization/remote_ad_flags.h"
#include "monetization/telemetry_sink.h"

// A short-lived view of one slot that lets the same code serve all three. The first two members
// are references into the manager, so resetting or assigning the handle changes the manager's own
// field, and a slot must not outlive the manager.
struct Ads_Manager::AppOpenSlot {
  std::shared_ptr<AdmobFullScreenAd>& handle;
  const std::string& unit;
  std::string name;        // "AppOpen", "AppOpen2", "AppOpen3" in the load texts
  std::string impression;  // "App open", "App open2", "App open3"
};

Ads_Manager::AppOpenSlot Ads_Manager::OpenSlot(int n) {
  switch (n) {
    case 2:
      return {appOpenAd2, ADMOB_ID.ADMOB_AppOpen_AD_ID2, "AppOpen2", "App open2"};
    case 3:
      return {appOpenAd3, ADMOB_ID.ADMOB_AppOpen_AD_ID3, "AppOpen3", "App open3"};
    // Slot 1, and also where any number other than 2 or 3 ends up.
    default:
      return {appOpenAd, ADMOB_ID.ADMOB_AppOpen_AD_ID, "AppOpen", "App open"};
  }
}

// Every slot expires 4 hours after the latest load of any slot.
bool Ads_Manager::SlotAvailable(const std::shared_ptr<AdmobFullScreenAd>& ad) const {
  // Example: slot 1 loads at 10:00 and slot 2 at 11:00, so both are accepted until 15:00 as long
  // as the SDK still calls them showable.
  return ad && ad->CanShowAd() && DateTime::Now() < appOpenExpireTime;
}

void Ads_Manager::LoadAdmobAppOpenAd() { LoadAppOpenSlot(1); }
void Ads_Manager::LoadAdmobAppOpenAd2() { LoadAppOpenSlot(2); }
void Ads_Manager::LoadAdmobAppOpenAd3() { LoadAppOpenSlot(3); }
void Ads_Manager::LoadAdmobOpenAd(const std::string& ID) { LoadAppOpenSlotAd(1, ID); }
void Ads_Manager::LoadAdmobOpenAd2(const std::string& ID) { LoadAppOpenSlotAd(2, ID); }
void Ads_Manager::LoadAdmobOpenAd3(const std::string& ID) { LoadAppOpenSlotAd(3, ID); }
void Ads_Manager::DestroyAppOpenAd() { DestroyAppOpenSlot(1); }
void Ads_Manager::DestroyAppOpenAd2() { DestroyAppOpenSlot(2); }
void Ads_Manager::DestroyAppOpenAd3() { DestroyAppOpenSlot(3); }
void Ads_Manager::ShowAdmobAppOpenAd() { ShowAppOpenSlot(1); }
void Ads_Manager::ShowAdmobAppOpenAd2() { ShowAppOpenSlot(2); }
void Ads_Manager::ShowAdmobAppOpenAd3() { ShowAppOpenSlot(3); }

// Can be called repeatedly: while the slot holds a usable ad, it returns before sending a request.
void Ads_Manager::LoadAppOpenSlot(int n) {
  AppOpenSlot s = OpenSlot(n);
  if (!isAdmobInitialized || SlotAvailable(s.handle) || adsStatus != AdType::Ads ||
      !KVT_AdIDs::ifUseAppOpen || !KVT_AdIDs::UseadmobAppOpen || !Online()) {
    return;
  }
  Debug::Log("QZ >> Admob: " + s.name + " Ad : LoadRequest");
  LoadAppOpenSlotAd(n, s.unit);
}

void Ads_Manager::DestroyAppOpenSlot(int n) {
  AppOpenSlot s = OpenSlot(n);
  if (!s.handle) return;
  // Destroy comes first because reset only drops this one reference to the ad.
  s.handle->Destroy();
  s.handle.reset();
}

void Ads_Manager::LoadAppOpenSlotAd(int n, const std::string& ID) {
  // The slot is empty from here until the callback stores a new ad, so a failed load leaves it
  // empty.
  DestroyAppOpenSlot(n);
  Ref<Ads_Manager> self(this);
  // Copied because the callback runs later, when the string behind the reference may be gone.
  std::string unit = ID;
  Admob().LoadAppOpen(
      ID, CreateAdRequest(),
      [self, n, unit](std::shared_ptr<AdmobFullScreenAd> ad, std::optional<AdmobError> error) {
        // The manager can be destroyed while the request is under way; the result is then dropped.
        if (!self) return;
        // Looked up again by number, so the result goes into the handle as it stands now.
        AppOpenSlot s = self->OpenSlot(n);
        if (error) {
          Debug::Log("QZ >> Admob: " + s.name +
                     " Ad : failed to load with error: " + error->GetMessage());
          return;
        }
        if (!ad) {
          Debug::Log("QZ >> Admob: " + s.name + " Ad : failed to load : ");
          return;
        }
        Debug::Log("QZ >> Admob: " + s.name +
                   " Ad : loaded. Please background the app and return.");
        s.handle = ad;
        self->appOpenExpireTime = DateTime::Now().AddSeconds(APPOPEN_TIMEOUT);
        // The ad owns its callbacks, so capturing a shared pointer to it in one of them would form
        // a cycle and the ad would never be freed.
        std::weak_ptr<AdmobFullScreenAd> weak = ad;
        std::string name = s.name;
        std::string impression = s.impression;
        ad->OnAdFullScreenContentOpened = [name] {
          Debug::Log("QZ >> Admob: " + name + " Ad : opened : ");
        };
        ad->OnAdFullScreenContentClosed = [self, n, name] {
          Debug::Log("QZ >> Admob: " + name + " Ad : closed : ");
          // Set before the manager is tested: the flag is static and has to be raised even when
          // the object is gone.
          OppenApp_Not_Shown = true;
          if (!self) return;
          // The used ad goes first, because LoadAppOpenSlot does nothing while the slot still
          // counts as available.
          self->DestroyAppOpenSlot(n);
          self->LoadAppOpenSlot(n);
        };
        ad->OnAdImpressionRecorded = [impression] {
          Debug::Log("QZ >> Admob: " + impression + " ad recorded an impression : ");
        };
        ad->OnAdClicked = [] { Debug::Log("QZ >> Admob: App open ad recorded a click : "); };
        ad->OnAdFullScreenContentFailed = [](const AdmobError& e) {
          Debug::Log("QZ >> Admob: App open ad failed to show with error: " + e.GetMessage());
        };
        ad->OnAdPaid = [self, weak, unit](const AdmobAdValue& value) {
          Debug::Log(text::Format("{0} (currency: {1}, value: {2}",
                                  "App open ad received a paid event.", value.currencyCode,
                                  value.valueMicros));
          auto held = weak.lock();
          if (self) {
            self->OnAdmobAdRevenuePaidEvent(
                value, held ? held->GetResponseInfo().loadedAdapter : std::nullopt, unit,
                "AppOpen");
          }
        };
        // The first slot to load while nothing has been shown yet starts the start-up sequence.
        if (firstOpen && self->SlotAvailable(s.handle)) {
          // Cleared even when the splash flag is off; from then on a return from the background
          // may show an app-open ad.
          firstOpen = false;
          Debug::Log("FirstOpen AppOpen Ad");
          // Invoke finds the method by its name, so renaming the method means changing this string
          // too.
          if (KVT_AdIDs::UseAppOpenOnSplash) self->Invoke("ShowAppOpenWithCount", 3.0f);
        }
      });
}

void Ads_Manager::ShowAppOpenSlot(int n) {
  if (!KVT_AdIDs::ifUseAppOpen || !KVT_AdIDs::UseadmobAppOpen || !isAdmobInitialized ||
      adsStatus != AdType::Ads || !Online()) {
    return;
  }
  AppOpenSlot s = OpenSlot(n);
  Debug::Log("QZ >> Admob: AppOpen Ad:ShowCall");
  if (SlotAvailable(s.handle)) {
    Debug::Log("QZ >> Admob: AppOpen Ad:WillDisplay");
    Telemetry::Sink().LogEvent("appOpen_shown_admob_dw", {});
    s.handle->Show();
  } else {
    Debug::Log("QZ >> Admob: AppOpen Ad: No Ad Loaded");
    // A missed show only requests an ad for a later call; nothing appears when that load finishes.
    LoadAppOpenSlot(n);
  }
}

void Ads_Manager::ShowAppOpenWithCount() {
  ShowAppOpenSequence(KVT_AdIDs::App_open_percent, KVT_AdIDs::App_open_count);
}

void Ads_Manager::ShowAppOpenWithCountForInter() {
  ShowAppOpenSequence(KVT_AdIDs::App_open_percent_For_Inter,
                      KVT_AdIDs::App_open_count_For_InterCross);
}

void Ads_Manager::ShowAppOpenSequence(long long percent, long long count) {
  // Example with randomPercentage 50: a percentage of 30 shows slot 1 alone and ignores the count.
  // A percentage of 80 goes by the count, where 0 shows nothing and 3 shows slot 1 now, slot 2
  // after 0.25 seconds and slot 3 after 0.5.
  if (percent < randomPercentage) {
    ShowAdmobAppOpenAd();
    return;
  }
  if (count <= 0) return;
  ShowAdmobAppOpenAd();
  if (count >= 2) Invoke("ShowAdmobAppOpenAd2", 0.25f);
  if (count >= 3) Invoke("ShowAdmobAppOpenAd3", 0.5f);
}

void Ads_Manager::OnApplicationPause(bool pause) {
  // A duplicate still waiting to be destroyed must not react as well.
  if (instance.get().get() != this) return;
  // With showAppOpenBeforeInter off, leaving the foreground ends here and only the return goes on.
  if (!KVT_AdIDs::showAppOpenBeforeInter && pause) return;
  ResumeGame();
  if (firstOpen) return;
  if (OppenApp_Not_Shown) {
    OppenApp_Not_Shown = false;
    return;
  }
  // Asked last, because a true answer restarts the gap; the earlier exits leave it untouched. If
  // both network flags are on, AdMob is chosen.
  if (isDealayCompleteForAppOpenAds()) {
    if (KVT_AdIDs::UseadmobAppOpen) {
      Debug::Log(">>>>>show addmob app oppen");
      ShowAdmobAppOpenAd();
    } else if (KVT_AdIDs::UseMaxAppOpen) {
      ShowAppOpen();
    }
  }
}

bool Ads_Manager::isDealayCompleteForAppOpenAds() {
  DateTime now = DateTime::UtcNow();
  // Strictly more than five: after a stamp of 12:00:00, 12:00:05 is refused and 12:00:06 accepted.
  // A refusal leaves the stamp alone, so frequent calls do not extend the wait.
  if (TimeForAppOpenAds.get().SecondsUntil(now) > 5) {
    TimeForAppOpenAds = now;
    return true;
  }
  return false;
}

void Ads_Manager::setTime1ForAds() { TimeForAppOpenAds = DateTime::UtcNow(); }

// ---- MAX app-open ad ---------------------------------------------------------------------

void Ads_Manager::InitializeAppOppen() {
  Debug::Log("Initial AppOpen AppLovin");
  auto& e = Max().Events(AdFormat::AppOpen);
  Ref<Ads_Manager> self(this);
  // Each handler is removed under this object's key before it is added, so running the method
  // again does not make one event fire twice.
  e.hidden.Remove(this);
  e.hidden.Add(this, [self](const std::string&, const MaxAdInfo&) {
    if (!self) return;
    ResumeGame();
    // Makes the return that follows this ad pass without another one, as the AdMob close handler
    // does.
    OppenApp_Not_Shown = true;
    self->LoadAppOpen();
  });
  e.clicked.Remove(this);
  e.clicked.Add(this, [self](const std::string&, const MaxAdInfo&) {
    if (self) Debug::Log("AppOpen AD is Clicked");
  });
  e.revenuePaid.Remove(this);
  e.revenuePaid.Add(this, [self](const std::string& unit, const MaxAdInfo& info) {
    if (self) self->OnAdRevenuePaidEventAppOpen(unit, info);
  });
  e.loaded.Remove(this);
  e.loaded.Add(this, [self](const std::string&, const MaxAdInfo&) {
    if (!self) return;
    // Acts only while AdMob app-open is switched off, so the two networks do not both open a
    // start-up ad. Otherwise firstOpen stays set for the AdMob callback.
    if (firstOpen && KVT_AdIDs::UseAppOpenOnSplash && KVT_AdIDs::UseMaxAppOpen &&
        !KVT_AdIDs::UseadmobAppOpen) {
      firstOpen = false;
      Debug::Log("FirstOpen AppOpen Ad");
      self->ShowAppOpen();
    }
  });
}

void Ads_Manager::LoadAppOpen() {
  if (!Online()) return;
  Debug::Log("Load AppOpen AppLovin");
  Max().LoadAppOpenAd(LovinAppOpen);
}

void Ads_Manager::ShowAppOpen() {
  if (!KVT_AdIDs::ifUseAppOpen || !Online()) return;
  Debug::Log("AppOpen AppLovin Show Call");
  if (Max().IsAppOpenAdReady(LovinAppOpen)) {
    Debug::Log("Ready To Show AppOpen AppLovin");
    Max().ShowAppOpenAd(LovinAppOpen);
  } else {
    LoadAppOpen();
  }
}
