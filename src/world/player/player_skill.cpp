// The character's skill: counting its condition, firing its effect, the escape shows, and the judgement
// of every damage and death.
#include <algorithm>
#include <cmath>

#include "services/bus/notifications.h"
#include "services/sound/sound_manager.h"
#include "data/tables/game_info_record.h"
#include "engine/app/random.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/tween/tween_manager.h"
#include "world/items/item.h"
#include "world/player/player.h"
#include "services/scene/scene_services.h"

namespace {

using Codes = StateCodes::Player;

constexpr float kShortGlowSeconds = 0.35f;
constexpr float kArmedScale = 0.6f;
constexpr float kArmedScaleSeconds = 0.2f;
constexpr float kCoinCountDelay = 0.25f;
constexpr float kShowGlowSeconds = 0.2f;
constexpr float kShowTurnSeconds = 0.25f;
// Half of kShowTurnSeconds, so one leg out and one leg back fit the 0.25 s turn that runs beside
// them.
constexpr float kDragonLegSeconds = 0.125f;
constexpr float kDragonRise = 0.5f;
constexpr float kDragonSquash = 0.25f;
constexpr float kBatGlowSeconds = 0.05f;
// Glow strength gained per second. At 0.05 s, when the bat is due to be hidden, the flash stands
// at 0.05 * 10 = 0.5; the clamp to 1 matters only if a slow frame carries the elapsed time past
// 0.1 s.
constexpr float kBatGlowRate = 10.f;
constexpr const char* kSkillActivatedSound = "Sounds/SFX/Skill/SkillActivated";

void Post(int32_t code, const NotiParams& parameters = NotiParams::Empty()) {
  SceneServices::Notification().Send(code, parameters);
}

}  // namespace

// Without a record the skill fields keep their None and zero defaults, and just the damage and
// death observers are added. The condition picks its observer here, so changing _skillCondition
// later would not change what is listened to.
void Player::ReadyToSkill() {
  if (CharacterInfo) {
    _skillCondition = CharacterInfo->GetEnumData<eSkillCondition>("SkillCheck");
    SkillToActivate = CharacterInfo->GetEnumData<eSkillEffect>("SkillEffect");
    SkillShow = CharacterInfo->GetEnumData<eSkillShow>("SkillShow");
    SkillValue1 = CharacterInfo->GetFieldData<float>("SkillValue1");
    SkillValue2 = CharacterInfo->GetFieldData<float>("SkillValue2");
  }

  // OnDamged has no case of its own: OnDamaged is registered below for every character and does
  // that counting itself.
  switch (_skillCondition) {
    case eSkillCondition::OnFloor:
      AddObserver(Notifications::ChangedFloor, NotiHandler::Of<&Player::OnFloor>(this));
      break;
    case eSkillCondition::OnHittedStone:
    case eSkillCondition::OnCollisionToAllType:
      AddObserver(Notifications::StoneStrikedByJump, NotiHandler::Of<&Player::OnHittedStone>(this));
      break;
    case eSkillCondition::OnCoin:
      AddObserver(Notifications::ItemLooted, NotiHandler::Of<&Player::OnItemLooted>(this));
      break;
    default:
      break;
  }
  // A damage notice is not yet a death. OnDamaged either escapes it or posts the matching kill
  // notice, and that notice brings OnDead to choose between revival and game over.
  AddObserver(Notifications::DamagedByPoisonGas, NotiHandler::Of<&Player::OnDamaged>(this));
  AddObserver(Notifications::DamagedBySideAttacker, NotiHandler::Of<&Player::OnDamaged>(this));
  AddObserver(Notifications::PlayerKilledBySideAttacker, NotiHandler::Of<&Player::OnDead>(this));
  AddObserver(Notifications::PlayerKilledByPoison, NotiHandler::Of<&Player::OnDead>(this));
}

// Counts only a floor higher than any reached before, so going down and up again earns nothing:
// floors 1, 2, 1, 2, 3 count three times. The best floor rises even while a skill is armed, so
// floors climbed then are not counted afterwards.
void Player::OnFloor(int32_t, const NotiParams& parameters) {
  const int floor = parameters[0].AsInt();
  if (floor <= _bestFloorOnThisGame) return;
  _bestFloorOnThisGame = floor;
  ActivateSkill();
}

void Player::OnHittedStone(int32_t, const NotiParams&) { ActivateSkill(); }

