#include "engine/app/application.h"

#include <algorithm>
#include <cctype>

#include "engine/app/engine.h"

namespace engine {

SystemLanguage SystemLanguageFromLocale(const std::string& locale) {
  std::string l = locale.substr(0, 2);
  std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (l.empty() || l == "c" || l == "po") return SystemLanguage::Unknown;
  if (l == "ko") return SystemLanguage::Korean;
  if (l == "en") return SystemLanguage::English;
  if (l == "ja") return SystemLanguage::Japanese;
  if (l == "ru") return SystemLanguage::Russian;
  return SystemLanguage::Other;
}

void Application::Quit() {
  if (Engine* e = Engine::Current()) e->backend().RequestQuit();
}

void Application::OpenURL(const std::string& url) {
  if (Engine* e = Engine::Current()) e->backend().OpenURL(url);
}

SystemLanguage Application::systemLanguage() {
  if (Engine* e = Engine::Current()) return e->backend().systemLanguage();
  return SystemLanguage::Unknown;
}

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
