// The sounds of the character and of the hazards near it.
#include <cmath>
#include <cstring>
#include <string_view>

#include "services/bus/notifications.h"
#include "services/sound/sound_manager.h"
#include "data/tables/game_info_record.h"
#include "engine/scene/game_object.h"
#include "world/player/player.h"
#include "world/run/play_run.h"

namespace {

// The ranges are compared with the difference in height alone; distance to the side does not
// count. Gas and missiles are still heard at exactly their range, coin pockets and the toxic
// monster are not.
constexpr float kGasSoundRange = 4.f;
constexpr float kMissileSoundRange = 6.f;
constexpr float kToxicMonSoundRange = 8.f;
constexpr float kToxicMonSoundSeconds = 1.f;
constexpr float kCoinPocketSoundRange = 10.f;
constexpr float kBgmVolume = 1.f;
constexpr float kBgmFadeFactor = 0.5f;
constexpr const char* kLandSound = "Sounds/SFX/Character/character01_land";

constexpr const char* kPreloadedSounds[] = {
    "Sounds/SFX/Character/BlackGirl_Dead", "Sounds/SFX/Character/character01_killed",
    "Sounds/SFX/Character/Piero_Dead",     "Sounds/SFX/Character/Pig_Dead",
    "Sounds/SFX/Character/WhiteGirl_Dead", "Sounds/SFX/Character/zombie_dead",
};
// The sounds of the hazards and objects near the character, loaded with the death sounds so the first
// missile beep or stone hit of a run does not stall a frame reading its file.
constexpr const char* kNearbySounds[] = {
    kLandSound, "Sounds/SFX/LevelObjects/CoinPocket_Jump", "Sounds/SFX/LevelObjects/StoneDestroy",
    "Sounds/SFX/LevelObjects/StoneHit", "Sounds/SFX/LevelObjects/Poison_Shoot", "Sounds/SFX/LevelObjects/MissileBeep",
    "Sounds/SFX/LevelObjects/dirty_mob", "Sounds/SFX/Skill/SkillActivated",
};

// An empty path stands for a character without a record or without that sound, and plays nothing.
void PlayIfAny(std::string_view path) {
  if (!path.empty()) SoundManager::Instance().PlayEffectSound(path);
}

}  // namespace

// The four common paths are cached for the record they were read from and read again when
// CharacterInfo points to another one. With no record from the start both pointers are null,
// nothing is read, and the paths stay empty.
const std::string& Player::CharacterSound(const char* field) const {
  if (_characterSoundsOf != CharacterInfo) {
    for (CharacterSoundPath& sound : _characterSounds)
      sound.path = CharacterInfo ? CharacterInfo->GetResourcePath(sound.field) : std::string();
    _characterSoundsOf = CharacterInfo;
  }
  // Compares the text, not the pointers, because equal literals in different places need not share
  // an address.
  for (const CharacterSoundPath& sound : _characterSounds)
    if (std::strcmp(sound.field, field) == 0) return sound.path;
  // One slot serves all other fields, so the returned reference holds its text only until the next
  // such call.
  _otherSound = CharacterInfo ? CharacterInfo->GetResourcePath(field) : std::string();
  return _otherSound;
}

// PlayerLandedOnFloor is missing here on purpose of order: OnGameStartBGM adds it once play
// begins. StoneStrikedByJump may also be observed by the skill, and the two handlers work
// independently.
void Player::ReadyToPlaySound() {
  AddObserver(Notifications::GameStart, NotiHandler::Of<&Player::OnGameStartBGM>(this));
  AddObserver(Notifications::TutorialStart, NotiHandler::Of<&Player::OnGameStartBGM>(this));
  for (int32_t code : {Notifications::PlayerMove, Notifications::PlayerJump, Notifications::PlayerJumpToDown,
                       Notifications::PlayerKilledByPoison, Notifications::PlayerKilledBySideAttacker,
                       Notifications::SlowMovingFloorsBySkill, Notifications::StopLevelObjectsBySkill})
    AddObserver(code, NotiHandler::Of<&Player::OnPlayerSound>(this));
  AddObserver(Notifications::CoinPocketJumped, NotiHandler::Of<&Player::OnCoinPocketSound>(this));
  AddObserver(Notifications::CoinPocketLanded, NotiHandler::Of<&Player::OnCoinPocketSound>(this));
  AddObserver(Notifications::StoneStrikedByJump, NotiHandler::Of<&Player::OnStoneSound>(this));
  AddObserver(Notifications::PoisonGasActivated, NotiHandler::Of<&Player::OnPoisonGasSound>(this));
  AddObserver(Notifications::SideAttackerShooted, NotiHandler::Of<&Player::OnSideAttackerSignalSound>(this));
  AddObserver(Notifications::ToxicMonJumpToDown, NotiHandler::Of<&Player::OnToxicMonJumpToDownSound>(this));
  AddObserver(Notifications::ArrivedStageEnd, NotiHandler::Of<&Player::OnEndingBGM>(this));

  SoundManager& sound = SoundManager::Instance();
  for (const char* path : kPreloadedSounds) sound.LoadEffectSound(path);
  for (const char* path : kNearbySounds) sound.LoadEffectSound(path);
  // Reading these paths also fills the cache in CharacterSound, so the first jump has its path
  // ready. The music is not loaded here, as it is not played as an effect.
  for (const char* field : {"JumpSound", "MoveSound", "DeadSound"})
    if (const std::string& path = CharacterSound(field); !path.empty()) sound.LoadEffectSound(path);
}

