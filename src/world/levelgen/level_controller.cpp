#include "world/levelgen/level_controller.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/jobs/delegation_worker.h"
#include "engine/app/random.h"
#include "engine/io/log.h"
#include "engine/render/camera.h"
#include "engine/scene/prefab_registry.h"
#include "data/gamedata/game_data.h"
#include "world/hazards/poison_gas.h"
#include "world/hazards/side_attacker_spot.h"
#include "world/hazards/toxic_mon.h"
#include "world/items/coin_trail.h"
#include "world/floors/moving_floor.h"
#include "world/hazards/stone.h"
#include "world/levelgen/floor_decorator.h"
#include "world/player/player.h"
#include "world/skills/cowboy_shot.h"
#include "world/items/acquired_coin_popup.h"

namespace {

// A stone's blows: the nearest whole number, halves to the even one; nothing sensible means three.
int StoneLife(float propertyValue) {
  int life = static_cast<int>(std::nearbyint(propertyValue));
  return life <= 0 ? 3 : life;
}

}  // namespace

LevelController::LevelController(Player* player, engine::GameObject* rootObject, LevelData levelData, eGameMode mode)
    : _gameMode(mode),
      _levelData(std::move(levelData)),
      _objectPool(std::make_shared<Oakhollow::ObjectPool>("ObjectPool")) {
  // The floor dice keep their own generator, seeded from the game's shared one, so a seeded run (tests,
  // scripted play) builds the same tower every time.
  std::array<uint32_t, WellRandomizer::R> words{};
  for (uint32_t& w : words) w = engine::Random::Source().NextU32();
  Dice<LevelObjectInfo>::Randomizer().Seed(words);
  if (player) _player = player->handle<Player>();
  if (rootObject) _levelRootObject = rootObject->handle();
  // A difficulty step in play refills the dice: they keep the room of the largest group.
  size_t largestGroup = 0;
  for (const LevelObjectGroup& group : _levelData.LevelGroupList)
    largestGroup = std::max(largestGroup, group.LevelObjectList.size());
  _levelObjectDice.Reserve(largestGroup);
}

void LevelController::SetPlayer(Player* newPlayer) { _player = newPlayer ? newPlayer->handle<Player>() : engine::Handle<Player>(); }

void LevelController::SetMapTheme(eMapTheme theme, engine::Camera* camera) {
  Oakhollow::GameInfoRecord* record = GameData::MapThemeInfo(theme);
  if (!record) {
    engine::Log::Error("[LevelController]Unregistered Map Theme - " + Oakhollow::EnumName(theme));
    return;
  }
  SetMapTheme(record->ID(), camera);
}

void LevelController::SetMapTheme(int mapID, engine::Camera* camera) {
  Oakhollow::GameInfoTable* table = GameData::Table("Map");
  Oakhollow::GameInfoRecord* record = table ? table->GetRecord(mapID) : nullptr;
  if (!record) {
    engine::Log::Error("[LevelController]not found map data - " + std::to_string(mapID));
    return;
  }
  _floorPath = record->GetResourcePath("Floor");
  _smallFloorPath = record->GetResourcePath("SmallFloor");
  _doubleSmallFloorPath = record->GetResourcePath("DoubleSmallFloor");
  _stonePath = record->GetResourcePath("Stone");
  _sideAttackerPath = record->GetResourcePath("SideAttacker");

  // Warm-up sizes, not limits: the pool makes more when it runs dry (but for the one coin pocket: a pocket
  // is placed only while the pool has it spare, so one made ahead means at most one in play). They cover the most a climb keeps
  // alive at once (everything from the river, never far below, to the ten floors built ahead), so play
  // itself makes none. Each plain floor's spot keeps a sign of its own, and so does the lesson's spot.
  const struct {
    const std::string path;
    int count;
  } warmUp[] = {{_floorPath, 26}, {_smallFloorPath, 16}, {_doubleSmallFloorPath, 12}, {_stonePath, 10},
                {_sideAttackerPath, 30}, {PoisonGasPath, 6}, {LongPoisonGasPath, 8}, {SideAttackerSignalPath, 27},
                {ToxicMonPath, 8}, {CoinPath, 8}, {CoinTrailPath, 24}, {CoinPocketPath, 1},
                {AcquiredCoinPopupPath, 5}};
  for (const auto& w : warmUp) {
    try {
      _objectPool->CreateObject(w.path, w.count);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("[LevelController]") + e.what());
    }
  }
  // Floors are dressed here rather than when play first takes them out, small floors are made ready to
  // ride and plain ones to shoot.
  for (const std::string* path : {&_floorPath, &_smallFloorPath, &_doubleSmallFloorPath}) {
    engine::Transform& spares = _objectPool->GetObjectRoot(*path)->transform();
    for (int i = 0; i < spares.childCount(); ++i) {
      engine::GameObject& spare = spares.GetChild(i)->gameObject();
      if (auto* decorator = spare.GetComponent<FloorDecorator>()) decorator->Decorate();
      if (path == &_smallFloorPath && !spare.GetComponent<MovingFloor>()) spare.AddComponent<MovingFloor>()->Prepare();
      if (path == &_floorPath && !spare.GetComponent<SideAttackerSpot>()) {
        auto* spot = spare.AddComponent<SideAttackerSpot>();
        spot->SetEnabled(false);
        // What every use sets alike, set once: a use then copies its paths into room they already have.
        spot->Pool = PoolHandle();
        spot->SignalPrefabPath = SideAttackerSignalPath;
        spot->SideAttackerPrefabPath = _sideAttackerPath;
        spot->PrepareSignal();
      }
    }
  }
  Player* player = _player.get();
  if (player && player->CharacterType == eCharacterType::Cowboy) _objectPool->CreateObject(CowboyShotPath, 3);
  // Everything the pool made may be out in the level at once.
  if (engine::GameObject* root = _levelRootObject.get())
    root->transform().ReserveChildren(root->transform().childCount() + _objectPool->MadeCount());
  if (camera) camera->backgroundColor = record->GetFieldData<engine::Color>("BG Color");
}

