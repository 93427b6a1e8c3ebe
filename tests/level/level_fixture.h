#pragma once
// A bare scene for the level's objects: a director with its bus and nothing else (the play scene's own
// director would build a whole run), the real physics world and the fixed step, and helpers to place
// templates and read what was posted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world/game_layers.h"
#include "services/bus/noti_param.h"
#include "engine/audio/audio.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "play/directors/scene_director.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"

class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override { director = CreateDirectorObject<SceneDirector>("Director"); }

  engine::GameObject* Spawn(const std::string& path, engine::Vec3 at) {
    engine::GameObject* object = engine::Prefabs::Instantiate(path);
    EXPECT_NE(object, nullptr) << path;
    if (object) object->transform().SetPosition(at);
    return object;
  }

  // Something tagged "Player" with a dynamic body, where only the tag and the contact matter.
  engine::GameObject* StandIn(engine::Vec3 at, std::string tag = "Player") {
    engine::GameObject* object = engine::GameObject::Create("StandIn", nullptr, false);
    object->SetTag(std::move(tag));
    object->SetLayer(GameLayers::Player);
    object->transform().SetPosition(at);
    object->AddComponent<engine::BoxCollider2D>()->SetSize({0.5f, 0.7f});
    object->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
    object->SetActive(true);
    return object;
  }

  std::vector<NotiParams> Posted(int32_t code) const { return game.Posted(code); }

  int TimesPlayed(const std::string& clip) {
    int n = 0;
    for (const auto& p : game->engine().GetSubsystem<engine::Audio>().played()) n += p.clip == clip;
    return n;
  }

  GameHarness game;
  SceneDirector* director = nullptr;
};