void Player::OnGameStartBGM(int32_t, const NotiParams&) {
  // Takes a copy, so the text does not depend on the cache, which is rewritten when the record
  // changes.
  const std::string bgm = CharacterSound("BGM");
  if (!bgm.empty()) SoundManager::Instance().PlayBGMWithFadeIn(bgm, true, kBgmVolume, kBgmFadeFactor);
  // Only from the start of play, and once even if a game and a tutorial start both arrive.
  if (_listensToLanding) return;
  // Registrations last as long as the player, so a second one would handle every landing twice.
  _listensToLanding = true;
  AddObserver(Notifications::PlayerLandedOnFloor, NotiHandler::Of<&Player::OnPlayerSound>(this));
}

// One handler serves several notices and chooses by code. The two skill notices sound here because
// ActivateSkill plays the sound itself only for the effects it arms.
void Player::OnPlayerSound(int32_t notiID, const NotiParams&) {
  switch (notiID) {
    case Notifications::PlayerJump:
    case Notifications::PlayerJumpToDown:
      PlayIfAny(CharacterSound("JumpSound"));
      break;
    case Notifications::PlayerMove:
      PlayIfAny(CharacterSound("MoveSound"));
      break;
    case Notifications::PlayerKilledBySideAttacker:
    case Notifications::PlayerKilledByPoison:
      PlayIfAny(CharacterSound("DeadSound"));
      break;
    case Notifications::PlayerLandedOnFloor:
      // The flag starts out set, so the first landing after the start of play is silent and clears
      // it; later landings are heard.
      if (_muteLandSound) {
        _muteLandSound = false;
        break;
      }
      PlayIfAny(kLandSound);
      break;
    case Notifications::SlowMovingFloorsBySkill:
    case Notifications::StopLevelObjectsBySkill:
      PlayIfAny("Sounds/SFX/Skill/SkillActivated");
      break;
    default:
      break;
  }
}

void Player::OnCoinPocketSound(int32_t notiID, const NotiParams& parameters) {
  if (IsDead() || parameters.empty()) return;
  // The pocket arrives as a handle and may already be destroyed, in which case there is no height
  // to compare.
  engine::GameObject* pocket = parameters[0].AsObject().get();
  if (!pocket) return;
  if (std::fabs(pocket->transform().position().y - transform().position().y) >= kCoinPocketSoundRange) return;
  PlayIfAny(notiID == Notifications::CoinPocketLanded ? kLandSound : "Sounds/SFX/LevelObjects/CoinPocket_Jump");
}

// The first parameter tells whether the stone broke or was merely hit. Unlike the hazard sounds,
// this one is not silenced by the character's death.
void Player::OnStoneSound(int32_t, const NotiParams& parameters) {
  PlayIfAny(parameters[0].AsBool() ? "Sounds/SFX/LevelObjects/StoneDestroy" : "Sounds/SFX/LevelObjects/StoneHit");
}

void Player::OnPoisonGasSound(int32_t, const NotiParams& parameters) {
  if (IsDead()) return;
  // The difference is taken without its sign, so gas above and below counts alike: with the player
  // at 10, gas from 6 to 14 is heard.
  if (std::fabs(parameters[0].AsVector().y - transform().position().y) <= kGasSoundRange)
    PlayIfAny("Sounds/SFX/LevelObjects/Poison_Shoot");
}

void Player::OnSideAttackerSignalSound(int32_t, const NotiParams& parameters) {
  if (IsDead()) return;
  if (std::fabs(parameters[0].AsVector().y - transform().position().y) <= kMissileSoundRange)
    PlayIfAny("Sounds/SFX/LevelObjects/MissileBeep");
}

void Player::OnToxicMonJumpToDownSound(int32_t, const NotiParams& parameters) {
  if (_playingToxicMonSound || IsDead()) return;
  const float y = parameters[0].AsVector().y;
  const float playerY = transform().position().y;
  // Heard only from above and by less than 8: with the player at 10, a monster at 17 sounds, while
  // one at 18 or at 10 does not.
  if (!(y - playerY < kToxicMonSoundRange && y > playerY)) return;
  // Keeps the monster quiet in the game scene while the run is still in ReadyToGame. This comes
  // before the flag is set, so a skipped jump does not silence the next one.
  PlayRun* run = PlayRun::Current();
  if (run && SceneServices::Current().Type() == eDirectorType::Game &&
      run->State() == PlayRun::eGameState::ReadyToGame)
    return;
  // For one second further jumps are ignored, so several monsters together do not pile up the same
  // sound. The job that clears the flag looks the player up again, as it may be gone by then.
  _playingToxicMonSound = true;
  PlayIfAny("Sounds/SFX/LevelObjects/dirty_mob");
  engine::Handle<Player> self = handle<Player>();
  DelegationWorker::CreateReservedJob(kToxicMonSoundSeconds, [self] {
    if (Player* p = self.get()) p->_playingToxicMonSound = false;
  });
}

// Needs no record: the ending music is the same for every character, with the volume and fade of
// the opening music.
void Player::OnEndingBGM(int32_t, const NotiParams&) {
  SoundManager::Instance().PlayBGMWithFadeIn("Sounds/BGM/Ending", true, kBgmVolume, kBgmFadeFactor);
}
