#pragma once
// The climbing character: the look of Character plus a dynamic body, the ten-state machine that carries
// its moves, the translation of touches into moves, floor and stone contacts, the kill reactions, its
// sounds, and the character's skill (what is counted, what fires, which hits a skill escapes, and whether
// a death ends the game or asks for a revival).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/noti_center.h"
#include "services/bus/subscriptions.h"
#include "engine/math/vec.h"
#include "engine/render/material.h"
#include "foundation/fsm/fsm_system.h"
#include "foundation/fsm/state_codes.h"
#include "data/gamedata/character_type.h"
#include "data/gamedata/skill_types.h"
#include "world/player/character.h"
#include "world/player/death_cause.h"
#include "world/player/player_tuning.h"

namespace engine {
class BoxCollider2D;
class GameObject;
class Rigidbody2D;
struct Collision2D;
}  // namespace engine

namespace Oakhollow {
class GameInfoRecord;
}

class Player : public Character {
 public:
  // --- Tuning; the template may override the defaults (see player_tuning.h) ---
  float JumpSpeed = PlayerTuning::DefaultJumpSpeed;
  engine::Vec2 MoveSpeed = PlayerTuning::DefaultMoveSpeed;
  float AllowedPositionX = PlayerTuning::AllowedPositionX;
  float IntervalFromFloor = PlayerTuning::IntervalFromFloor;

  // Set by the template; cleared by DetachPhysics.
  engine::Rigidbody2D* RigidBody = nullptr;
  engine::BoxCollider2D* BoxCollider = nullptr;

  // While set, touches and swipes are ignored.
  bool LockInput = false;
  // The character's record of the table "Character"; null for a type without one. It lives in the scene
  // director's table cache, which lasts as long as the scene and so as this player.
  Oakhollow::GameInfoRecord* CharacterInfo = nullptr;
  eCharacterType CharacterType = eCharacterType::Pelko;
  // Given to the look when the character dies of poison; its "_DissolveAmount" dissolves it.
  std::shared_ptr<engine::Material> MaterialOnPoison;

  // --- The skill, read from the record once before the first frame ---
  // The armed effect; None while nothing is armed. Counting stops while something is armed.
  eSkillEffect ActivatedSkill = eSkillEffect::None;
  eSkillEffect SkillToActivate = eSkillEffect::None;
  eSkillShow SkillShow = eSkillShow::None;
  float SkillValue1 = 0;
  float SkillValue2 = 0;

  Player();
  ~Player() override;

  // --- Derived values ---
  int StateCode() const { return _fsm.CurrentStateID(); }
  bool IsDead() const;
  bool IsEnableJump() const;
  bool IsEnablePhysics() const { return RigidBody != nullptr && BoxCollider != nullptr; }
  // Only in the play scene: standing on the ground floor.
  bool IsOn1F() const;
  // The character's name in the current language, as the string table keeps it.
  const std::string& CharacterName() const;
  eSkillCondition SkillCondition() const { return _skillCondition; }
  int ConditionCount() const { return _conditionCountToSkillActivate; }
  int BestFloorOnThisGame() const { return _bestFloorOnThisGame; }
  // What killed the character last; None while it has not died.
  eDeathCause DeathCause() const { return _deathCause; }

  // --- Operations ---
  // Call before the first frame: the skill is read from the record then.
  void SetCharacter(eCharacterType type);
  engine::GameObject* ChangeCharacterLook(eCharacterType characterType) override;
  void ChangeState(int code, float value1 = 0, float value2 = 0);
  void Jump(float powerRatio);
  void ToggleStateLog();
  void DetachPhysics();
  // The stage-end balloon takes the character: it stops, floats and no longer takes input.
  void GetOnAirballoon();
  // A registration that lives as long as the player.
  void AddObserver(int32_t notiID, NotiHandler handler);
  // The poison death: the look dissolves over 2 s.
  void KilledByPosison();

