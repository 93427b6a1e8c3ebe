/*
 * Keeps the player's progress in plain members and mirrors it into a UserDataTable, which stores
 * keys in an enciphered file or, in encryption-free mode, in the engine preferences. SetUserData
 * creates the table and Load then fills first the table and afterwards the members; on the way
 * out, Save copies the members into the table before writing it. The easter-egg marks have no
 * member and are read and set in the table directly. The mute and random-character switches bypass
 * the table and live in the preferences, shared by every UserData object.
 */
#include "data/save/user_data.h"

#include <algorithm>

#include "data/collections/core_extension.h"
#include "services/bus/notifications.h"
#include "data/tables/enum_registry.h"
#include "engine/io/log.h"
#include "engine/io/preferences.h"
#include "engine/net/http_request.h"
#include "data/gamedata/game_data.h"
#include "foundation/objectfx/engine_extension.h"
#include "data/save/dice.h"
#include "data/save/time_service.h"
#include "services/scene/scene_services.h"

namespace {

// Granted on top of Pelko, so a new player starts with five characters, which is just below the
// count DrawRandomCharacter asks for before it lets the low-numbered characters into the draw.
constexpr eCharacterType kBasicCharactersWon[] = {eCharacterType::Black, eCharacterType::BlackGirl,
                                                  eCharacterType::White, eCharacterType::WhiteGirl};

// Only the presence of these keys counts, since HasFlag asks HasKey and ignores the value.
// SaveToUserData does not write them, because the Check methods have already put them in the
// table.
const char* const kEasterEggBlack = "EASTER_EGG_BLACK_DOWN_ON_22F";
const char* const kEasterEggBlackGirl = "EASTER_EGG_BLACKGIRL_DOWN_ON_22F";
const char* const kEasterEggWhite = "EASTER_EGG_WHITE_DOWN_ON_22F";
const char* const kEasterEggWhiteGirl = "EASTER_EGG_WHITEGIRL_DOWN_ON_22F";

std::string Name(eCharacterType type) { return Oakhollow::EnumName(type); }

// Relies on the character numbers running from 0 to kCharacterTypeCount - 1 without gaps, as do
// the bitsets and the key arrays.
std::vector<eCharacterType> AllCharacters() {
  std::vector<eCharacterType> all;
  for (int i = 0; i < kCharacterTypeCount; ++i) all.push_back(static_cast<eCharacterType>(i));
  return all;
}

// The save's key of each owned and each cleared character, made once: a save writes them all.
struct CharacterKeys {
  std::string owned[kCharacterTypeCount];
  std::string cleared[kCharacterTypeCount];
};
// Built on the first call and shared from then on; SetUserData makes that call early, so a save
// during play joins no strings.
const CharacterKeys& Keys() {
  static const CharacterKeys keys = [] {
    CharacterKeys k;
    for (int i = 0; i < kCharacterTypeCount; ++i) {
      const std::string name = Name(static_cast<eCharacterType>(i));
      // The text from EnumName is part of the save format: if it changed for a character, existing
      // saves would no longer show that character as owned or cleared. The plain key "CHARACTER",
      // without a suffix, is something else: the number of the selected character.
      k.owned[i] = "CHARACTER_" + name;
      k.cleared[i] = "CLEARED_CHARACTER_" + name;
    }
    return k;
  }();
  return keys;
}

}  // namespace

UserData::UserData() {
  // Phones name their user in the preferences; everywhere the progress lives in the enciphered file, so the
  // desktop keeps the same save, the same cipher and the same recovery as a phone.
  std::string userID = DefaultUserID;
  if (Oakhollow::EngineExtension::IsMobileDevice() && engine::Preferences::HasKey("PLATFORM_ID")) {
    std::string platformID = engine::Preferences::GetString("PLATFORM_ID", DefaultUserID);
    // The ID goes into the file name and the cipher key is made from it, so falling back to the
    // default opens a different save, not the same one under another name.
    if (std::string problem = UserDataTable::UserIDProblem(platformID); problem.empty()) {
      userID = std::move(platformID);
    } else {
      engine::Log::Error("[UserData]PLATFORM_ID cannot name a save file (" + problem + "), using " + DefaultUserID +
                         " - " + platformID);
    }
  }
  SetUserData(userID, false);
}

