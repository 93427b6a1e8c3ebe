#pragma once
// A bare play scene for the character: a play-scene director that forwards touches the way a run does,
// floors from the real templates in the real physics world, and the character from "Prefabs/Player".
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "services/bus/noti_param.h"
#include "services/bus/notifications.h"
#include "data/tables/game_info_record.h"
#include "engine/audio/audio.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "foundation/fsm/state_codes.h"
#include "world/player/player.h"
#include "world/player/player_prefab.h"
#include "play/directors/game_scene_director.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"

using PlayerCodes = StateCodes::Player;

// The play scene's director without its run: no character, level or progress of its own, and every
// touch forwarded whatever the game state.
class PlayerTestDirector : public GameSceneDirector {
 public:
  void Awake() override {
    SceneDirector::Awake();
    SetType(eDirectorType::Game);
  }
  void Start() override { SceneDirector::Start(); }
  void SetGameState(eGameState state) { _gameState = state; }
  void OnInput(eInputType inputType) override { BroadcastInputNotification(inputType); }
};

class PlayerTest : public ::testing::Test {
 protected:
  static constexpr float kStand = 0.346f;
  // The floors of the tower: 1F at -4, 2.0 apart.
  static float FloorY(int floor) { return -4.f + 2.f * static_cast<float>(floor - 1); }
  static float StandY(int floor) { return FloorY(floor) + kStand; }

  void SetUp() override {
    director = CreateDirectorObject<PlayerTestDirector>("Director");
    director->SetGameState(GameSceneDirector::eGameState::PlayingGame);
  }

  engine::GameObject* Floor(int floor, const std::string& key = "Floor", float x = 0) {
    engine::GameObject* object = engine::Prefabs::Instantiate("Prefabs/Floor/Castle/" + key);
    EXPECT_NE(object, nullptr) << key;
    if (object) object->transform().SetPosition({x, FloorY(floor), 0});
    return object;
  }

  // A character standing on `floor`; its first frame has run when this returns.
  Player* SpawnPlayer(int floor, float x = 0, Oakhollow::GameInfoRecord* record = nullptr) {
    engine::GameObject* object = engine::Prefabs::Instantiate(kPlayerPrefabPath);
    EXPECT_NE(object, nullptr);
    if (!object) return nullptr;
    object->transform().SetPosition({x, StandY(floor), 0});
    Player* player = object->GetComponent<Player>();
    player->CharacterInfo = record;
    game->Step();
    return player;
  }

  void Post(int32_t code, const NotiParams& parameters = NotiParams::Empty()) {
    SceneDirector::Notification().Send(code, parameters);
  }

  // Steps physics-frames until `done` holds or `seconds` of scene time have passed; returns the time.
  float StepUntil(const std::function<bool()>& done, float seconds = 3.f) {
    float elapsed = 0;
    while (elapsed < seconds && !done()) {
      game->Step();
      elapsed += game->frameSeconds();
    }
    return elapsed;
  }

  std::vector<NotiParams> Posted(int32_t code) const { return game.Posted(code); }
  int Count(int32_t code) const { return game.Count(code); }

  int TimesPlayed(const std::string& clip) {
    int n = 0;
    for (const auto& p : game->engine().GetSubsystem<engine::Audio>().played()) n += p.clip == clip;
    return n;
  }

  // Screen points for the harness's gestures (720 x 1280 pixels).
  static constexpr engine::Vec2 kCenter{360, 640};
  void Tap() { game->Tap(kCenter); }
  void SwipeLeft() { game->Swipe(kCenter, {kCenter.x - 200, kCenter.y}); }
  void SwipeRight() { game->Swipe(kCenter, {kCenter.x + 200, kCenter.y}); }
  void SwipeDown() { game->Swipe(kCenter, {kCenter.x, kCenter.y - 200}); }

  GameHarness game;
  PlayerTestDirector* director = nullptr;
};

// A "Character" record for one skill, with the sound fields a real record has.
inline std::unique_ptr<Oakhollow::GameInfoRecord> SkillRecord(const std::string& condition, float checkValue,
                                                              const std::string& effect, const std::string& show,
                                                              float value1 = 0, float value2 = 0) {
  auto record = std::make_unique<Oakhollow::GameInfoRecord>(99, "TestCharacter", nullptr);
  record->AddField("CharacterName", std::string("NAME_TEST"));
  record->AddField("BGM", std::string("Sounds/BGM/Underground"));
  record->AddField("MoveSound", std::string("Sounds/SFX/Character/Move_Tap"));
  record->AddField("JumpSound", std::string("Sounds/SFX/Character/Jump_Light"));
  record->AddField("DeadSound", std::string("Sounds/SFX/Character/character01_killed"));
  record->AddField("SkillCheck", condition);
  record->AddField("SkillCheckValue", checkValue);
  record->AddField("SkillEffect", effect);
  record->AddField("SkillShow", show);
  record->AddField("SkillValue1", value1);
  record->AddField("SkillValue2", value2);
  return record;
}
