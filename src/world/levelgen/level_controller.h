#pragma once
// Builds the tower one floor at a time ahead of the climber: the first floors when a run is prepared, then
// one floor each time a new highest floor is reached. Each floor comes from a weighted draw over the
// current difficulty group, with coins at a fixed rhythm and now and then a hopping coin pocket; in the
// hundred-floor mode the tower ends with the balloon floor.
#include <memory>
#include <string>

#include "engine/math/vec.h"
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "data/gamedata/map_theme.h"
#include "world/levelgen/level_data.h"
#include "foundation/pool/object_pool.h"
#include "data/save/dice.h"
#include "data/save/secret_int.h"
#include "world/run/play_run.h"

namespace engine {
class Camera;
}
class Player;
class SideAttackerSpot;

class LevelController {
 public:
  static constexpr const char* PoisonGasPath = "Prefabs/LevelObjects/PoisonGasObject";
  static constexpr const char* LongPoisonGasPath = "Prefabs/LevelObjects/LongPoisonGasObject";
  static constexpr const char* SideAttackerSignalPath = "Prefabs/LevelObjects/SideAttackerSignal";
  static constexpr const char* ToxicMonPath = "Prefabs/LevelObjects/ToxicMonObject";
  static constexpr const char* CoinPath = "Prefabs/Item/Coin";
  static constexpr const char* CoinPocketPath = "Prefabs/Item/CoinPocketObject";
  static constexpr const char* CoinTrailPath = "Prefabs/UI/CoinTrail";
  static constexpr const char* AcquiredCoinPopupPath = "Prefabs/UI/GetCoinInGamePopup";
  static constexpr const char* CowboyShotPath = "Prefabs/CowboyShot";
  static constexpr const char* AirBalloonPath = "Prefabs/AirBalloon";

  LevelController(Player* player, engine::GameObject* rootObject, LevelData levelData, eGameMode mode);

  bool IncludeTutorial = false;

  void SetMapTheme(eMapTheme theme, engine::Camera* camera);
  void SetMapTheme(int mapID, engine::Camera* camera);
  void CreateLevel(float positionYOfFloor1F, float floorInterval, int difficultyIndex);
  void SetDifficulty(int difficultyIndex);
  void CreateNextFloor();
  void CreateTutorialFloors();
  void Create100FClearFloor();
  void PrepareAirBalloon();
  void SetPlayer(Player* newPlayer);
  void KeepObjectToPool(engine::GameObject* object);
  void ShowAcquiredCoinPopup(engine::Vec3 position, int coinCount);
  void ShootCowboyShot(engine::GameObject* targetObject, float shootVelocity, float flyAwayPower);
  SideAttackerSpot* CreateManualedSideAttackSpot();

  // The number of the last floor created (the ground floor is 1) and where the next one goes.
  int NumberOnThisFloor() const { return _numberOnThisFloor.Value(); }
  float HeightOfNextFloor() const { return _heightOfNextFloor; }
  int DifficultyIndex() const { return _difficultyIndex; }
  int FloorToNextDifficulty() const { return _floorToNextDifficulty; }
  Oakhollow::ObjectPool& Pool() { return *_objectPool; }
  // For what the level hands out and may outlive it (a floor's missile spot).
  engine::Handle<Oakhollow::ObjectPool> PoolHandle() const { return engine::Handle<Oakhollow::ObjectPool>(_objectPool); }
  const std::string& FloorPath() const { return _floorPath; }
  const std::string& SmallFloorPath() const { return _smallFloorPath; }
  const std::string& StonePath() const { return _stonePath; }
  const std::string& SideAttackerPath() const { return _sideAttackerPath; }
  engine::GameObject* LevelRoot() const { return _levelRootObject.get(); }
  engine::GameObject* AirBalloon() const { return _airBalloon.get(); }

 private:
  engine::GameObject* TakeFloor(const LevelObjectInfo& info, bool& plainFloor);
  // A pooled plain floor may still carry the missile spot of its last use.
  engine::GameObject* TakePlainFloor();
  void Place(engine::GameObject* object, engine::Vec3 position);
  void PlaceExtraObject(const LevelObjectInfo& info, engine::GameObject* floor, float height);

  eGameMode _gameMode;
  engine::Handle<Player> _player;
  LevelData _levelData;
  engine::Handle<engine::GameObject> _levelRootObject;
  // The hundred-floor course's balloon, made hidden with the level and shown above its last floor.
  engine::Handle<engine::GameObject> _airBalloon;
  std::shared_ptr<Oakhollow::ObjectPool> _objectPool;
  int _difficultyIndex = 0;
  int _floorToNextDifficulty = 0;
  Dice<LevelObjectInfo> _levelObjectDice;
  SecretInt _numberOnThisFloor{1};
  float _heightOfNextFloor = 0;
  float _intervalHeightBetweenFloors = 2;
  std::string _floorPath, _smallFloorPath, _doubleSmallFloorPath, _stonePath, _sideAttackerPath;
  engine::Vec3 _newLevelObjectPosition{};
  bool _notAllowedOnewayBlock = false;
  // Coin-trail jobs outlive a call; they check this before touching the controller.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