UserData::UserData(const std::string& userID, bool encryptionFree) { SetUserData(userID, encryptionFree); }

// The routine captures this object, so it must not be polled after destruction. The handle is
// empty when no request was started or when PollTimeRequest has already seen the end of one, and
// then there is nothing to stop.
UserData::~UserData() {
  if (SceneServices* host = _requestHost.get()) host->StopRoutine(_requestRoutine);
}

void UserData::SetUserData(const std::string& userID, bool encryptionFree) {
  if (!_timeRequest) {
    // The address and the settings are read now, before any run, so the request on a game over reads
    // no file and the request has room for the address.
    _timeRequest = engine::HttpRequest::Reusable();
    _timeRequest->Reset(TimeService::NowUrl(), engine::HttpSettings::Defaults());
  }
  _userID = userID;
  _userData = std::make_unique<UserDataTable>(userID, encryptionFree);
  // Pelko belongs to everyone and its ownership is never written to or read from the save, so it
  // has to be granted in code. Insert changes nothing when the bit is already set.
  Insert(_acquiredCharacterSet, eCharacterType::Pelko);
  Keys();
}

// The bound is checked before the bit because bitset::test throws outside its range; a negative
// number turns into a huge index and fails the same check.
bool UserData::Has(const CharacterSet& set, eCharacterType type) {
  const auto i = static_cast<size_t>(type);
  return i < set.size() && set.test(i);
}

// True only when the bit was newly set. False covers both a duplicate and a number out of range.
bool UserData::Insert(CharacterSet& set, eCharacterType type) {
  const auto i = static_cast<size_t>(type);
  if (i >= set.size() || set.test(i)) return false;
  set.set(i);
  return true;
}

void UserData::Clear(eCharacterType type) { Insert(_clearedCharacterSet, type); }

// Whole-number division drops the fraction: 50 floors over 3 runs give 16. Before the first run
// the answer is 0, which also avoids dividing by zero.
uint32_t UserData::AveragedFloor() const { return _playCount == 0 ? 0 : _totalFloor / _playCount; }

uint32_t UserData::LevelIndexOnStart() const {
  return AveragedFloor() / static_cast<uint32_t>(GameData::Level::FloorsPerLevel);
}

bool UserData::MutedSfxSound() { return engine::Preferences::HasKey(MuteSfxSoundKey); }
bool UserData::MutedBgmSound() { return engine::Preferences::HasKey(MuteBgmSoundKey); }
bool UserData::IsRandomCharacterSelectionMode() { return engine::Preferences::HasKey(RandomCharacterKey); }

bool UserData::HasFlag(std::string_view key) const { return _userData->HasKey(key); }
bool UserData::HasBlackDownOn22F() const { return HasFlag(kEasterEggBlack); }
bool UserData::HasBlackGirlDownOn22F() const { return HasFlag(kEasterEggBlackGirl); }
bool UserData::HasWhiteDownOn22F() const { return HasFlag(kEasterEggWhite); }
bool UserData::HasWhiteGirlDownOn22F() const { return HasFlag(kEasterEggWhiteGirl); }
bool UserData::IsActivatedEasterEgg() const {
  return HasBlackDownOn22F() && HasBlackGirlDownOn22F() && HasWhiteDownOn22F() && HasWhiteGirlDownOn22F();
}

bool UserData::UseCoin(int coin) {
  if (_coinCount < coin) return false;
  _coinCount = _coinCount - coin;
  return true;
}

void UserData::AddCharacter(eCharacterType type) {
  if (!Insert(_acquiredCharacterSet, type)) engine::Log::Warning("[UserData]Already acquired character - " + Name(type));
}

