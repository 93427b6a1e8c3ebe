/*
 * Gives each event a fixed number that the bus uses as its lookup key for handlers. Posters and
 * handlers meet only through these values, so two constants with the same number would share one
 * handler list. Nothing here ties a code to the parameters it carries; a mismatch shows up only
 * when a handler reads a slot.
 */
#pragma once
// Event codes of the scene's event bus. The numbers are part of the game's wiring: several equal player
// state codes on purpose, and some are kept although nothing posts them any more.
#include <cstdint>

// Plain int32_t constants rather than an enum class, so they pass to Send and Register without a
// cast.
struct Notifications {
  // The bus gives zero no special treatment; it is also the code a default-constructed
  // Registration holds.
  static constexpr int32_t Unknown = 0;

  static constexpr int32_t ScreenTouchDown = 100;
  static constexpr int32_t ScreenTouchUp = 101;
  static constexpr int32_t LeftSwipe = 102;
  static constexpr int32_t RightSwipe = 103;
  static constexpr int32_t DownSwipe = 104;

  // Every value is written out, so adding or removing a constant never shifts the others.
  static constexpr int32_t PlayerJump = 1002;
  static constexpr int32_t PlayerMove = 1003;
  static constexpr int32_t PlayerJumpToDown = 1005;
  static constexpr int32_t PlayerKilledBySideAttacker = 1006;
  static constexpr int32_t PlayerKilledByPoison = 1007;
  static constexpr int32_t ChangedBestRecord = 1080;
  static constexpr int32_t ChangedFloor = 1090;
  static constexpr int32_t Resurrected = 1091;
  static constexpr int32_t PlayerLandedOnFloor = 1099;
  static constexpr int32_t PlayerDown = 1100;
  static constexpr int32_t ReleasePlayerDown = 1101;

  static constexpr int32_t StandByGame = 2000;
  // Posts are not remembered: a handler registered after this code was sent hears only the next
  // one.
  static constexpr int32_t GameStart = 2001;
  static constexpr int32_t TestStart = 2002;
  static constexpr int32_t ReadyToPlayer = 2003;
  static constexpr int32_t SelectCharacter = 2004;
  // The bus guards against nesting per code: a handler of 2005 may post 2200, but posting 2005
  // again from there throws.
  static constexpr int32_t GameOver = 2005;
  static constexpr int32_t TutorialStart = 2006;
  static constexpr int32_t InputOnTutorial = 2007;
  static constexpr int32_t TutorialFinished = 2008;
  static constexpr int32_t NotifyingMessageOnHUD = 2100;
  static constexpr int32_t GuideFinger = 2101;
  static constexpr int32_t StageClear = 2200;
  static constexpr int32_t ArrivedStageEnd = 2201;
  static constexpr int32_t GetOnAirballoon = 2202;

  static constexpr int32_t NeedsToObjectPooling = 3001;
  static constexpr int32_t StoneStrikedByJump = 4001;
  static constexpr int32_t FinishedSideAttackerActivity = 5001;
  static constexpr int32_t SideAttackerShooted = 5010;
  static constexpr int32_t DamagedBySideAttacker = 5020;
  static constexpr int32_t PoisonGasActivated = 6001;
  static constexpr int32_t DamagedByPoisonGas = 6002;
  static constexpr int32_t ToxicMonJumpToDown = 8001;

  static constexpr int32_t AcquiredCoinBySkill = 9000;
  static constexpr int32_t SlowMovingFloorsBySkill = 9001;
  static constexpr int32_t StopLevelObjectsBySkill = 9002;
  static constexpr int32_t RequedtedResurrection = 9003;
  static constexpr int32_t CowboyShotBySkill = 9004;

  // Likewise, a handler running for 10000 may register for 10003, but registering for 10000 there
  // throws.
  static constexpr int32_t ItemLooted = 10000;
  static constexpr int32_t CoinPocketJumped = 10001;
  static constexpr int32_t CoinPocketLanded = 10002;
  static constexpr int32_t AcquiredCoin = 10003;
  static constexpr int32_t SimpleMessagePopup = 11000;
  static constexpr int32_t YesOrNoMessagePopup = 11001;
  static constexpr int32_t CameraDown = 12000;
  static constexpr int32_t RewardAdsRequested = 13000;
  static constexpr int32_t PurchaseCharacter = 14000;
  static constexpr int32_t ChangeLanguage = 15000;
};
