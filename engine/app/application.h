#pragma once
// Application-level services: quitting, opening an address, the system language and the screen.
#include <string>

#include "engine/app/backend.h"

namespace engine {

class Application {
 public:
  static void Quit();
  static void OpenURL(const std::string& url);
  static SystemLanguage systemLanguage();
  static Platform platform();
  static bool isHeadless();
};

class Screen {
 public:
  static int width();
  static int height();
  // The game keeps the screen awake during play; recorded for the backend.
  static void SetNeverSleep(bool neverSleep);
  static bool neverSleep();
};

}  // namespace engine