// Only this key is refreshed before the write. Coins, records or characters changed in memory stay
// out of the file until Save copies them too.
void UserData::SetCharacter(eCharacterType type) {
  _selectedCharacter = type;
  _userData->SetInt("CHARACTER", static_cast<int>(type));
  _userData->Save();
}

void UserData::SetRandomCharacter() {
  engine::Preferences::SetInt(RandomCharacterKey, 1);
  engine::Preferences::Save();
}

void UserData::DisableRandomCharacterSelectionMode() {
  if (!engine::Preferences::HasKey(RandomCharacterKey)) return;
  engine::Preferences::DeleteKey(RandomCharacterKey);
  engine::Preferences::Save();
}

bool UserData::CharacterTypeToNextPlay(eCharacterType& selected) {
  if (!IsRandomCharacterSelectionMode()) {
    selected = _selectedCharacter;
    return false;
  }
  selected = DrawRandomCharacterInTheOwned();
  // The drawn character becomes the selected one, so the next draw leaves it out and the
  // easter-egg check at the end of the run sees who really played.
  _selectedCharacter = selected;
  return true;
}

eCharacterType UserData::DrawRandomCharacterInTheOwned() const {
  std::vector<eCharacterType> candidates;
  for (eCharacterType type : AllCharacters())
    if (HasCharacter(type) && type != _selectedCharacter) candidates.push_back(type);
  // Owning nothing else, the only choice is to play the same character again.
  if (candidates.empty()) return _selectedCharacter;
  Oakhollow::CoreExtension::Shuffle(candidates);
  return candidates.front();
}

void UserData::AddPlayRecord(int floorOnThisGame) {
  _playCount += 1;
  // A negative floor adds nothing; converted directly, -1 would add 4294967295 to the total.
  _totalFloor += static_cast<uint32_t>(std::max(floorOnThisGame, 0));
  if (floorOnThisGame > _bestRecord) {
    _bestRecord = floorOnThisGame;
    // The record is kept even where no scene services exist to carry the notification. Equalling
    // the old record does not get here, so nothing is sent for a tie.
    if (SceneServices::TryCurrent()) SceneServices::Notification().Send(Notifications::ChangedBestRecord, {_bestRecord.Value()});
  }
  // Comes before Save so that a new mark goes out in the same write as the run.
  CheckEasterEggActivate(floorOnThisGame);
  Save();
}

// The payment returns early on several paths; wrapping it makes sure the room is kept on each of
// them.
void UserData::GiveBonusToFirstPlayer() {
  PayFirstPlayerBonus();
  _userData->KeepRoom();
}

void UserData::PayFirstPlayerBonus() {
  if (_userData->EncryptionFree()) {
    for (eCharacterType type : kBasicCharactersWon)
      if (!HasCharacter(type)) AddCharacter(type);
    // The COIN key itself records that the bonus was paid. Save writes it even at 0, so a player
    // who has spent everything is not paid again.
    if (!_userData->HasKey("COIN")) {
      _coinCount = GameData::BM::CoinForNewUser();
      Save();
    }
    return;
  }
  // A save restored from its backup is this player's progress even where the main file could not be put back.
  if (_userData->HasFile() || _userData->LoadedSave()) return;
  for (eCharacterType type : kBasicCharactersWon)
    if (!HasCharacter(type)) AddCharacter(type);
  // Load moves an unreadable main file aside, so HasFile can be false here although the player had
  // a save; a leftover backup or a ".corrupt-" file is what gives the history away.
  if (_userData->HasSaveHistory()) {
    // The save was damaged beyond its backup: the player starts over with the basic characters, but the
    // new-player coins were paid once already and are not paid again.
    engine::Log::Warning("[UserData]save lost, starting over without the new-player coins - " + _userData->SaveFilePath());
  } else {
    _coinCount = GameData::BM::CoinForNewUser();
  }
  // Creates the main file, so the next call stops at the HasFile check and the coins are paid
  // once.
  Save();
}

