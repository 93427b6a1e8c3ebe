#include "tooling/dev/dev_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "world/camera/spring_camera.h"
#include "services/input/input_broadcaster.h"
#include "data/tables/enum_registry.h"
#include "data/tables/game_info_record.h"
#include "engine/app/application.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "engine/scene/scene_manager.h"
#include "data/gamedata/character_type.h"
#include "data/gamedata/game_data.h"
#include "data/gamedata/map_theme.h"
#include "world/hazards/poison_gas.h"
#include "world/hazards/poison_river.h"
#include "world/hazards/side_attacker_spot.h"
#include "world/hazards/toxic_mon.h"
#include "world/floors/moving_floor.h"
#include "world/hazards/stone.h"
#include "world/player/player_prefab.h"
#include "world/templates/level/hazard_templates.h"
#include "world/templates/level/item_templates.h"
#include "tooling/dev/dev_level_pool.h"
#include "tooling/dev/test_scene_director.h"

using engine::GameObject;
using engine::Vec3;
using eObject = DevFloor::eObject;

namespace {

// Heights above a floor's walking line, as the level generator places things.
constexpr float kStoneHeight = 0.8f;
constexpr float kGasHeight = 0.8f;
constexpr float kCoinHeight = 0.75f;
constexpr float kCoinSpacing = 0.6f;
constexpr float kWallX = 3.7f;

struct Theme {
  std::string name = "Underground";
  engine::Color clear = engine::Color::FromRgba8(30, 30, 40);
};

// The default character's map theme and its clear colour.
Theme ThemeOfDefaultCharacter() {
  Theme theme;
  Oakhollow::GameInfoRecord* character = GameData::CharacterInfo(eCharacterType::Pelko);
  if (!character) {
    engine::Log::Warning("[DevScene]no character record - Pelko");
    return theme;
  }
  const eMapTheme map = character->GetEnumData<eMapTheme>("Map");
  theme.name = Oakhollow::EnumName(map);
  if (Oakhollow::GameInfoRecord* record = GameData::MapThemeInfo(map))
    theme.clear = record->GetFieldData<engine::Color>("BG Color");
  return theme;
}

const char* BackgroundOf(const std::string& theme) {
  const bool stone = theme == "Castle" || theme == "Desert" || theme == "Snow";
  return stone ? "Prefabs/Backgrounds/Background_stone" : "Prefabs/Backgrounds/Background_default";
}

GameObject* Spawn(const std::string& path, Vec3 at) {
  GameObject* g = engine::Prefabs::Instantiate(path);
  if (g) g->transform().SetPosition(at);
  return g;
}

float FloorY(size_t index) { return DevTowerGeometry::Floor1Y + DevTowerGeometry::FloorInterval * static_cast<float>(index); }

std::string SideAttackerPath(const Theme& theme) { return "Prefabs/LevelObjects/" + theme.name + "/SideAttacker"; }

// The floor itself: a plain one, or a small one that slides when it carries the moving floor.
void PlaceFloor(DevLevelPool& level, const Theme& theme, const DevFloor& floor, float y) {
  const std::string folder = "Prefabs/Floor/" + theme.name + "/";
  if (floor.object != eObject::MovingFloor) {
    GameObject* plain = level.Take(folder + "Floor", {0, y, 0});
    if (plain && floor.object == eObject::SideAttacker) {
      auto* spot = plain->AddComponent<SideAttackerSpot>();
      spot->Pool = level.PoolHandle();
      spot->Velocity = 2.f;
      spot->PopDelay = 3.f;
      spot->SignalPrefab = spot->SignalPrefabPath = level_templates::kSignalPath;
      spot->SideAttackerPrefab = spot->SideAttackerPrefabPath = SideAttackerPath(theme);
    }
    return;
  }
  GameObject* small = level.Take(folder + "SmallFloor", {floor.objectX, y, 0});
  if (!small) return;
  small->SetTag("MovingFloor");
  auto* moving = small->AddComponent<MovingFloor>();
  moving->Direction = MovingFloor::eDirection::Zigzag;
  moving->Velocity = 1.f;
  moving->ScaleX = 0.8f;
}

void PlaceObject(DevLevelPool& level, const Theme& theme, const DevFloor& floor, float y) {
  switch (floor.object) {
    case eObject::None:
    case eObject::SideAttacker:
    case eObject::MovingFloor: break;
    case eObject::Stone:
      if (GameObject* g = level.Take("Prefabs/LevelObjects/" + theme.name + "/Stone", {floor.objectX, y + kStoneHeight, 0}))
        if (auto* stone = g->GetComponent<Stone>()) stone->Life = 3;
      break;
    case eObject::PoisonGas: {
      const bool right = floor.objectX > 0;
      if (GameObject* g = level.Take(level_templates::kGasVents[0].path, {right ? kWallX : -kWallX, y + kGasHeight, 0}))
        if (auto* gas = g->GetComponent<PoisonGas>()) {
          // Scaling turns a vent to its default wall outside a run, so the side is chosen after it.
          gas->SetScale(1.f);
          gas->FlipToRight(right);
          gas->ActivatePeriodSeconds = 2.f;
        }
      break;
    }
    case eObject::ToxicMon:
      if (GameObject* g = level.Take(level_templates::kToxicMonPath, {floor.objectX, y + level_templates::kToxicMon.standHeight, 0}))
        if (auto* mon = g->GetComponent<ToxicMon>()) {
          // Slower than in a run, so the monster stays a while on each floor to be tried against.
          mon->DelaySecondsToNextDown = 6.f;
          mon->SecondsToDownFloor = 0.8f;
        }
      break;
    case eObject::CoinPocket:
      // The pocket picks its own side when enabled; only its height is ours.
      if (GameObject* g = level.Pool().Get(level_templates::kCoinPocketPath)) {
        Vec3 at = g->transform().position();
        at.y = y + level_templates::kCoinPocketStandHeight;
        g->transform().SetPosition(at);
      }
      break;
  }
}

void PlaceCoins(DevLevelPool& level, const DevFloor& floor, float y) {
  const float outwards = floor.coinX < 0 ? -1.f : 1.f;
  for (int i = 0; i < floor.coins; ++i)
    level.Take(level_templates::kCoinPath, {floor.coinX + outwards * kCoinSpacing * static_cast<float>(i), y + kCoinHeight, 0});
}

}  // namespace

