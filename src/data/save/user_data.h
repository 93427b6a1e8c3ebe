#pragma once
// The player's progress: coins, records, runs and floors, owned and cleared characters, the character of
// the next run, the tutorial flag, the easter-egg marks, the gift timer and the sound and random switches.
// Each scene that needs progress makes its own UserData and loads it; the store is what scenes share.
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/handle.h"
#include "data/gamedata/character_type.h"
#include "data/save/secret_int.h"
#include "data/save/user_data_table.h"

namespace engine {
class HttpRequest;
}
class SceneServices;

class UserData {
 public:
  static inline const std::string MuteSfxSoundKey = "MUTE_SFX_SOUND";
  static inline const std::string MuteBgmSoundKey = "MUTE_BGM_SOUND";
  static inline const std::string RandomCharacterKey = "RANDOM_CHARACTER";
  static inline const std::string DefaultUserID = "Quillon";

  // The player's save: the enciphered file of the platform's user, "Quillon" unless a phone names one.
  UserData();
  UserData(const std::string& userID, bool encryptionFree);
  // The pending time request refers back to this object; going, it stops the request's routine.
  ~UserData();
  UserData(const UserData&) = delete;
  UserData& operator=(const UserData&) = delete;
  void SetUserData(const std::string& userID, bool encryptionFree);

  const std::string& UserID() const { return _userID; }
  UserDataTable& Store() { return *_userData; }

  // --- Reading ---
  int BestRecord() const { return _bestRecord.Value(); }
  void SetBestRecord(int value) { _bestRecord = value; }
  int Coin() const { return _coinCount.Value(); }
  uint32_t PlayCount() const { return _playCount; }
  void SetPlayCount(uint32_t value) { _playCount = value; }
  uint32_t TotalFloor() const { return _totalFloor; }
  void SetTotalFloor(uint32_t value) { _totalFloor = value; }
  int GiftOpenCount() const { return _giftOpenCount; }
  void SetGiftOpenCount(int value) { _giftOpenCount = value; }
  eCharacterType SelectedCharacter() const { return _selectedCharacter; }
  void SetSelectedCharacter(eCharacterType type) { _selectedCharacter = type; }
  bool PlayedTutorial() const { return _playedTutorial; }
  void SetPlayedTutorial(bool played) { _playedTutorial = played; }
  int CharacterCount() const { return static_cast<int>(_acquiredCharacterSet.count()); }
  int ClearedCharacterCount() const { return static_cast<int>(_clearedCharacterSet.count()); }
  bool IsCompletedCollectingCharacters() const { return CharacterCount() == kCharacterTypeCount; }
  uint32_t AveragedFloor() const;
  uint32_t LevelIndexOnStart() const;
  bool HasCharacter(eCharacterType type) const { return Has(_acquiredCharacterSet, type); }
  bool IsCleared(eCharacterType type) const { return Has(_clearedCharacterSet, type); }
  bool HasCoin(int coin) const { return _coinCount >= coin; }
  static bool MutedSfxSound();
  static bool MutedBgmSound();
  static bool IsRandomCharacterSelectionMode();
  bool IsActivatedEasterEgg() const;
  bool HasBlackDownOn22F() const;
  bool HasBlackGirlDownOn22F() const;
  bool HasWhiteDownOn22F() const;
  bool HasWhiteGirlDownOn22F() const;

