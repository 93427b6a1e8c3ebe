#pragma once
// The backend without window or sound: a fixed screen, a virtual clock, and input injected by the caller.
#include "engine/app/backend.h"

namespace engine {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend() = default;

  void PollInput(InputState& state) override;
  bool QuitRequested() const override { return quit_; }
  void RequestQuit() override { quit_ = true; }
  bool canQuit() const override { return canQuit_; }
  ScreenSize screenSize() const override { return screen_; }
  Platform platform() const override { return platform_; }
  std::string systemLocale() const override { return locale_; }
  void OpenURL(const std::string& url) override { openedUrls_.push_back(url); }
  bool headless() const override { return true; }
  double MonotonicSeconds() const override { return clock_; }
  bool HasAdNetwork() const override { return adNetwork_; }
  bool HasCloudSave() const override { return cloudSave_; }
  bool CanOpenURL() const override { return canOpenUrl_; }
  void SetAdNetwork(bool available) { adNetwork_ = available; }
  void SetCloudSave(bool available) { cloudSave_ = available; }
  void SetCanOpenURL(bool available) { canOpenUrl_ = available; }
  void SleepSeconds(double seconds) override { clock_ += seconds; }
  void Present() override { presented_ = true; }
  bool presented() const override { return presented_; }

  // The input the next frame will see; cleared of its one-frame events after it was read.
  InputState& nextInput() { return next_; }
  void SetScreenSize(int width, int height) { screen_ = {width, height}; }
  void SetPlatform(Platform platform) { platform_ = platform; }
  // Plays a platform that offers no quit, as a browser page.
  void SetCanQuit(bool canQuit) { canQuit_ = canQuit; }
  void SetSystemLocale(std::string locale) { locale_ = std::move(locale); }
  void ClearQuit() { quit_ = false; }
  // Plays a window that has not shown its first frame yet, until the next present.
  void SetUnpresented() { presented_ = false; }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

 private:
  InputState next_;
  ScreenSize screen_{720, 1280};
  Platform platform_ = Platform::Desktop;
  std::string locale_ = "en";
  std::vector<std::string> openedUrls_;
  double clock_ = 0;
  // As the desktop: no advertisements, no cloud; addresses are recorded as opened.
  bool adNetwork_ = false;
  bool cloudSave_ = false;
  bool canOpenUrl_ = true;
  bool quit_ = false;
  bool presented_ = true;
  bool canQuit_ = true;
};

}  // namespace engine
