#include "services/ads/ads_control.h"

#include <nlohmann/json.hpp>

#include "engine/io/log.h"
#include "engine/io/resources.h"
#include "engine/scene/game_object.h"

AdsControl* AdsControl::_instance = nullptr;
int AdsControl::interstitialCounter = 1;
int AdsControl::s_liveObjects = 0;

AdsControl::AdsControl() { ++s_liveObjects; }

AdsControl::~AdsControl() {
  --s_liveObjects;
  if (_instance == this) _instance = nullptr;
  // Its closed handler would stay with the platform for ever, and the handle in it keeps this object's
  // memory: a process that makes an engine a run would keep one of each a run.
  if (_interstitial != 0) AdsPlatform::Current().DestroyInterstitial(_interstitial);
}

void AdsControl::Awake() {
  // A scene that places the ads object again (the first scene loaded twice) keeps the first one.
  if (s_liveObjects >= 2) {
    engine::GameObject::Destroy(&gameObject());
    return;
  }
  _instance = this;
  LoadUnitIds();
  MakeNewInterstial();
  gameObject().DontDestroyOnLoad();
}

void AdsControl::LoadUnitIds() {
  auto text = engine::Resources::LoadText("Settings/Ads");
  if (!text) return;
  auto json = nlohmann::json::parse(*text, nullptr, false);
  if (!json.is_object()) {
    engine::Log::Warning("[AdsControl]Settings/Ads is not a JSON object; unit ids stay empty");
    return;
  }
  auto read = [&](const char* key, std::string& into) {
    if (json.contains(key) && json[key].is_string()) into = json[key].get<std::string>();
  };
  read("BannerAndroid", BannerUnitIdAndroid);
  read("BannerIOS", BannerUnitIdIOS);
  read("InterstitialAndroid", InterstitialUnitIdAndroid);
  read("InterstitialIOS", InterstitialUnitIdIOS);
}

void AdsControl::MakeNewInterstial() {
  AdsPlatform& ads = AdsPlatform::Current();
  _interstitial = ads.CreateInterstitial(InterstitialUnitIdAndroid);
  auto self = handle<AdsControl>();
  ads.OnInterstitialClosed(_interstitial, [self] {
    if (AdsControl* control = self.get()) control->HandleInterstialAdClosed();
  });
  ads.LoadInterstitial(_interstitial);
}

void AdsControl::HandleInterstialAdClosed() {
  if (_interstitial != 0) AdsPlatform::Current().DestroyInterstitial(_interstitial);
  _interstitial = 0;
  MakeNewInterstial();
}

void AdsControl::showAds() {
  engine::Log::Info("Show ads");
  RequestBanner();
  AdsPlatform::Current().ShowRateMePrompt();
  if (interstitialCounter < 2) {
    engine::Log::Info("show " + std::to_string(interstitialCounter));
    interstitialCounter += 1;
  } else {
    AdsPlatform::Current().ShowInterstitial(_interstitial);
    interstitialCounter = 2;
  }
}

void AdsControl::RequestBanner() {
  // One banner for the whole run of the application, loaded again and shown after each game over.
  AdsPlatform& ads = AdsPlatform::Current();
  if (_bannerView == 0) _bannerView = ads.CreateBanner(BannerUnitIdAndroid, AdsPlatform::eBannerPosition::Top);
  ads.LoadBanner(_bannerView);
  ads.ShowBanner(_bannerView);
}

void AdsControl::HideBannerAds() {
  if (_bannerView != 0) AdsPlatform::Current().HideBanner(_bannerView);
}