void Player::OnItemLooted(int32_t, const NotiParams& parameters) {
  if (parameters[0].AsEnum<eItemType>() != eItemType::Coin) return;
  engine::Handle<Player> self = handle<Player>();
  // The count comes 0.25 s after the coin. The player may be gone by then, so the job keeps a
  // handle and looks it up again instead of holding the pointer.
  DelegationWorker::CreateReservedJob(kCoinCountDelay, [self] {
    if (Player* p = self.get()) p->ActivateSkill();
  });
}

// All conditions end up here, whichever observer saw them. Effects that wait for a hit are stored
// in ActivatedSkill and block further counting until UsedSkill; the others act at once and leave
// it at None, so the next occurrence counts again. The object passed in is not read.
void Player::ActivateSkill(engine::GameObject*) {
  if (IsDead() || ActivatedSkill != eSkillEffect::None) return;
  ++_conditionCountToSkillActivate;
  // Read at every count, so a record changed during play takes effect at once.
  const float needed = CharacterInfo ? CharacterInfo->GetFieldData<float>("SkillCheckValue") : 0.f;
  // With a needed value of 3 the first two counts return and the third goes on, since 3 > 3 is
  // false. A value of 0 or 1, or no record at all, fires on every count.
  if (needed > static_cast<float>(_conditionCountToSkillActivate)) return;
  // Cleared before the effect runs, so a coin draw that fails below still uses up the whole count.
  _conditionCountToSkillActivate = 0;

  switch (SkillToActivate) {
    case eSkillEffect::EscapeFromSideAttacker:
    case eSkillEffect::EscapeFromPoisonGas:
    case eSkillEffect::EscapeFromAllAttack:
    case eSkillEffect::Resurrection:
      ActivatedSkill = SkillToActivate;
      Glow(Colors::YellowGlow, 0);
      ScaleUpForMoment(kArmedScale, kArmedScaleSeconds);
      SoundManager::Instance().PlayEffectSound(kSkillActivatedSound);
      break;
    case eSkillEffect::StopLevelObjects:
      Glow(Colors::YellowGlow, kShortGlowSeconds);
      Post(Notifications::StopLevelObjectsBySkill, {&gameObject()});
      break;
    case eSkillEffect::SlowMovingFloors:
      Glow(Colors::YellowGlow, kShortGlowSeconds);
      Post(Notifications::SlowMovingFloorsBySkill, {&gameObject(), SkillValue1});
      break;
    case eSkillEffect::GetCoin:
      // SkillValue2 is the chance: at 0.3 a draw of 0.2 pays and one of 0.5 does not. SkillValue1
      // is the amount, rounded down, so 2.9 posts 2.
      if (engine::Random::Value() > SkillValue2) break;
      Glow(Colors::YellowGlow, kShortGlowSeconds);
      Post(Notifications::AcquiredCoinBySkill, {static_cast<int32_t>(std::floor(SkillValue1))});
      break;
    case eSkillEffect::ProjectileToStone:
      Glow(Colors::YellowGlow, kShortGlowSeconds);
      Post(Notifications::CowboyShotBySkill, {SkillValue1, SkillValue2});
      break;
    case eSkillEffect::RemoveStone:
    case eSkillEffect::None:
      break;
  }
}

// Disarming also reopens the counting in ActivateSkill, which starts again from zero.
void Player::UsedSkill() {
  ActivatedSkill = eSkillEffect::None;
  _conditionCountToSkillActivate = 0;
}

// Clears the field that OnDead tests, so the next death goes to game over. Any other skill is left
// as it is.
void Player::DisableRessurction() {
  if (SkillToActivate == eSkillEffect::Resurrection) SkillToActivate = eSkillEffect::None;
}

void Player::Resurrect() { Post(Notifications::RequedtedResurrection, {transform().position().y}); }

void Player::OnDamaged(int32_t notiID, const NotiParams& parameters) {
  if (IsDead()) return;
  // Counting comes before the armed effect is read, so a hit can arm the very skill that escapes
  // it: with a needed value of 1 and EscapeFromAllAttack, the first hit already leads to
  // EscapeDanger.
  if (_skillCondition == eSkillCondition::OnDamged) ActivateSkill();

  const eSkillEffect armed = ActivatedSkill;
  const bool escapes = armed == eSkillEffect::EscapeFromAllAttack ||
                       (notiID == Notifications::DamagedBySideAttacker && armed == eSkillEffect::EscapeFromSideAttacker) ||
                       (notiID == Notifications::DamagedByPoisonGas && armed == eSkillEffect::EscapeFromPoisonGas);
  if (escapes) {
    ChangeState(Codes::EscapeDanger);
    return;
  }
  // Only the first parameter is passed on, and a damage notice without any gives a kill notice
  // without any.
  NotiParams killParameters;
  if (!parameters.empty()) killParameters.Add(parameters[0]);
  // Just two damage codes are registered for this handler, so whatever is not the side attacker is
  // poison gas.
  Post(notiID == Notifications::DamagedBySideAttacker ? Notifications::PlayerKilledBySideAttacker
                                                       : Notifications::PlayerKilledByPoison,
       killParameters);
}

