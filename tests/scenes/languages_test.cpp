// Both screens drawn in each of the four languages: every label shown carries the language's font,
// every character of it exists in that font (no empty boxes), its text fits its box, and no text is a
// string key that found no entry. The pictures are written out to be looked at.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/language.h"
#include "core/ui_label_localizer.h"
#include "engine/io/text_encoding.h"
#include "engine/io/preferences.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/render_system.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gamedata/game_data.h"
#include "scenes/gacha/gacha_scene.h"
#include "scenes/select/character_select_scene.h"
#include "scenes/select/character_select_ui.h"
#include "scenes_fixture.h"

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

  // Every label on show: font, glyphs, fit and no bare keys; then the picture.
  void Check(const Language& l, const std::string& what) {
    SCOPED_TRACE(std::string(l.name) + " " + what);
    game->Step(2);  // the fitters have fitted, the frame is drawn
    const std::string font = UILabelLocalizer::GetFont(l.language);
    engine::GameObject* canvas = Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    int checked = 0;
    for (engine::Text* label : canvas->GetComponentsInChildren<engine::Text>()) {
      if (label->text.empty()) continue;
      const std::string where = label->gameObject().name() + " \"" + label->text + "\"";
      EXPECT_EQ(label->font, font) << where;
      EXPECT_FALSE(LooksLikeAKey(label->text)) << where;
      TTF_Font* f = engine::Fonts::Get(label->font, 28);
      ASSERT_NE(f, nullptr) << label->font;
      for (char32_t cp : CodePoints(label->text)) {
        if (cp < 0x20) continue;  // line breaks
        EXPECT_TRUE(TTF_GlyphIsProvided32(f, cp)) << where << " U+" << std::hex << static_cast<uint32_t>(cp);
      }
      const engine::Vec2 size = label->preferredSize();
      const engine::Rect box = label->GetComponent<engine::RectTransform>()->rect();
      EXPECT_LE(size.x, box.width + 1) << where;
      EXPECT_LE(size.y, box.height + 1) << where;
      ++checked;
    }
    EXPECT_GT(checked, 1);
    const fs::path file = shots / (what + "_" + l.name + ".png");
    EXPECT_TRUE(target->SavePng(file.string())) << file;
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

}  // namespace
