#pragma once
// The game-over screen: the run's floor, the best record, the coins, the way to a new character (or how
// many coins it still takes) and the reward buttons, which vary from one run to the next.
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/ui/text.h"
#include "foundation/objectfx/pixel_burst.h"

class UserData;

class GameOverUI {
 public:
  engine::Handle<engine::GameObject> _rootObject;
  engine::Handle<engine::Text> CoinCountText;
  engine::Handle<engine::Text> BestRecordFloorText;
  engine::Handle<engine::Text> LastFloorText;
  engine::Handle<engine::GameObject> AdsButtonObject;
  engine::Handle<engine::GameObject> GiftButtonObject;
  engine::Handle<engine::GameObject> CloudButtonObject;
  engine::Handle<engine::Text> RemainTimeTextToNextGift;
  engine::Handle<engine::GameObject> NewCharacterButtonObject;
  engine::Handle<engine::Text> NewCharacterButtonText;
  engine::Handle<engine::GameObject> NewCharacterForCoinGroup;
  engine::Handle<engine::Text> CoinTextToNewCharacter;
  engine::Handle<engine::Text> NewBestLabel;
  // Sparks thrown from behind the ribbon as it pops in.
  engine::Handle<Oakhollow::PixelBurst> NewBestBurst;

  void Initialize();
  void SetRecord(int lastFloor, const UserData& userData);
  // Kept for callers that only know the two records; the screen needs the whole progress.
  void SetRecord(int /*lastFloor*/, int /*bestRecordFloor*/) {}
  void SetCoin(int coinCount);
  void OnCoin(int count);
  void SetNewCharacterButton();
  void SetPlayCount(uint32_t count);
  // This run beat the best record: the screen celebrates it when it drops in.
  void SetNewBest(bool newBest);
  bool IsNewBest() const { return _newBest; }
  // Hides the reward buttons the platform cannot honour and closes the row up around the others.
  void OfferOnlyWhatCanHappen();
  void OnGameOver(float seondsToNextGift, bool isEnableNewCharacterButton);
  void DisableRewardCoinButton(const std::string& remainTimeString);
  // Writes the numbers and records again in the current language.
  void Redraw();

  int CoinCount() const { return _coinCount; }

 private:
  int _coinCount = 0;
  int _bestRecord = 0;
  bool _hasRecord = false;
  bool _newBest = false;
};
