#include "engine/app/application.h"

#include <algorithm>

#include "engine/app/engine.h"

namespace engine {

namespace {

std::string& Title() {
  static std::string title = "Game";
  return title;
}

}  // namespace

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

bool Application::isHeadless() {
  Engine* e = Engine::Current();
  return !e || e->backend().headless();
}

int Screen::width() {
  Engine* e = Engine::Current();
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