// A false `isSucess` has two meanings: too few coins, where nothing is spent and Pelko is only a
// placeholder, or a duplicate, where the price is gone and the returned character was really
// drawn.
eCharacterType UserData::GachaCharacter(bool& isSucess) {
  int price = GameData::BM::CoinForNewCharacter();
  if (_coinCount < price) {
    isSucess = false;
    return eCharacterType::Pelko;
  }
  _coinCount = _coinCount - price;
  // Only the balance is put in the table here. The drawn character gets its key when Save copies
  // the owned set, so the caller has to save afterwards.
  _userData->SetInt("COIN", _coinCount.Value());
  eCharacterType drawn = DrawRandomCharacter();
  if (!HasCharacter(drawn)) {
    AddCharacter(drawn);
    isSucess = true;
  } else {
    isSucess = false;
  }
  return drawn;
}

eCharacterType UserData::DrawRandomCharacter() const {
  Dice<eCharacterType> dice;
  // With five characters owned this is false and those numbered up to White are left out; from the
  // sixth on they can be drawn as well.
  const bool basicsTakePart = CharacterCount() > 5;
  for (eCharacterType type : AllCharacters()) {
    if (static_cast<int>(type) <= static_cast<int>(eCharacterType::White) && !basicsTakePart) continue;
    Oakhollow::GameInfoRecord* record = GameData::CharacterInfo(type);
    if (!record) {
      engine::Log::Error("[UserData::GachaCharacter]Unregistered character - " + Name(type));
      continue;
    }
    // The rate is chosen afresh for each draw, so a character moves to its duplicate rate as soon
    // as it is owned.
    const char* field = HasCharacter(type) ? "DuplicatedGachaRate" : "GachaRate";
    dice.AddEvent(type, record->GetFieldData<float>(field));
  }
  return dice.ThrowDice();
}

// Exactly 22 counts; 21 or 23 marks nothing. The mark goes to the selected character, so the
// selection must not change between the run and AddPlayRecord.
void UserData::CheckEasterEggActivate(int floorOnGameOver) {
  if (floorOnGameOver != 22) return;
  switch (_selectedCharacter) {
    case eCharacterType::BlackGirl: CheckBlackGirlDownOn22F(); break;
    case eCharacterType::Black: CheckBlackDownOn22F(); break;
    case eCharacterType::WhiteGirl: CheckWhiteGirlDownOn22F(); break;
    case eCharacterType::White: CheckWhiteDownOn22F(); break;
    default: break;
  }
}

void UserData::CheckBlackDownOn22F() { _userData->SetInt(kEasterEggBlack, 1); }
void UserData::CheckBlackGirlDownOn22F() { _userData->SetInt(kEasterEggBlackGirl, 1); }
void UserData::CheckWhiteDownOn22F() { _userData->SetInt(kEasterEggWhite, 1); }
void UserData::CheckWhiteGirlDownOn22F() { _userData->SetInt(kEasterEggWhiteGirl, 1); }

// Switching off deletes the key instead of storing 0, because the readers test only HasKey and a
// stored 0 would still count as on.
bool UserData::ToggleYesOrNo(const std::string& key) {
  bool nowOn;
  if (engine::Preferences::HasKey(key)) {
    engine::Preferences::DeleteKey(key);
    nowOn = false;
  } else {
    engine::Preferences::SetInt(key, 1);
    nowOn = true;
  }
  engine::Preferences::Save();
  return nowOn;
}

bool UserData::ToggleSfxSound() { return ToggleYesOrNo(MuteSfxSoundKey); }
bool UserData::ToggleBgmSound() { return ToggleYesOrNo(MuteBgmSoundKey); }

