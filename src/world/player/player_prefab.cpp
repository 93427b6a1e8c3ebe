#include "world/player/player_prefab.h"

#include <string>

#include "world/game_layers.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/material.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "world/player/player.h"
#include "world/player/player_tuning.h"

namespace {

constexpr const char* kDefaultLook = "Prefabs/Characters/Pelko";
constexpr const char* kDissolveMaterial = "Materials/Dissolve";

// The figure is drawn from its feet, which stand IntervalFromFloor under the player's position. The
// offset sits on a holder above LookObjectRoot, so the shows can move the root about its own zero.
engine::GameObject* BuildPlayer(const std::string&) {
  engine::GameObject* root = engine::GameObject::Create("Player", nullptr, false);
  root->SetTag("Player");
  root->SetLayer(GameLayers::Player);

  auto* body = root->AddComponent<engine::Rigidbody2D>();
  body->SetGravityScale(PlayerTuning::GravityScale);
  body->SetMass(PlayerTuning::Mass);
  body->SetFreezeRotation(PlayerTuning::FreezeRotation);

  auto* box = root->AddComponent<engine::BoxCollider2D>();
  box->SetSize(PlayerTuning::ColliderSize);
  box->SetOffset(PlayerTuning::ColliderOffset);
  box->SetFriction(PlayerTuning::Friction);
  box->SetBounciness(PlayerTuning::Bounciness);

  engine::GameObject* feet = engine::GameObject::Create("Feet", &root->transform());
  feet->transform().SetLocalPosition({0, -PlayerTuning::IntervalFromFloor, 0});
  engine::GameObject* lookRoot = engine::GameObject::Create("LookObjectRoot", &feet->transform());
  engine::GameObject* look = engine::Prefabs::Instantiate(kDefaultLook, &lookRoot->transform());

  auto* player = root->AddComponent<Player>();
  player->JumpSpeed = PlayerTuning::JumpSpeed;
  player->MoveSpeed = PlayerTuning::MoveSpeed;
  player->RigidBody = body;
  player->BoxCollider = box;
  player->LookObjectRoot = lookRoot;
  if (engine::Animator* animator = look ? look->GetComponent<engine::Animator>() : nullptr)
    player->LinkedAnimator = animator->handle<engine::Animator>();
  // Its own copy: the dissolve amount is per body, not per game.
  if (auto dissolve = engine::Material::Load(kDissolveMaterial)) player->MaterialOnPoison = dissolve->Clone();

  root->SetActive(true);
  return root;
}

}  // namespace

void RegisterPlayerPrefab() { engine::Prefabs::Register(kPlayerPrefabPath, BuildPlayer); }
