/*
 * Loads the gallery and theme scenes in a headless harness and checks that they cover the sprite
 * and sound resources, log no problems, answer clicks, draw pixels and give way to the play scene
 * on the back key. Each test builds its own Harness, then registers the game and the tooling,
 * before it asks for pages or scenes by name. After that it loads a scene and steps frames, so
 * that the effects of a load, click or key have run before they are read.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "engine/audio/audio.h"
#include "engine/backend/headless/harness.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_testing.h"
#include "tooling/gallery/gallery_catalog.h"

using namespace engine;

namespace {

// A match must begin at position 0. A prefix nobody registered gives an empty list, and a loop
// over that checks nothing.
std::vector<std::string> ScenesStartingWith(const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& name : SceneManager::RegisteredNames())
    if (name.rfind(prefix, 0) == 0) out.push_back(name);
  return out;
}

}  // namespace

TEST(Gallery, ListsEverySheetAndSoundOnItsPages) {
  Harness h;
  RegisterGame();
  RegisterTooling();
  auto pages = BuildGalleryPages(20);
  std::set<std::string> sheets, sounds;
  for (auto& p : pages) {
    EXPECT_LE(p.entries.size(), p.group == "Sounds" ? 32u : 20u) << p.title;
    for (auto& e : p.entries) {
      if (e.kind == GalleryEntry::Kind::Sound) {
        sounds.insert(e.reference);
      } else {
        // References may carry a suffix after '#' or '@', so "a.png#3" counts as "a.png"; with
        // neither character, find_first_of gives npos and the whole string stays.
        sheets.insert(e.reference.substr(0, e.reference.find_first_of("#@")));
      }
    }
  }
  for (auto& path : ListResources("Sprites", {".png"})) EXPECT_TRUE(sheets.count(path)) << path << " is not shown";
  for (auto& path : ListResources("Sounds", {".wav", ".ogg"})) EXPECT_TRUE(sounds.count(path)) << path;
  // With no entries and no listed files the two loops above would pass without comparing anything.
  EXPECT_FALSE(sheets.empty());
  EXPECT_FALSE(sounds.empty());
}

TEST(Gallery, EveryPageBuildsWithoutMissingContent) {
  Harness h;
  RegisterGame();
  RegisterTooling();
  auto scenes = ScenesStartingWith("Gallery");
  auto themes = ScenesStartingWith("Theme/");
  scenes.insert(scenes.end(), themes.begin(), themes.end());
  ASSERT_EQ(themes.size(), 8u);
  for (auto& name : scenes) {
    // Cleared before the load, so the counts below belong to this scene alone, its loading
    // included.
    h.log().Clear();
    h.LoadScene(name);
    h.Step(3);
    EXPECT_EQ(h.log().Count(LogLevel::Warning) + h.log().Count(LogLevel::Error), 0) << name << ": "
        << (h.log().lines().empty() ? "" : h.log().lines().front().message);
    // A still stays a still: the hazards placed in it never act (a vent blowing there, with no director
    // to post to, used to stop the program once its first period was up).
    EXPECT_NO_THROW(h.StepSeconds(10.f)) << name;
    EXPECT_EQ(h.log().Count(LogLevel::Error), 0) << name;
  }
}

TEST(Gallery, SoundButtonsPlayTheirSoundAndArrowsTurnPages) {
  Harness h;
  RegisterGame();
  RegisterTooling();
  h.LoadScene("Gallery/Sounds");
  h.Step();
  auto* title = h.Find("Canvas/TitleBar/Title")->GetComponent<Text>();
  std::string first = title->text;
  EXPECT_NE(first.find("Sounds"), std::string::npos);

  auto& audio = h.engine().GetSubsystem<Audio>();
  // Forgets whatever played during loading, so back() below can only come from the click.
  audio.ClearPlayed();
  ASSERT_TRUE(ClickButton(h, "Canvas/Grid/Jump_Boing"));
  h.Step();
  ASSERT_FALSE(audio.played().empty());
  EXPECT_EQ(audio.played().back().clip, "Sounds/SFX/Character/Jump_Boing");

  ASSERT_TRUE(ClickButton(h, "Canvas/TitleBar/Next"));
  h.Step(2);
  EXPECT_NE(title->text, first);
}

TEST(Gallery, ThemeStillsDrawTheirTowerOffscreen) {
  HarnessOptions options;
  options.screenWidth = 180;
  options.screenHeight = 320;
  Harness h(options);
  RegisterGame();
  RegisterTooling();
  auto target = OffscreenTarget::Create(180, 320);
  ASSERT_NE(target, nullptr);
  auto& render = h.engine().GetSubsystem<RenderSystem>();
  render.SetTarget(target->renderer());
  for (auto& name : ScenesStartingWith("Theme/")) {
    h.LoadScene(name);
    h.Step(2);
    std::set<uint32_t> colours;
    // Every fourth pixel each way gives 80 x 45 = 3600 samples; a flat background would yield far
    // fewer than 20 colours.
    for (int y = 0; y < 320; y += 4)
      for (int x = 0; x < 180; x += 4) colours.insert(target->Pixel(x, y));
    EXPECT_GT(colours.size(), 20u) << name << " looks empty";
  }
  // The target is destroyed before the harness, being declared later, so the render system must
  // let go of its renderer first.
  render.SetTarget(nullptr);
}

TEST(Gallery, TheBackKeyLeavesTheGalleryAndTheThemeStillsForThePlayScene) {
  Harness h;
  RegisterGame();
  RegisterTooling();
  for (const char* scene : {"Gallery/Sounds", "Theme/Castle"}) {
    SCOPED_TRACE(scene);
    h.LoadScene(scene);
    h.Step();
    h.Back();
    h.Step();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Game");
  }
}
