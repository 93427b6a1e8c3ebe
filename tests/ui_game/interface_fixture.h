#pragma once
// The play scene with its interface, as a returning player meets it: the screens, the popups on their own
// canvas, clicks on named buttons, labels read back, the sounds the buttons play.
#include <string>

#include "engine/app/random.h"
#include "engine/audio/audio.h"
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_testing.h"
#include "support/play_scene_fixture.h"
#include "play/hud/in_game_ui.h"

class InterfaceFixture : public PlaySceneFixture {
 protected:
  inline static const std::string kCanvas = "InGameUI_CANVAS/";
  inline static const std::string kPopups = "InGameUI_POPUPS/";

  InGameUI* ui = nullptr;

  void SetUp() override {
    engine::Random::InitState(kSeed);
    SaveReturningPlayer();
    Load();
  }
  void Load() {
    PlaySceneFixture::Load();
    ASSERT_NE(director, nullptr);
    ui = director->GameUI.get();
    ASSERT_NE(ui, nullptr);
  }
  // Popups live on their own canvas; everything else on the interface's.
  static std::string Path(const std::string& path) {
    for (const char* popup : {"MessagePopup", "SettingPopup", "BonusCoinPopup", "LoadingScreen", "EasterEggPage"})
      if (path.rfind(popup, 0) == 0) return kPopups + path;
    return kCanvas + path;
  }
  bool Click(const std::string& path) { return engine::ClickButton(game.harness(), Path(path)); }
  bool Shown(const std::string& path) { return engine::GameObject::Find(Path(path)) != nullptr; }
  static std::string TextOf(const engine::Handle<engine::Text>& label) { return label.get() ? label.get()->text : "<none>"; }
  static int Played(const std::string& clip) {
    int n = 0;
    for (const auto& p : engine::Audio::Get().played()) n += p.clip == clip;
    return n;
  }
};