std::vector<DevFloor> DevSceneFloors() {
  // Everything stays clear of x = 0 or above the sixth floor, so straight taps from the start climb
  // untouched; a hop to either side, or a climb past 6F, meets the objects one at a time.
  return {
      {eObject::None, 0, 2, 1.4f},            // 1F: a hop right sweeps two coins
      {eObject::Stone, -2.2f, 0, 0},          // 2F
      {eObject::PoisonGas, -1, 0, 0},         // 3F: the vent on the left wall, blowing right
      {eObject::None, 0, 3, -1.4f},           // 4F
      {eObject::ToxicMon, 2.6f, 0, 0},        // 5F: drops down the right side floor by floor
      {eObject::None, 0, 0, 0},               // 6F
      {eObject::SideAttacker, 0, 0, 0},       // 7F: missiles across the whole floor
      {eObject::MovingFloor, 0, 0, 0},        // 8F
      {eObject::CoinPocket, 0, 2, -2.0f},     // 9F
      {eObject::None, 0, 0, 0},               // 10F
  };
}

std::vector<DevFloor> BusyTowerFloors(int floors, int hazards) {
  constexpr eObject kCycle[] = {eObject::Stone, eObject::PoisonGas, eObject::SideAttacker, eObject::ToxicMon,
                                eObject::MovingFloor};
  constexpr float kSides[] = {-2.2f, 2.2f, -2.6f, 2.6f};
  std::vector<DevFloor> tower(static_cast<size_t>(std::max(floors, 1)));
  const int above = static_cast<int>(tower.size()) - 1;
  hazards = std::min(hazards, above);
  for (int h = 0; h < hazards; ++h) {
    // Spread evenly over the floors above the ground floor, which stays clear for the character.
    DevFloor& floor = tower[static_cast<size_t>(1 + h * above / std::max(hazards, 1))];
    floor.object = kCycle[h % 5];
    floor.objectX = kSides[h % 4];
  }
  for (size_t i = 2; i < tower.size(); i += 3) {
    tower[i].coins = 2;
    tower[i].coinX = tower[i].objectX > 0 ? -1.4f : 1.4f;
  }
  return tower;
}