  // --- Skill operations ---
  void ReadyToSkill();
  // Counts one occurrence of the condition and fires the effect when the count is due.
  void ActivateSkill(engine::GameObject* skillTargetObject = nullptr);
  void UsedSkill();
  // The poison river swallows a character for good: no revival from it.
  void DisableRessurction();
  void Resurrect();
  // A full or half turn of the look about the vertical axis that ends facing the same way.
  void RotateToY(float seconds);
  void ShowRollingDragonJump();
  void SwingTheBat();

  // Nudges the x position back within the side bounds.
  void KeepWithinSides();

  // --- Engine hooks ---
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  void OnDestroy() override;

  // The state machine, for the states themselves and for tests.
  FSMSystem<Player>& Fsm() { return _fsm; }

 private:
  friend class PlayerJumpState;
  friend class PlayerEscapeDangerState;

  void OnInput(int32_t notiID, const NotiParams& parameters);
  // Does the tap, hop or drop if the character can take it now; false if it cannot.
  bool TryInput(int32_t notiID);
  // The one move kept for the moment the character can take it (InputBufferSeconds).
  void PlayBufferedInput();
  void OnKilled(int32_t notiID, const NotiParams& parameters);
  static eDeathCause CauseOf(int32_t notiID, const NotiParams& parameters);
  void OnStrikedStone(int32_t notiID, const NotiParams& parameters);

  // Skill observers.
  void OnFloor(int32_t notiID, const NotiParams& parameters);
  void OnHittedStone(int32_t notiID, const NotiParams& parameters);
  void OnItemLooted(int32_t notiID, const NotiParams& parameters);
  void OnDamaged(int32_t notiID, const NotiParams& parameters);
  void OnDead(int32_t notiID, const NotiParams& parameters);

  // Sounds.
  void ReadyToPlaySound();
  void OnGameStartBGM(int32_t notiID, const NotiParams& parameters);
  void OnPlayerSound(int32_t notiID, const NotiParams& parameters);
  void OnCoinPocketSound(int32_t notiID, const NotiParams& parameters);
  void OnStoneSound(int32_t notiID, const NotiParams& parameters);
  void OnPoisonGasSound(int32_t notiID, const NotiParams& parameters);
  void OnSideAttackerSignalSound(int32_t notiID, const NotiParams& parameters);
  void OnToxicMonJumpToDownSound(int32_t notiID, const NotiParams& parameters);
  void OnEndingBGM(int32_t notiID, const NotiParams& parameters);
  // A "Character" record field holding a sound path, without its extension; empty without a record.
  // The character's own four are read once per record, so a jump or a landing builds no text.
  const std::string& CharacterSound(const char* field) const;
  struct CharacterSoundPath {
    const char* field;
    std::string path;
  };
  mutable std::array<CharacterSoundPath, 4> _characterSounds{
      {{"BGM", {}}, {"JumpSound", {}}, {"MoveSound", {}}, {"DeadSound", {}}}};
  mutable const Oakhollow::GameInfoRecord* _characterSoundsOf = nullptr;
  mutable std::string _otherSound;

  FSMSystem<Player> _fsm;
  Subscriptions _subscriptions{*this};

  eSkillCondition _skillCondition = eSkillCondition::None;
  int _bestFloorOnThisGame = 0;
  int _conditionCountToSkillActivate = 0;

  // A tap, hop or drop that came too early; 0 for none. Only the latest is kept.
  eDeathCause _deathCause = eDeathCause::None;
  int32_t _bufferedInput = 0;
  float _bufferedInputAt = 0;
  bool _muteLandSound = true;
  bool _playingToxicMonSound = false;
  bool _listensToLanding = false;
  // Where the current jump left from, and whether a stone stopped its head (see OnStrikedStone).
  float _takeOffPositionY = 0;
  bool _headBlockedByStone = false;
  DelegationWorker::CancelCallback _dissolveCanceller;
  DelegationWorker::CancelCallback _batGlowCanceller;
};
