/*
 * Keeps one process-wide pointer to the ads backend and supplies the fallback, which answers each
 * request by writing a line of text. Interstitials and banners draw ids from the same counter, so
 * a number names one ad across both kinds. A closed handler waits in a list under its id until a
 * show of that id takes it out and runs it, or a destroy drops it unrun.
 */
#include "services/ads/ads_platform.h"

#include <algorithm>

namespace {

AdsPlatform*& Installed() {
  static AdsPlatform* platform = nullptr;
  return platform;
}

}  // namespace

AdsPlatform& AdsPlatform::Current() {
  // Never destroyed: an ads object that an engine torn down at exit takes with it still reaches it.
  static DesktopAdsPlatform& desktop = *new DesktopAdsPlatform;
  AdsPlatform* installed = Installed();
  // Installing null brings the desktop platform back, with the requests and ids it already had.
  return installed ? *installed : desktop;
}

// Only the pointer is kept: the caller still owns the platform and must install another, or null,
// before freeing it.
void AdsPlatform::Install(AdsPlatform* platform) { Installed() = platform; }

AdsPlatform::AdId DesktopAdsPlatform::CreateInterstitial(const std::string& unitId) {
  AdId id = _nextId++;
  Record("create interstitial " + std::to_string(id) + " " + unitId);
  return id;
}

void DesktopAdsPlatform::OnInterstitialClosed(AdId interstitial, std::function<void()> handler) {
  _closedHandlers.push_back({interstitial, std::move(handler)});
}

void DesktopAdsPlatform::LoadInterstitial(AdId interstitial) { Record("load interstitial " + std::to_string(interstitial)); }

void DesktopAdsPlatform::ShowInterstitial(AdId interstitial) {
  Record("show interstitial " + std::to_string(interstitial));
  // Nobody sees it, so it is closed at once; the handler may create the next one, so take it out first.
  auto it = std::find_if(_closedHandlers.begin(), _closedHandlers.end(), [&](const Closed& c) { return c.id == interstitial; });
  if (it == _closedHandlers.end()) return;
  std::function<void()> handler = std::move(it->handler);
  // One show uses up one handler; two registered for the same id need two shows, first registered
  // first.
  _closedHandlers.erase(it);
  if (handler) handler();
}

void DesktopAdsPlatform::DestroyInterstitial(AdId interstitial) {
  Record("destroy interstitial " + std::to_string(interstitial));
  // Unlike a show, this removes every handler registered for the id.
  std::erase_if(_closedHandlers, [&](const Closed& c) { return c.id == interstitial; });
}

AdsPlatform::AdId DesktopAdsPlatform::CreateBanner(const std::string& unitId, eBannerPosition) {
  AdId id = _nextId++;
  Record("create banner " + std::to_string(id) + " " + unitId);
  return id;
}

void DesktopAdsPlatform::LoadBanner(AdId banner) { Record("load banner " + std::to_string(banner)); }
void DesktopAdsPlatform::ShowBanner(AdId banner) { Record("show banner " + std::to_string(banner)); }
void DesktopAdsPlatform::HideBanner(AdId banner) { Record("hide banner " + std::to_string(banner)); }
void DesktopAdsPlatform::ShowRateMePrompt() { Record("rate me"); }

void DesktopAdsPlatform::Record(std::string request) {
  if (_requests.size() >= kRequestsKept) _requests.pop_front();
  _requests.push_back(std::move(request));
}

int DesktopAdsPlatform::CountOf(const std::string& request) const {
  // Matches by prefix among the kept lines: "load banner" counts "load banner 2", and "load banner
  // 1" also counts "load banner 12".
  return static_cast<int>(std::count_if(_requests.begin(), _requests.end(),
                                        [&](const std::string& r) { return r.rfind(request, 0) == 0; }));
}