// Tests SkillToActivate, not ActivatedSkill, so the revival request does not wait for a count to
// arm it. A death sends either that request or GameOver, never both.
void Player::OnDead(int32_t, const NotiParams&) {
  if (SkillToActivate == eSkillEffect::Resurrection) {
    Resurrect();
    return;
  }
  Post(Notifications::GameOver);
}

// --- Shows ---

void Player::RotateToY(float seconds) {
  if (!LookObjectRoot) return;
  engine::GameObject* root = LookObjectRoot;
  // From the left (0) a whole turn on through 180 to 360; from the right (180) out to 360 and back.
  const bool right = IsLookingToRight();
  const float start = right ? 180.f : 0.f;
  const float middle = right ? 360.f : 180.f;
  const float end = right ? 180.f : 360.f;
  // Two tweens in a row, each with its own easing, so the turn slows down at the middle angle as
  // well as at the end. The second starts from the completion of the first.
  const float half = seconds / 2;
  auto setAngle = [root](float angle) { root->transform().SetLocalRotation(engine::Quat::Euler(0, angle, 0)); };
  engine::Tweens()
      .Value(root, start, middle, half, setAngle)
      .SetEase(engine::Ease::InOutQuad)
      .SetOnComplete([root, middle, end, half, setAngle] {
        engine::Tweens().Value(root, middle, end, half, setAngle).SetEase(engine::Ease::InOutQuad);
      });
}

void Player::ShowRollingDragonJump() {
  Glow(Colors::WhiteGlow, kShowGlowSeconds);
  RotateToY(kShowTurnSeconds);
  if (!LookObjectRoot) return;
  engine::Tweens()
      .MoveLocal(LookObjectRoot, {0, kDragonRise, 0}, kDragonLegSeconds)
      .SetEase(engine::Ease::InOutQuad)
      .SetLoopPingPong(1);
  // The current height and depth go back into the target, so only the width is squeezed.
  const engine::Vec3 scale = LookObjectRoot->transform().localScale();
  engine::Tweens()
      .Scale(LookObjectRoot, {kDragonSquash, scale.y, scale.z}, kDragonLegSeconds)
      .SetEase(engine::Ease::InOutQuad)
      .SetLoopPingPong(1);
}

// The turn and the body glow play even when the look has no bat; everything after the early return
// needs one.
void Player::SwingTheBat() {
  engine::GameObject* bat = GetBatObjectOfHitter();
  if (bat) bat->SetActive(true);
  RotateToY(kShowTurnSeconds);
  Glow(Colors::WhiteGlow, kShowGlowSeconds);
  if (!bat) return;
  engine::SpriteRenderer* renderer = bat->GetComponent<engine::SpriteRenderer>();
  if (renderer && renderer->sharedMaterial()) {
    // The bat's own copy, so its flash stays off the body's glow.
    std::shared_ptr<engine::Material> own = renderer->sharedMaterial()->Clone();
    renderer->SetMaterial(own);
    // A new swing stops the job of the previous one, which still writes to the earlier copy. The
    // lambda shares ownership of its material, so the copy lives as long as the job does.
    if (_batGlowCanceller) _batGlowCanceller();
    _batGlowCanceller = DelegationWorker::CreateJobOnUpdate(kBatGlowSeconds, [own, elapsed = 0.f]() mutable {
      elapsed += engine::Time::deltaTime();
      own->SetFloat("_GlowStrength", std::clamp(elapsed * kBatGlowRate, 0.f, 1.f));
    });
  }
  // The look, and the bat with it, may be destroyed before the delay is over, so the job holds a
  // handle.
  engine::Handle<engine::GameObject> batHandle = bat->handle();
  DelegationWorker::CreateReservedJob(kBatGlowSeconds, [batHandle] {
    if (engine::GameObject* b = batHandle.get()) b->SetActive(false);
  });
}
