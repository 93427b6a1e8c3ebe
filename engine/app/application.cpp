/*
 * Answers application and screen queries by asking the backend of the current engine, looked up
 * afresh on each call. With no engine running, requests do nothing and queries that go to the
 * backend fall back to fixed answers, so callers need no check of their own. The title is kept
 * outside the engine and so outlasts any one instance. Locale clean-up and the default test for an
 * address opener are here too.
 */
#include "engine/app/application.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include <algorithm>

#include "engine/app/engine.h"

namespace engine {

namespace {

std::string& Title() {
  static std::string title = "Game";
  return title;
}

}  // namespace

// Cutting comes before the comparison, so "C.UTF-8" becomes "C" and then empty, while "ru-RU"
// becomes "ru_RU".
std::string NormalizeLocale(const std::string& locale) {
  // "ja_JP.UTF-8@euro": the encoding and the modifier say nothing about the language.
  std::string l = locale.substr(0, locale.find_first_of(".@"));
  std::replace(l.begin(), l.end(), '-', '_');
  if (l == "C" || l == "POSIX") return {};
  return l;
}

void Application::Quit() {
  if (Engine* e = Engine::Current()) e->backend().RequestQuit();
}

// Without an engine the answer is yes, whereas the ability queries below answer no.
bool Application::CanQuit() {
  Engine* e = Engine::Current();
  return !e || e->backend().canQuit();
}

void Application::OpenURL(const std::string& url) {
  if (Engine* e = Engine::Current()) e->backend().OpenURL(url);
}

std::string Application::systemLocale() {
  if (Engine* e = Engine::Current()) return e->backend().systemLocale();
  return {};
}

void Application::SetTitle(std::string title) { Title() = std::move(title); }
const std::string& Application::title() { return Title(); }

Platform Application::platform() { return Input::platform(); }

bool Backend::CanOpenURL() const {
#ifdef __EMSCRIPTEN__
  return true;  // the page opens addresses itself
#else
  // SDL hands an address to the desktop's opener; without one on the PATH nothing would open.
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view rest(path);
  // Takes one folder per round: "/usr/bin::/bin" yields "/usr/bin", an empty entry that is
  // skipped, and "/bin", which has no colon after it and ends the loop.
  while (!rest.empty()) {
    const size_t cut = rest.find(':');
    const std::string_view folder = rest.substr(0, cut);
    if (!folder.empty() && ::access((std::string(folder) + "/xdg-open").c_str(), X_OK) == 0) return true;
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return false;
#endif
}

bool Application::HasAdNetwork() {
  Engine* e = Engine::Current();
  return e && e->backend().HasAdNetwork();
}

bool Application::HasCloudSave() {
  Engine* e = Engine::Current();
  return e && e->backend().HasCloudSave();
}

bool Application::CanOpenURL() {
  Engine* e = Engine::Current();
  return e && e->backend().CanOpenURL();
}

bool Application::isHeadless() {
  Engine* e = Engine::Current();
  return !e || e->backend().headless();
}

int Screen::width() {
  Engine* e = Engine::Current();
  // The fallback equals the default width in ScreenSize.
  return e ? e->backend().screenSize().width : 720;
}

int Screen::height() {
  Engine* e = Engine::Current();
  return e ? e->backend().screenSize().height : 1280;
}

void Screen::SetNeverSleep(bool neverSleep) {
  if (Engine* e = Engine::Current()) e->neverSleep = neverSleep;
}

bool Screen::neverSleep() {
  Engine* e = Engine::Current();
  return e && e->neverSleep;
}

}  // namespace engine
