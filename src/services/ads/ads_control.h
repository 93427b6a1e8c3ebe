#pragma once
// Keeps one interstitial loaded, shows the banner and the rate-me prompt after a game over, and decides
// which game overs show the interstitial: the first of each run of the application only counts.
#include <string>

#include "services/ads/ads_platform.h"
#include "engine/scene/behaviour.h"

class AdsControl : public engine::Behaviour {
 public:
  // Unit ids: the resource "Settings/Ads" ({"BannerAndroid": ..., "InterstitialAndroid": ..., "BannerIOS":
  // ..., "InterstitialIOS": ...}) when present; only the Android ones are used.
  std::string BannerUnitIdAndroid;
  std::string BannerUnitIdIOS;
  std::string InterstitialUnitIdAndroid;
  std::string InterstitialUnitIdIOS;

  // The one ads object, or null; it creates nothing.
  static AdsControl* Instance() { return _instance; }
  static int interstitialCounter;

  AdsControl();
  ~AdsControl() override;

  void Awake() override;
  void start() {}

  void MakeNewInterstial();
  void HandleInterstialAdClosed();
  void showAds();
  void RequestBanner();
  void ShowBannerAds() { RequestBanner(); }
  void HideBannerAds();
  void HandleEventHandler() { HideBannerAds(); }
  bool GetRewardAvailable() const { return false; }

  AdsPlatform::AdId interstitial() const { return _interstitial; }

 private:
  void LoadUnitIds();
  static AdsControl* _instance;
  static int s_liveObjects;
  AdsPlatform::AdId _interstitial = 0;
  AdsPlatform::AdId _bannerView = 0;
};