void UserData::SaveToUserData() {
  UserDataTable& t = *_userData;
  t.SetInt("CHARACTER", static_cast<int>(_selectedCharacter));
  // The table holds signed numbers. A count above INT_MAX is stored as negative, 3000000000 as
  // -1294967296, and the cast back in LoadFromUserData restores it.
  t.SetInt("PLAY_COUNT", static_cast<int>(_playCount));
  t.SetInt("TOTAL_FLOOR", static_cast<int>(_totalFloor));
  t.SetInt("COIN", _coinCount.Value());
  t.SetInt("GIFT_OPEN_COUNT", _giftOpenCount);
  t.SetInt("BEST_RECORD", _bestRecord.Value());
  t.SetInt("TUTORIAL", _playedTutorial ? 1 : 0);
  const CharacterKeys& keys = Keys();
  // Keys are only added, never removed: a missing key means not owned, and the cleared keys below
  // work the same way.
  for (int i = 0; i < kCharacterTypeCount; ++i)
    if (i != static_cast<int>(eCharacterType::Pelko) && _acquiredCharacterSet.test(static_cast<size_t>(i))) t.SetInt(keys.owned[i], 1);
  for (int i = 0; i < kCharacterTypeCount; ++i)
    if (_clearedCharacterSet.test(static_cast<size_t>(i))) t.SetInt(keys.cleared[i], 1);
}

void UserData::LoadFromUserData() {
  UserDataTable& t = *_userData;
  bool repaired = false;
  // Each read is guarded by HasKey, so a key missing from the save leaves its member as it was;
  // GetInt alone would log an error and return 0.
  if (t.HasKey("CHARACTER")) {
    const int character = t.GetInt("CHARACTER");
    if (character >= 0 && character < kCharacterTypeCount) {
      _selectedCharacter = static_cast<eCharacterType>(character);
    } else {
      // A character the game does not know would play with no look and no skill.
      engine::Log::Warning("[UserData]unknown character in the save, playing " + Name(eCharacterType::Pelko) + " - " +
                           std::to_string(character));
      _selectedCharacter = eCharacterType::Pelko;
      t.SetInt("CHARACTER", static_cast<int>(_selectedCharacter));
      repaired = true;
    }
  }
  if (t.HasKey("PLAY_COUNT")) _playCount = static_cast<uint32_t>(t.GetInt("PLAY_COUNT"));
  if (t.HasKey("TOTAL_FLOOR")) _totalFloor = static_cast<uint32_t>(t.GetInt("TOTAL_FLOOR"));
  if (t.HasKey("COIN")) _coinCount = t.GetInt("COIN");
  if (t.HasKey("BEST_RECORD")) _bestRecord = t.GetInt("BEST_RECORD");
  if (t.HasKey("GIFT_OPEN_COUNT")) _giftOpenCount = t.GetInt("GIFT_OPEN_COUNT");
  if (t.HasKey("TUTORIAL") && t.GetInt("TUTORIAL") == 1) _playedTutorial = true;
  const CharacterKeys& keys = Keys();
  for (int i = 0; i < kCharacterTypeCount; ++i) {
    const auto type = static_cast<eCharacterType>(i);
    if (t.HasKey(keys.cleared[i])) Insert(_clearedCharacterSet, type);
    if (type != eCharacterType::Pelko && t.HasKey(keys.owned[i])) Insert(_acquiredCharacterSet, type);
  }
  // Loading writes the file only when the character number had to be replaced, so the warning does
  // not return on the next load.
  if (repaired) t.Save();
}

bool UserData::Save() {
  SaveToUserData();
  return _userData->Save();
}

// The table must be filled first, as the members are read from it. GiveBonusToFirstPlayer belongs
// after this call: it relies on LoadedSave to recognise progress that came from the backup.
void UserData::Load() {
  _userData->Load();
  LoadFromUserData();
}

// Reads the members rather than the table, so changes not yet saved show up too.
std::string UserData::ShowLog() const {
  std::string text = "[UserData]";
  text += "Averaged Floor : " + std::to_string(AveragedFloor()) + ", ";
  text += "Coin : " + std::to_string(Coin()) + "\n";
  text += "BEST RECORD : " + std::to_string(BestRecord()) + "\n";
  text += "PLAY COUNT : " + std::to_string(_playCount) + "\n";
  text += "TOTAL CLIMBED FLOOR : " + std::to_string(_totalFloor) + "\n";
  for (eCharacterType type : AllCharacters())
    if (HasCharacter(type)) text += "Acquired Character : " + Name(type) + "\n";
  engine::Log::Info(text);
  return text;
}