void BuildDevTower(const std::vector<DevFloor>& floors, eCharacterType character) {
  // The director first: everything made after it registers on its bus.
  GameObject* directorObject = GameObject::Create("TestSceneDirector", nullptr, false);
  directorObject->AddComponent<InputBroadcaster>();
  auto* director = directorObject->AddComponent<TestSceneDirector>();
  director->CharacterType = character;
  director->Floor1Y = DevTowerGeometry::Floor1Y;
  directorObject->SetActive(true);
  GameObject* levelObject = GameObject::Create("DevLevelPool");
  DevLevelPool& level = *levelObject->AddComponent<DevLevelPool>();

  const Theme theme = ThemeOfDefaultCharacter();
  GameObject* cameraObject = GameObject::Create("Main Camera", nullptr, false);
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->backgroundColor = theme.clear;
  // Where the spring would hold the character standing at the start, so the first frame does not swoop.
  const float halfHeight = 3.6f * static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width());
  auto* spring = cameraObject->AddComponent<SpringCamera>();
  cameraObject->transform().SetPosition(
      {0, DevTowerGeometry::PlayerStartY + halfHeight * (1 - 2 * spring->DefalutCameraY), -10});
  cameraObject->SetActive(true);
  director->LinkedMainCamera = camera->handle<engine::Camera>();

  const float top = FloorY(floors.empty() ? 0 : floors.size() - 1);
  Spawn(BackgroundOf(theme.name), {0, (DevTowerGeometry::Floor1Y + top) * 0.5f, 0});

  int spots = 0;
  for (size_t i = 0; i < floors.size(); ++i) {
    const float y = FloorY(i);
    PlaceFloor(level, theme, floors[i], y);
    PlaceObject(level, theme, floors[i], y);
    PlaceCoins(level, floors[i], y);
    spots += floors[i].object == eObject::SideAttacker;
  }
  // Enough missiles and signs for every spot to have one in flight, so play never makes new ones.
  if (spots > 0) {
    level.Pool().CreateObject(SideAttackerPath(theme), 2 * spots);
    level.Pool().CreateObject(level_templates::kSignalPath, 2 * spots);
  }

  // Far below and still: there are no game states here to start it, and a rising river would end the
  // session. It only catches a character that drops through the ground floor.
  if (GameObject* river = engine::Prefabs::Instantiate(PoisonRiver::PrefabPath))
    if (auto* behaviour = river->GetComponent<PoisonRiver>()) behaviour->MoveUpOnStart = false;

  Spawn(kPlayerPrefabPath, {0, DevTowerGeometry::PlayerStartY, 0});
}

void RegisterDevScene() {
  engine::SceneManager::Register(kDevSceneName, [] { BuildDevTower(DevSceneFloors()); });
  for (int i = 0; i < kCharacterTypeCount; ++i) {
    const auto type = static_cast<eCharacterType>(i);
    engine::SceneManager::Register(std::string(kDevSceneName) + "/" + Oakhollow::EnumName(type),
                                   [type] { BuildDevTower(DevSceneFloors(), type); });
  }
}
