// Every screen drawn in each of the four languages: every label shown carries the language's font,
// every character of it exists in that font (no empty boxes), its lines fit its box and keep clear of the
// rim of the panel or button under it, no line starts where the language forbids, and no text is a
// string key that found no entry. The pictures are written out to be looked at.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/strings/language.h"
#include "services/bus/notifications.h"
#include "data/tables/enum_registry.h"
#include "services/strings/ui_label_localizer.h"
#include "engine/io/text_encoding.h"
#include "engine/io/preferences.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/render_system.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "data/gamedata/game_data.h"
#include "play/scenes/gacha/gacha_scene.h"
#include "play/scenes/select/character_select_scene.h"
#include "play/scenes/select/character_select_ui.h"
#include "play/directors/game_scene_director.h"
#include "scenes_fixture.h"
#include "support/label_layout_check.h"
#include "play/hud/in_game_ui.h"

namespace {

using T = eCharacterType;
namespace fs = std::filesystem;

std::u32string CodePoints(const std::string& s) { return engine::text::Utf8ToCodePoints(s); }

// A text that is still its key: upper-case words joined by underscores.
bool LooksLikeAKey(const std::string& text) {
  if (text.find('_') == std::string::npos) return false;
  for (char c : text)
    if (!(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'))
      return false;
  return true;
}

struct Language {
  eLanguage language;
  const char* name;
};
constexpr Language kLanguages[] = {{eLanguage::Korean, "Korean"},
                                   {eLanguage::English, "English"},
                                   {eLanguage::Japanese, "Japanese"},
                                   {eLanguage::Russian, "Russian"}};

class LanguagesTest : public ScenesTest {
 protected:
  void SetUp() override {
    target = engine::OffscreenTarget::Create(720, 1280);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    game->engine().GetSubsystem<engine::RenderSystem>().SetTarget(target->renderer());
    shots = fs::temp_directory_path() / "skyrung-scene-shots";
    fs::create_directories(shots);
  }
  void TearDown() override { game->engine().GetSubsystem<engine::RenderSystem>().SetTarget(nullptr); }

  // Every label on show under the canvases: font, glyphs, layout and no bare keys; then the picture.
  void Check(const Language& l, const std::string& what, std::vector<std::string> canvases = {"Canvas"}) {
    SCOPED_TRACE(std::string(l.name) + " " + what);
    game->Step(2);  // the fitters have fitted, the frame is drawn
    const std::string font = UILabelLocalizer::GetFont(l.language);
    int checked = 0;
    for (const std::string& name : canvases) {
      engine::GameObject* canvas = Find(name);
      ASSERT_NE(canvas, nullptr) << name;
      checked += CheckLabels(*canvas, font);
    }
    EXPECT_GT(checked, 1);
    const fs::path file = shots / (what + "_" + l.name + ".png");
    EXPECT_TRUE(target->SavePng(file.string())) << file;
  }
  int CheckLabels(engine::GameObject& canvas, const std::string& font) {
    int checked = 0;
    for (const std::string& problem : layout_check::ProblemsUnder(canvas)) ADD_FAILURE() << problem;
    for (engine::Text* label : canvas.GetComponentsInChildren<engine::Text>()) {
      if (label->text.empty()) continue;
      const std::string where = label->gameObject().name() + " \"" + label->text + "\"";
      // Each language button names its language in that language's own font.
      const engine::Transform* parent = label->transform().parent();
      const engine::Transform* group = parent ? parent->parent() : nullptr;
      if (!group || group->gameObject().name() != "LanguageButtons") {
        EXPECT_EQ(label->font, font) << where;
      }
      EXPECT_FALSE(LooksLikeAKey(label->text)) << where;
      TTF_Font* f = engine::Fonts::Get(label->font, 28);
      EXPECT_NE(f, nullptr) << label->font;
      if (!f) continue;
      for (char32_t cp : CodePoints(label->text)) {
        if (cp < 0x20) continue;  // line breaks
        EXPECT_TRUE(TTF_GlyphIsProvided32(f, cp)) << where << " U+" << std::hex << static_cast<uint32_t>(cp);
      }
      ++checked;
    }
    return checked;
  }

  std::unique_ptr<engine::OffscreenTarget> target;
  fs::path shots;
};

TEST_F(LanguagesTest, TheCharacterScreenReadsInEveryLanguage) {
  // Most characters owned so the grid shows both kinds; the longest Russian texts among them.
  std::set<T> owned = AllCharacters();
  for (T locked : {T::Dracula, T::Eskimo, T::Viking, T::WhiteGirl}) owned.erase(locked);
  for (const Language& l : kLanguages) {
    engine::Preferences::SetInt("LANGUAGE", static_cast<int>(l.language));
    Open(kCharacterSelectSceneName);
    PrepareSave(CharacterSelectUI::UnlockPrice() + 1234, owned, {T::Ninja, T::Pelko}, T::Hitter);
    Open(kCharacterSelectSceneName);
    Check(l, "select");
    CharacterSelectSceneDirector::Current()->UI->OnSelect(T::Eskimo);
    Check(l, "select_locked");
    Click("Canvas/StartButton");
    Check(l, "select_unlock_message");
    // Every character's name, speech and skill, laid out as the screen lays them out.
    Click("Canvas/MessagePopup/YesOrNoGroup/NoButton");
    for (T type : AllCharacters()) {
      SCOPED_TRACE(std::string(l.name) + " " + Oakhollow::EnumName(type));
      CharacterSelectSceneDirector::Current()->UI->OnSelect(type);
      game->Step(2);
      for (const std::string& problem : layout_check::ProblemsUnder(*Find("Canvas"))) ADD_FAILURE() << problem;
    }
  }
}

TEST_F(LanguagesTest, TheDrawReadsInEveryLanguage) {
  for (const Language& l : kLanguages) {
    engine::Preferences::SetInt("LANGUAGE", static_cast<int>(l.language));
    // A duplicate, so the result and then the consolation coins and the offer of another draw.
    Open(kGachaSceneName);
    PrepareSave(GameData::BM::CoinForNewCharacter() * 2, AllCharacters(), {}, T::Hitter);
    Open(kGachaSceneName);
    game->StepSeconds(2.4f);
    Check(l, "gacha_count");
    game->StepSeconds(4.6f);
    Check(l, "gacha_result");
    Click("Canvas/StartButton");
    Check(l, "gacha_consolation");
    Click("Canvas/CoinPopup/ConfirmButton");
    Check(l, "gacha_try_again");
  }
}

TEST_F(LanguagesTest, ThePlaySceneReadsInEveryLanguage) {
  const std::vector<std::string> both = {"InGameUI_CANVAS", "InGameUI_POPUPS"};
  for (const Language& l : kLanguages) {
    engine::Preferences::SetInt("LANGUAGE", static_cast<int>(l.language));
    Open("Game");
    PrepareSave(40, {T::Ninja});
    {
      UserData user;
      user.Load();
      user.SetPlayedTutorial(true);
      ASSERT_TRUE(user.Save());
    }
    Open("Game");
    game->StepSeconds(1.5f);  // the ready screen with its start text
    Check(l, "ready", both);
    for (const char* key : {"START_100F_MODE", "START_INFINITE_MODE", "TUTORIAL_TOUCH", "TUTORIAL_HOLD_TOUCH",
                            "TUTORIAL_SIDE_MOVE", "TUTORIAL_DOWN_MOVE", "TUTORIAL_END"}) {
      SceneDirector::Notification().Send(Notifications::NotifyingMessageOnHUD,
                                         {true, SceneDirector::String().Get("UI", key)});
      Check(l, std::string("hud_") + key, both);
    }
    SceneDirector::Notification().Send(Notifications::NotifyingMessageOnHUD, {false});
    engine::Text* start = GameSceneDirector::Current()->GameUI->ReadyUI.StartToTouchLabel.get();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->lineCount(), 1) << l.name << ": the start text stands on one line, clear of the floors";
    InGameUI* ui = GameSceneDirector::Current()->GameUI.get();
    ui->OnSetting();
    Check(l, "settings", both);
    ui->OnLanguageButton();
    Check(l, "settings_languages", both);
    ui->OnCloseSetting();
    ui->OnStaffRollSetting();
    Check(l, "settings_staff", both);
    ui->OnCloseSetting();
    ui->OnCloseSetting();
    game.harness().Back();
    Check(l, "quit_question", both);
    Click("InGameUI_POPUPS/MessagePopup/YesOrNoGroup/NoButton");
    game->StepSeconds(0.5f);
    SceneDirector::Notification().Send(Notifications::GameOver);
    game->StepSeconds(3.f);
    Check(l, "game_over", both);
    ui->OnNewCharacter();
    Check(l, "game_over_short_of_coins", both);
  }
}

}  // namespace
