#include "world/templates/level/item_templates.h"

#include <memory>
#include <string>

#include "world/game_layers.h"
#include "engine/anim/animator.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/prefab_registry.h"
#include "world/items/airballoon.h"
#include "world/items/coin_pocket.h"
#include "world/items/coin_trail.h"
#include "world/items/item.h"
#include "world/templates/level/template_parts.h"
#include "world/skills/cowboy_shot.h"

namespace {

using namespace level_templates;

engine::BoxCollider2D* AddTriggerBox(engine::GameObject* object, const BoxLayout& box) {
  return AddBox(object, box.size, box.offset, true);
}

// Item (ItemType = Coin) joins here.
engine::GameObject* BuildCoin(const std::string& path) {
  const std::string sheet = "Sprites/Items/Coin";
  engine::GameObject* root = NewRoot(path, GameLayers::Item);
  AddTriggerBox(root, kCoinBox);
  AddSprite(root, sheet + "#coin0", "Item");
  root->AddComponent<engine::Animator>()->SetController(LoopController("spin", sheet + "@spin"));
  root->AddComponent<Item>()->ItemType = eItemType::Coin;
  root->SetActive(true);
  return root;
}

// The hop's sheet calls OnJump and OnLand on its animator's handlers; CoinPocket joins the root and
// CoinPocketAniEvent the child "Pocket", which the pocket turns about y to run right.
engine::GameObject* BuildCoinPocket(const std::string& path) {
  const std::string sheet = "Sprites/Items/CoinPocket";
  engine::GameObject* root = NewRoot(path, GameLayers::Item);
  AddTriggerBox(root, kCoinPocketBox);
  engine::GameObject* pocket = NewChild(root, "Pocket", {0, -kCoinPocketStandHeight, 0});
  AddSprite(pocket, sheet + "#hop0", "Item");
  auto controller = SharedController("CoinPocket", [&] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState("hop", sheet + "@hop");
    return c;
  });
  pocket->AddComponent<engine::Animator>()->SetController(controller);
  pocket->AddComponent<CoinPocketAniEvent>();
  root->AddComponent<CoinPocket>();
  root->SetActive(true);
  return root;
}

// Flies over everything in the world on its way to the coin counter; CoinTrail joins here (or is added
// by its own Create when missing).
engine::GameObject* BuildCoinTrail(const std::string& path) {
  const std::string sheet = "Sprites/Items/CoinTrail";
  engine::GameObject* root = NewRoot(path, GameLayers::Effect);
  AddSprite(root, sheet + "#trail0", "Foreground");
  root->AddComponent<engine::Animator>()->SetController(LoopController("sparkle", sheet + "@sparkle"));
  root->AddComponent<CoinTrail>();
  root->SetActive(true);
  return root;
}

// Airballoon joins here (it takes the box at creation).
engine::GameObject* BuildAirBalloon(const std::string& path) {
  engine::GameObject* root = NewRoot(path, GameLayers::Item);
  AddTriggerBox(root, kAirBalloonBox);
  AddSprite(root, "Sprites/Items/AirBalloon#balloon", "Object");
  root->AddComponent<Airballoon>();
  root->SetActive(true);
  return root;
}

// The shot is moved by its own velocity and meets stones, which stand still on their floors, so it
// carries the moving body: dynamic without gravity, as a moving trigger must be.
// Projectile (the cowboy's shot) joins here.
engine::GameObject* BuildCowboyShot(const std::string& path) {
  const std::string sheet = "Sprites/Items/CowboyShot";
  engine::GameObject* root = NewRoot(path, engine::Layers::Default);
  AddTriggerBox(root, kCowboyShotBox);
  auto* body = root->AddComponent<engine::Rigidbody2D>();
  body->SetGravityScale(0);
  body->SetFreezeRotation(true);
  AddSprite(root, sheet + "#shot0", "Effect");
  root->AddComponent<engine::Animator>()->SetController(LoopController("fly", sheet + "@fly"));
  root->AddComponent<CowboyShot>();
  root->SetActive(true);
  return root;
}

}  // namespace

void RegisterItemTemplates() {
  engine::Prefabs::Register(kCoinPath, BuildCoin);
  engine::Prefabs::Register(kCoinPocketPath, BuildCoinPocket);
  engine::Prefabs::Register(kCoinTrailPath, BuildCoinTrail);
  engine::Prefabs::Register(kAirBalloonPath, BuildAirBalloon);
  engine::Prefabs::Register(kCowboyShotPath, BuildCowboyShot);
}