  // --- Changing (in memory unless said) ---
  void AddCoin(int coin) { _coinCount = _coinCount + coin; }
  bool UseCoin(int coin);
  void AddCharacter(eCharacterType type);
  void Clear(eCharacterType type);
  // Stores the choice and writes the save at once.
  void SetCharacter(eCharacterType type);
  static void SetRandomCharacter();
  static void DisableRandomCharacterSelectionMode();
  // True in random mode, where `selected` is a drawn owned character other than the last one.
  bool CharacterTypeToNextPlay(eCharacterType& selected);
  eCharacterType DrawRandomCharacterInTheOwned() const;
  // Once per finished run: counts it, keeps the best record (posting 1080 when it grows), marks the easter
  // egg and saves.
  void AddPlayRecord(int floorOnThisGame);
  // At the start of every play scene; it also makes the store's room for the keys a run may add.
  void GiveBonusToFirstPlayer();
  // Spends the draw's price and draws; `isSucess` says whether a new character came.
  eCharacterType GachaCharacter(bool& isSucess);
  eCharacterType DrawRandomCharacter() const;
  void CheckEasterEggActivate(int floorOnGameOver);
  void CheckBlackDownOn22F();
  void CheckBlackGirlDownOn22F();
  void CheckWhiteDownOn22F();
  void CheckWhiteGirlDownOn22F();
  // The new muted state.
  static bool ToggleSfxSound();
  static bool ToggleBgmSound();

  // The store's Save: written in the background; Store().Flush() tells whether this write succeeded.
  bool Save();
  void Load();
  std::string ShowLog() const;

  // --- Gift coins (the due time is checked against the time service) ---
  using OnGiftResult = std::function<void(int64_t time, const std::string& text)>;
  using OnTime = std::function<void(int64_t currentFileTime)>;
  using OnError = std::function<void()>;
  // Due: onResult(current time, ""); not due: onResult(remaining time, "HH : mm : ss"); no time: onError().
  // The callbacks are kept by this object until the answer. Starting the request allocates nothing when
  // they are small enough for std::function's own room (a lambda holding a pointer).
  void CheckTimeToRewardCoin(OnGiftResult onResult, OnError onError);
  void RequestCurrenTime(OnTime onFinish, OnError onError);
  // Hands a reply body to the success callback; a body without a valid time is a failed request.
  void OnRequestCurrentTime(const std::string& text);
  int64_t RemainTimeToRewardCoin(int64_t timeFromServer) const;
  int TakeGiftCoin(int64_t currentFileTime);
  int64_t SaveTimeWithNextRewardHours(int64_t targetTime);
  bool IsRequestingTime() const { return _httpProcessing; }

 private:
  // Indexed by the character's number; one that is out of range is in no set.
  using CharacterSet = std::bitset<kCharacterTypeCount>;
  static bool Has(const CharacterSet& set, eCharacterType type);
  static bool Insert(CharacterSet& set, eCharacterType type);

  void PayFirstPlayerBonus();
  void SaveToUserData();
  void LoadFromUserData();
  bool HasFlag(std::string_view key) const;
  static bool ToggleYesOrNo(const std::string& key);
  // Refuses (logs and calls onError) while a request is running.
  bool RefusedWhileRequesting(const OnError& onError) const;
  void RequestGETCoroutine();
  // The request's routine, once per frame: true while it runs on.
  bool PollTimeRequest();
  void OnGiftTime(int64_t time);

  std::unique_ptr<UserDataTable> _userData;
  std::string _userID;
  uint32_t _playCount = 0;
  uint32_t _totalFloor = 0;
  int _giftOpenCount = 0;
  eCharacterType _selectedCharacter = eCharacterType::Pelko;
  bool _playedTutorial = false;
  SecretInt _coinCount{0};
  SecretInt _bestRecord{0};
  CharacterSet _acquiredCharacterSet{1u << static_cast<int>(eCharacterType::Pelko)};
  CharacterSet _clearedCharacterSet;

  OnError _onErrorNextGiftCoinToFileTime;
  OnTime _onNextGiftCoinToFileTime;
  OnGiftResult _onGiftResult;
  bool _httpProcessing = false;
  // Made with the object and sent again for every request.
  std::shared_ptr<engine::HttpRequest> _timeRequest;
  // Where the running request's routine lives, to stop it when this object goes first.
  engine::Handle<SceneServices> _requestHost;
  int _requestRoutine = 0;
};
