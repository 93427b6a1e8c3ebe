#pragma once
// Application-level services: quitting, opening an address, the system locale and the screen.
#include <string>

#include "engine/app/backend.h"

namespace engine {

class Application {
 public:
  static void Quit();
  // Whether the platform lets the game quit (a browser page does not); a game offers no quit otherwise.
  static bool CanQuit();
  static void OpenURL(const std::string& url);
  // The user's preferred locale ("ko_KR", "en"); empty when unknown. Which languages that means is the
  // game's business.
  static std::string systemLocale();
  // The name the game goes by, for the window title; set once at start-up.
  static void SetTitle(std::string title);
  static const std::string& title();
  static Platform platform();
  static bool isHeadless();
  // The platform's abilities (Backend); without an engine, none.
  static bool HasAdNetwork();
  static bool HasCloudSave();
  static bool CanOpenURL();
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
