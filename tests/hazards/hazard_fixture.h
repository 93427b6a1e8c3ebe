#pragma once
// A bare scene for the hazards: a director that turns touches into input events, the real physics world
// and the fixed step, the real floor and character templates, and what was posted on the bus.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/bus/noti_param.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "world/player/player.h"
#include "world/player/player_prefab.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"

inline constexpr const char* kFloorPath = "Prefabs/Floor/Castle/Floor";
inline constexpr const char* kMissilePath = "Prefabs/LevelObjects/Castle/SideAttacker";
inline constexpr const char* kShortVentPath = "Prefabs/LevelObjects/PoisonGasObject";
inline constexpr const char* kSignPath = "Prefabs/LevelObjects/SideAttackerSignal";
inline constexpr const char* kMonsterPath = "Prefabs/LevelObjects/ToxicMonObject";
// Floors as the play scene stands them: the ground floor at -4, one every 2 up.
inline constexpr float kGroundY = -4.f;
// Where a character stands on the ground floor.
inline constexpr float kStandY = kGroundY + 0.346f;

class HazardTest : public ::testing::Test {
 protected:
  explicit HazardTest(float frameSeconds = 1.f / 32.f) : game(Options(frameSeconds)) {}
  static engine::HarnessOptions Options(float frameSeconds) {
    engine::HarnessOptions options;
    options.frameSeconds = frameSeconds;
    return options;
  }

  void SetUp() override { director = CreateDirectorObject<InputTestDirector>("Director"); }

  engine::GameObject* Spawn(const std::string& path, engine::Vec3 at) {
    engine::GameObject* object = engine::Prefabs::Instantiate(path);
    EXPECT_NE(object, nullptr) << path;
    if (object) object->transform().SetPosition(at);
    return object;
  }
  template <class T>
  T* Spawn(const std::string& path, engine::Vec3 at) {
    engine::GameObject* object = Spawn(path, at);
    T* component = object ? object->GetComponent<T>() : nullptr;
    EXPECT_NE(component, nullptr) << path;
    return component;
  }

  engine::GameObject* Floor(float y = kGroundY) { return Spawn(kFloorPath, {0, y, 0}); }

  // The real character, started and standing idle where it was put.
  Player* Character(float x, float y = kStandY) {
    Player* player = Spawn<Player>(kPlayerPrefabPath, {x, y, 0});
    game->Step(2);
    return player;
  }

  // A plain object to stand for the caster of a skill at a height.
  engine::GameObject* Caster(float y) {
    engine::GameObject* caster = engine::GameObject::Create("Caster");
    caster->transform().SetPosition({0, y, 0});
    return caster;
  }

  void Post(int32_t code, const NotiParams& parameters = NotiParams::Empty()) {
    SceneDirector::Notification().Send(code, parameters);
  }

  std::vector<NotiParams> Posted(int32_t code) const { return game.Posted(code); }
  int Count(int32_t code) const { return game.Count(code); }

  // Steps frames until `done` holds; the scene time it took, or a negative value after `limit` seconds.
  float StepUntil(const std::function<bool()>& done, float limit) {
    float t = 0;
    while (t <= limit) {
      game->Step();
      t += game->frameSeconds();
      if (done()) return t;
    }
    return -1;
  }

  // A held touch: the character crouches and stays down.
  void Crouch() { game->Press({360, 640}); }

  int LogLines(const std::string& text) {
    int n = 0;
    for (const auto& line : game->log().lines()) n += line.message == text;
    return n;
  }

  GameHarness game;
  InputTestDirector* director = nullptr;
};
