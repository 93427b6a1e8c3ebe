#pragma once
// The advertising SDK and the rate-me prompt as the game uses them, and nothing more. Phones would bind a
// real SDK here; the desktop build shows nothing to the player and records what was asked, which is also
// what the tests read.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class AdsPlatform {
 public:
  using AdId = int;
  enum class eBannerPosition { Top };

  virtual ~AdsPlatform() = default;

  virtual AdId CreateInterstitial(const std::string& unitId) = 0;
  // The closed event of that interstitial.
  virtual void OnInterstitialClosed(AdId interstitial, std::function<void()> handler) = 0;
  virtual void LoadInterstitial(AdId interstitial) = 0;
  virtual void ShowInterstitial(AdId interstitial) = 0;
  virtual void DestroyInterstitial(AdId interstitial) = 0;

  virtual AdId CreateBanner(const std::string& unitId, eBannerPosition position) = 0;
  virtual void LoadBanner(AdId banner) = 0;
  virtual void ShowBanner(AdId banner) = 0;
  virtual void HideBanner(AdId banner) = 0;

  virtual void ShowRateMePrompt() = 0;

  // The platform in use: the desktop one unless a test or a port installs another.
  static AdsPlatform& Current();
  static void Install(AdsPlatform* platform);
};

// Nothing is shown; every call is written down as one line ("show interstitial 1", "load banner 2", ...),
// the newest kRequestsKept of them, so a long session's record stays the same size. A shown interstitial
// counts as closed by the player at once, as if they had dismissed it.
class DesktopAdsPlatform : public AdsPlatform {
 public:
  AdId CreateInterstitial(const std::string& unitId) override;
  void OnInterstitialClosed(AdId interstitial, std::function<void()> handler) override;
  void LoadInterstitial(AdId interstitial) override;
  void ShowInterstitial(AdId interstitial) override;
  void DestroyInterstitial(AdId interstitial) override;
  AdId CreateBanner(const std::string& unitId, eBannerPosition position) override;
  void LoadBanner(AdId banner) override;
  void ShowBanner(AdId banner) override;
  void HideBanner(AdId banner) override;
  void ShowRateMePrompt() override;

  static constexpr size_t kRequestsKept = 256;
  const std::deque<std::string>& Requests() const { return _requests; }
  int CountOf(const std::string& request) const;
  void ClearRequests() { _requests.clear(); }

 private:
  void Record(std::string request);
  struct Closed {
    AdId id;
    std::function<void()> handler;
  };
  std::deque<std::string> _requests;
  std::vector<Closed> _closedHandlers;
  AdId _nextId = 1;
};