void LevelController::CreateLevel(float positionYOfFloor1F, float floorInterval, int difficultyIndex) {
  SetDifficulty(difficultyIndex);
  _heightOfNextFloor = positionYOfFloor1F;
  _intervalHeightBetweenFloors = floorInterval;
  // The ground floor stays out of the level root: nothing moves or recycles it.
  if (engine::GameObject* ground = TakePlainFloor()) ground->transform().SetPosition({0, positionYOfFloor1F, 0});
  int n = 10;
  if (IncludeTutorial) {
    CreateTutorialFloors();
    n = 7;
  }
  _heightOfNextFloor += _intervalHeightBetweenFloors;
  for (int i = 0; i < n - 1; ++i) CreateNextFloor();
  if (_gameMode == eGameMode::To100F) PrepareAirBalloon();
}

// Made under a hidden holder, so it wakes (and starts its bobbing clock) only when the holder is shown.
void LevelController::PrepareAirBalloon() {
  if (_airBalloon.get()) return;
  engine::GameObject* holder = engine::GameObject::Create("AirBalloonHolder", nullptr, false);
  if (engine::GameObject* balloon = engine::Prefabs::Instantiate(AirBalloonPath, &holder->transform())) {
    // The basket's room for the character.
    balloon->transform().ReserveChildren(balloon->transform().childCount() + 1);
    _airBalloon = balloon->handle();
  }
}

void LevelController::CreateTutorialFloors() {
  for (int i = 0; i < 2; ++i) {
    _numberOnThisFloor = _numberOnThisFloor + 1;
    _heightOfNextFloor += _intervalHeightBetweenFloors;
    Place(TakePlainFloor(), {0, _heightOfNextFloor, 0});
  }
  // The two coins the side-move lesson asks for.
  for (float x : {-1.5f, 1.5f}) Place(_objectPool->Get(CoinPath), {x, _heightOfNextFloor + 1.0f, 0});
}

void LevelController::SetDifficulty(int difficultyIndex) {
  if (difficultyIndex < 0 || difficultyIndex >= static_cast<int>(_levelData.LevelGroupList.size())) return;
  const LevelObjectGroup* group = _levelData.GetLevelObjectGroup(difficultyIndex);
  if (!group) {
    engine::Log::Error("[LevelController]not found level object group by difficulty index - " + std::to_string(difficultyIndex));
    return;
  }
  _levelObjectDice.Reset();
  for (const LevelObjectInfo& info : group->LevelObjectList) _levelObjectDice.AddEvent(info, info.ShowRatio);
  _difficultyIndex = difficultyIndex;
  _floorToNextDifficulty = group->UserAverageLevel;
}

