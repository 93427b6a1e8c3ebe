#pragma once
// What the scene tests share: the game on the headless harness, a save prepared before a scene opens,
// and presses on the scenes' buttons by path.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui_testing.h"
#include "data/gamedata/character_type.h"
#include "data/save/user_data.h"
#include "support/game_harness.h"

class ScenesTest : public ::testing::Test {
 protected:
  GameHarness game;

  // Writes the save a scene will find: the coins, characters owned besides the default one, characters
  // that cleared the course, and the selection.
  void PrepareSave(int coins, const std::set<eCharacterType>& owned = {}, const std::set<eCharacterType>& cleared = {},
                   eCharacterType selected = eCharacterType::Pelko) {
    UserData user;
    user.Load();
    user.AddCoin(coins - user.Coin());
    for (eCharacterType type : owned) user.AddCharacter(type);
    for (eCharacterType type : cleared) user.Clear(type);
    user.SetSelectedCharacter(selected);
    ASSERT_TRUE(user.Save());
  }
  static std::set<eCharacterType> AllCharacters() {
    std::set<eCharacterType> all;
    for (int i = 0; i < kCharacterTypeCount; ++i) all.insert(static_cast<eCharacterType>(i));
    return all;
  }
  // The save as the next scene will read it.
  static std::unique_ptr<UserData> Saved() {
    auto user = std::make_unique<UserData>();
    user->Load();
    return user;
  }

  void Open(const std::string& scene) {
    game->LoadScene(scene);
    game->Step();
  }
  static std::string Scene() { return engine::SceneManager::ActiveSceneName(); }
  engine::GameObject* Find(const std::string& path) { return game->Find(path); }
  bool Shown(const std::string& path) {
    engine::GameObject* g = Find(path);
    return g && g->activeInHierarchy();
  }
  void Click(const std::string& path) { ASSERT_TRUE(engine::ClickButton(game.harness(), path)) << path; }
};