void LevelController::CreateNextFloor() {
  if (_gameMode == eGameMode::To100F && _numberOnThisFloor >= GameData::Level::FloorsToClear) return;
  _numberOnThisFloor = _numberOnThisFloor + 1;
  const int n = _numberOnThisFloor.Value();
  if (_floorToNextDifficulty < n) SetDifficulty(_difficultyIndex + 1);
  _newLevelObjectPosition = {};
  if (_gameMode == eGameMode::To100F && n == GameData::Level::FloorsToClear) {
    Create100FClearFloor();
    return;
  }

  if (_levelObjectDice.GetEventCount() == 0) {
    // Authored data guarantees a group; without one the climb still goes on, on plain floors.
    engine::Log::Error("[LevelController]no level object group to draw floor " + std::to_string(n) + " from");
  }
  LevelObjectInfo info;
  info.Type = eLevelObjectType::Floor;
  if (_levelObjectDice.GetEventCount() > 0) {
    info = _levelObjectDice.ThrowDice();
    // A group of nothing but one-way floors would spin here for ever; the data rules forbid it, and a
    // bounded number of draws keeps a bad file from freezing the game.
    for (int tries = 0; _notAllowedOnewayBlock && info.Type == eLevelObjectType::MovingFloor_Oneway && tries < 64; ++tries)
      info = _levelObjectDice.ThrowDice();
    if (_notAllowedOnewayBlock && info.Type == eLevelObjectType::MovingFloor_Oneway) info.Type = eLevelObjectType::Floor;
    _notAllowedOnewayBlock = false;
  }

  const float h = _heightOfNextFloor;
  bool plainFloor = false;
  engine::GameObject* floor = TakeFloor(info, plainFloor);
  if (info.Type == eLevelObjectType::MovingFloor_Oneway) _notAllowedOnewayBlock = true;
  Place(floor, {0, h, 0});

  const int floorsToOneCoin = GameData::BM::FloorsToOneCoin();
  if (floorsToOneCoin > 0 && n % floorsToOneCoin == 0)
    Place(_objectPool->Get(CoinPath), {engine::Random::Range(-2.8f, 2.8f), h + 0.75f, 0});

  if (plainFloor && n > 10 && _objectPool->HasObject(CoinPocketPath) &&
      engine::Random::Range(0.f, 1.f) < GameData::BM::RatioToShowCoinPocket()) {
    if (engine::GameObject* pocket = _objectPool->Get(CoinPocketPath)) {
      engine::Vec3 p = pocket->transform().position();
      Place(pocket, {p.x, h + 0.4f, p.z});
    }
  }
  PlaceExtraObject(info, floor, h);
  _heightOfNextFloor += _intervalHeightBetweenFloors;
}

engine::GameObject* LevelController::TakePlainFloor() {
  engine::GameObject* floor = _objectPool->Get(_floorPath);
  if (!floor) return nullptr;
  if (auto* spot = floor->GetComponent<SideAttackerSpot>()) spot->SetEnabled(false);
  return floor;
}

engine::GameObject* LevelController::TakeFloor(const LevelObjectInfo& info, bool& plainFloor) {
  plainFloor = false;
  switch (info.Type) {
    case eLevelObjectType::Floor:
    case eLevelObjectType::Stone:
    case eLevelObjectType::SideAttacker:
    case eLevelObjectType::PoisonGas:
    case eLevelObjectType::ToxicMon:
      plainFloor = true;
      return TakePlainFloor();
    case eLevelObjectType::SmallFloor: {
      engine::GameObject* floor = _objectPool->Get(_smallFloorPath);
      if (floor) floor->SetTag("Untagged");
      return floor;
    }
    case eLevelObjectType::DoubleSmallFloor:
      return _objectPool->Get(_doubleSmallFloorPath);
    case eLevelObjectType::MovingFloor_Zigzag:
    case eLevelObjectType::MovingFloor_Oneway: {
      engine::GameObject* floor = _objectPool->Get(_smallFloorPath);
      if (!floor) return nullptr;
      floor->SetTag("MovingFloor");
      // Pooled small floors carry theirs, switched off; one the pool made on demand gets it now.
      MovingFloor* moving = floor->GetComponent<MovingFloor>();
      if (!moving) moving = floor->AddComponent<MovingFloor>();
      moving->Direction = info.Type == eLevelObjectType::MovingFloor_Zigzag ? MovingFloor::eDirection::Zigzag
                                                                             : MovingFloor::eDirection::Oneway;
      moving->Velocity = info.PropertyValue1;
      moving->ScaleX = info.PropertyValue2;
      moving->SetEnabled(true);
      return floor;
    }
    case eLevelObjectType::Unknown:
    default:
      engine::Log::Error("[LevelController]Unknown level object type - " + std::to_string(static_cast<int>(info.Type)));
      return TakePlainFloor();
  }
}

void LevelController::PlaceExtraObject(const LevelObjectInfo& info, engine::GameObject* floor, float h) {
  switch (info.Type) {
    case eLevelObjectType::Stone:
      if (Stone* stone = _objectPool->Get<Stone>(_stonePath)) {
        stone->Life = StoneLife(info.PropertyValue1);
        Place(&stone->gameObject(), {engine::Random::Range(-2.f, 2.f), h + 0.8f, 0});
      }
      break;
    case eLevelObjectType::SideAttacker:
      if (floor) {
        // Pooled floors carry theirs, switched off; one the pool made on demand gets it now.
        SideAttackerSpot* spot = floor->GetComponent<SideAttackerSpot>();
        if (!spot) spot = floor->AddComponent<SideAttackerSpot>();
        spot->Pool = PoolHandle();
        spot->Velocity = info.PropertyValue1;
        spot->PopDelay = info.PropertyValue2;
        spot->SignalPrefabPath = SideAttackerSignalPath;
        spot->SideAttackerPrefabPath = _sideAttackerPath;
        spot->SetEnabled(true);
      }
      break;
    case eLevelObjectType::PoisonGas: {
      const char* path = info.PropertyValue1 > 2.0f ? LongPoisonGasPath : PoisonGasPath;
      if (PoisonGas* gas = _objectPool->Get<PoisonGas>(path)) {
        // Placed first: the vent picks its wall while it is scaled, from where it stands.
        Place(&gas->gameObject(), {-3.7f, h + 0.8f, 0});
        gas->SetScale(info.PropertyValue1);
        gas->ActivatePeriodSeconds = info.PropertyValue2;
      }
      break;
    }
    case eLevelObjectType::ToxicMon:
      if (ToxicMon* mon = _objectPool->Get<ToxicMon>(ToxicMonPath)) {
        mon->DelaySecondsToNextDown = info.PropertyValue1;
        mon->SecondsToDownFloor = info.PropertyValue2;
        Place(&mon->gameObject(), {engine::Random::Range(-2.8f, 2.8f), h + 1.1f, 0});
      }
      break;
    default:
      break;
  }
}

void LevelController::Create100FClearFloor() {
  Place(TakePlainFloor(), {0, _heightOfNextFloor, 0});
  PrepareAirBalloon();
  if (engine::GameObject* balloon = _airBalloon.get()) {
    engine::Vec3 p = balloon->transform().position();
    balloon->transform().SetPosition({p.x, _heightOfNextFloor + 2.9f, p.z});
    if (engine::Transform* holder = balloon->transform().parent()) holder->gameObject().SetActive(true);
  }
}

void LevelController::Place(engine::GameObject* object, engine::Vec3 position) {
  if (!object) return;
  if (engine::GameObject* root = _levelRootObject.get()) object->transform().SetParent(&root->transform());
  object->transform().SetPosition(position);
}

void LevelController::KeepObjectToPool(engine::GameObject* object) {
  if (object) _objectPool->Keep(object, true);
}

void LevelController::ShowAcquiredCoinPopup(engine::Vec3, int coinCount) {
  Player* player = _player.get();
  if (!player) return;
  PlayRun* run = PlayRun::Current();
  if (!run) return;
  if (engine::GameObject* label = _objectPool->Get(AcquiredCoinPopupPath))
    AcquiredCoinPopup::Create(label, player->transform().position() + engine::Vec3(0, 0.2f, 0), coinCount,
                              run->CoinEffectAnchors());
  auto playerHandle = _player;
  std::weak_ptr<bool> alive = _alive;
  for (int i = 0; i < coinCount; ++i) {
    DelegationWorker::CreateReservedJob(static_cast<float>(i) * 0.1f, [this, alive, playerHandle] {
      Player* p = playerHandle.get();
      PlayRun* run = PlayRun::Current();
      if (!p || alive.expired() || !run) return;
      if (engine::GameObject* trail = _objectPool->Get(CoinTrailPath))
        CoinTrail::Create(trail, p->transform().position() + engine::Vec3(0, 0.75f, 0), run->CoinEffectAnchors());
    });
  }
}

void LevelController::ShootCowboyShot(engine::GameObject* targetObject, float shootVelocity, float flyAwayPower) {
  Player* player = _player.get();
  if (!player) return;
  CowboyShot* shot = _objectPool->Get<CowboyShot>(CowboyShotPath);
  if (!shot) return;
  Place(&shot->gameObject(), player->transform().position() + engine::Vec3(0, 0.5f, 0));
  shot->Shoot(targetObject, shootVelocity, flyAwayPower);
}

SideAttackerSpot* LevelController::CreateManualedSideAttackSpot() {
  engine::GameObject* object =
      engine::GameObject::Create("ManualedSideAttackerSpot", _levelRootObject ? &_levelRootObject->transform() : nullptr, false);
  SideAttackerSpot* spot = object->AddComponent<SideAttackerSpot>();
  spot->Manualed = true;
  spot->Pool = PoolHandle();
  spot->SignalPrefabPath = SideAttackerSignalPath;
  spot->SideAttackerPrefabPath = _sideAttackerPath;
  spot->PrepareSignal();
  object->SetActive(true);
  return spot;
}
