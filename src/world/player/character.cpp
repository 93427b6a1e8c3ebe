/*
 * Swaps the look under LookObjectRoot and plays material and scale effects on it. A look change
 * gathers the new look's sprite renderers and its default material through SaveDefaultMaterials,
 * and the effects then work on that saved list: ApplyMaterial puts an effect material on,
 * ResetMaterials puts the default back. Glows run as tweens whose ids are kept so that the next
 * glow can cancel them. The resurrection flash continues in a delayed job, which reaches the
 * character through a handle.
 */
#include "world/player/character.h"

#include <cmath>

#include "foundation/jobs/delegation_worker.h"
#include "services/sound/sound_manager.h"
#include "data/tables/enum_registry.h"
#include "engine/anim/animator.h"
#include "engine/io/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "engine/tween/tween_manager.h"
#include "data/gamedata/game_data.h"

namespace {

constexpr const char* kGlowMaterial = "Materials/Glow";
constexpr const char* kGrayMaterial = "Materials/GraySprite";
constexpr const char* kGlowColor = "_Color";
constexpr const char* kGlowStrength = "_GlowStrength";
constexpr float kGlowPeak = 0.8f;
constexpr float kEndlessGlowLegSeconds = 0.2f;

}  // namespace

// A look already present in the template has not passed through ChangeCharacterLook, so its
// renderers are gathered here.
void Character::Awake() {
  if (LookObjectRoot) SaveDefaultMaterials(LookObjectRoot);
  // One glow for every pulse: a pulse in play then loads and copies nothing.
  _glowMaterial = engine::Material::Load(kGlowMaterial);
}

bool Character::IsLookingToRight() const {
  if (!LookObjectRoot) return false;
  // A half turn about y reads back as 180 up to rounding.
  return std::fabs(LookObjectRoot->transform().localEulerAngles().y - 180.f) < 0.01f;
}

// True turns the root by 180 degrees, which IsLookingToRight reports as facing right; the unturned
// look therefore counts as facing left.
void Character::FlipX(bool flag) {
  if (!LookObjectRoot) return;
  LookObjectRoot->transform().SetLocalRotation(flag ? engine::Quat::Euler(0, 180, 0) : engine::Quat::Identity());
}

// Handles whose renderer has been destroyed resolve to null and are skipped.
void Character::ApplyMaterial(const std::shared_ptr<engine::Material>& material) {
  for (const auto& renderer : _spriteRenderers)
    if (engine::SpriteRenderer* r = renderer.get()) r->SetMaterial(material);
}

// Gives every renderer the one saved default, which came from the first renderer found, so the
// parts of a look are expected to share a material. This also takes off the gray.
void Character::ResetMaterials() { ApplyMaterial(_defaultMaterial); }

void Character::SetGraySprite() {
  if (auto gray = engine::Material::Load(kGrayMaterial)) ApplyMaterial(gray);
}

void Character::ScaleUpForMoment(float factor, float seconds) {
  if (!LookObjectRoot) return;
  // The factor is an absolute target, not a multiple of the current scale: 1.2 means a scale of
  // 1.2 on x and y whatever the root had before, with z at 1. The ping-pong brings it back.
  engine::Tweens()
      .Scale(LookObjectRoot, {factor, factor, 1}, seconds)
      .SetEase(engine::Ease::InOutBack)
      .SetLoopPingPong(1);
}

// Cancels the endless glow, whose id is 0 when none runs. A single pulse is not cancelled here: it
// goes on setting the strength of the glow material while the renderers are back on the default
// one, and the next Glow stops it.
void Character::ResetGlow() {
  if (_glowEffectTweenID != 0) {
    engine::Tweens().Cancel(_glowEffectTweenID);
    _glowEffectTweenID = 0;
  }
  ResetMaterials();
}

void Character::Glow(engine::Color targetColor, float seconds) {
  if (_glowEffectTweenID != 0) ResetGlow();
  // The pulse before this one would still set the strength of the same material.
  if (_glowPulseTweenID != 0) {
    engine::Tweens().Cancel(_glowPulseTweenID);
    _glowPulseTweenID = 0;
  }
  // A second try, for a call before Awake or after a failed load there; without the material no
  // tween is started.
  if (!_glowMaterial) _glowMaterial = engine::Material::Load(kGlowMaterial);
  if (!_glowMaterial) return;
  ApplyMaterial(_glowMaterial);
  _glowMaterial->SetColor(kGlowColor, targetColor);

  // The tweens belong to this object, which owns the material: a plain pointer is enough.
  engine::Material* glow = _glowMaterial.get();
  auto setStrength = [glow](float v) { glow->SetFloat(kGlowStrength, v); };
  if (seconds > 0) {
    // A single pulse; the material stays on at strength 0 until the next reset.
    _glowPulseTweenID = engine::Tweens()
                            .Value(&gameObject(), 0.f, kGlowPeak, seconds, setStrength)
                            .SetEase(engine::Ease::InOutQuad)
                            .SetLoopPingPong(1)
                            .id();
  } else {
    // Kept under its own id because this glow has no end of its own: ResetGlow, or the next Glow
    // through it, has to find and cancel it.
    _glowEffectTweenID = engine::Tweens()
                             .Value(&gameObject(), 0.f, kGlowPeak, kEndlessGlowLegSeconds, setStrength)
                             .SetEase(engine::Ease::InOutQuad)
                             .SetLoopPingPong(0)
                             .id();
  }
}

engine::GameObject* Character::ChangeCharacterLook(eCharacterType characterType) {
  // The record, the template path and the root are checked before the old look is touched, so a
  // failure in these checks leaves the current look in place.
  Oakhollow::GameInfoRecord* record = GameData::CharacterInfo(characterType);
  if (!record) {
    engine::Log::Warning("[Player::ChangeLook]Unregistered character type - " + Oakhollow::EnumName(characterType));
    return nullptr;
  }
  std::string path = record->GetResourcePath("Look");
  if (path.empty() || !engine::Prefabs::Exists(path)) {
    engine::Log::Error("[Player::ChangeLook]not found prefab path - " + path);
    return nullptr;
  }
  if (!LookObjectRoot) {
    engine::Log::Error("[Character]no look root to hold the look - " + gameObject().name());
    return nullptr;
  }

  engine::Transform& root = LookObjectRoot->transform();
  if (root.childCount() > 0) {
    // Out of the hierarchy now, not at the end of the frame, so that a second change in the same frame
    // replaces the new look rather than stacking another one beside it.
    engine::GameObject& old = root.GetChild(0)->gameObject();
    old.SetActive(false);
    old.transform().SetParent(nullptr, false);
    engine::GameObject::Destroy(&old);
  }
  root.SetLocalRotation(engine::Quat::Identity());

  engine::GameObject* look = engine::Prefabs::Instantiate(path);
  if (!look) return nullptr;
  // Replaces the list that still refers to the old look; without this the effects would find no
  // living renderers.
  SaveDefaultMaterials(look);
  look->transform().SetParent(&root, false);
  look->transform().SetLocalPosition(engine::Vec3::Zero());
  look->transform().SetLocalScale(engine::Vec3::One());

  // The bat is looked up below LookObjectRoot, so this has to follow the parenting. Its renderer
  // is already in the saved list, because inactive parts are gathered too.
  if (characterType == eCharacterType::Hitter)
    if (engine::GameObject* bat = GetBatObjectOfHitter()) bat->SetActive(false);
  return look;
}

float Character::ShowResurrectionEffect(float scaleSeconds, float delaySecondsBeforeColorize, float colorizeSeconds) {
  // With 0.3, 0.2 and 0.5 seconds the look grows until 0.3, holds its full light until 0.5, fades
  // until 1.0, and 1.0 is returned. The sum is returned even without a look root, so callers can
  // wait on it either way.
  float total = scaleSeconds + delaySecondsBeforeColorize + colorizeSeconds;
  if (!LookObjectRoot) return total;
  engine::GameObject* root = LookObjectRoot;
  // Read before the squash below; both the tween and the final step return to this value.
  engine::Vec3 scale = root->transform().localScale();

  std::shared_ptr<engine::Material> glow = engine::Material::Load(kGlowMaterial);
  if (glow) {
    ApplyMaterial(glow);
    glow->SetColor(kGlowColor, Colors::WhiteGlow);
    glow->SetFloat(kGlowStrength, 1.f);
  }

  // From a flat, wide line of light back to full size.
  root->transform().SetLocalScale({scale.x * 1.6f, scale.y * 0.05f, scale.z});
  // From a scale of 1 by 1 the look starts 1.6 wide and 0.05 high and grows back to 1 by 1.
  engine::Tweens().Scale(root, scale, scaleSeconds).SetEase(engine::Ease::Linear);
  SoundManager::Instance().PlayEffectSound("Sounds/SFX/Skill/SkillActivated");

  // The character may be destroyed before the delay is over, so the job and its final step each
  // resolve the handle again. The glow material is held by the lambdas themselves and outlives a
  // change of look.
  engine::Handle<Character> self = handle<Character>();
  DelegationWorker::CreateReservedJob(scaleSeconds + delaySecondsBeforeColorize, [self, glow, scale,
                                                                                 colorizeSeconds] {
    Character* character = self.get();
    if (!character) return;
    auto finish = [self, scale] {
      if (Character* c = self.get()) {
        if (c->LookObjectRoot) c->LookObjectRoot->transform().SetLocalScale(scale);
        c->ResetMaterials();
      }
    };
    // Without the material there is nothing to fade, so scale and materials are restored at once.
    if (!glow) {
      finish();
      return;
    }
    engine::Tweens()
        .Value(&character->gameObject(), 1.f, 0.f, colorizeSeconds,
               [glow](float v) { glow->SetFloat(kGlowStrength, v); })
        .SetEase(engine::Ease::Linear)
        .SetOnComplete(finish);
  });
  return total;
}

// Starts from an empty list, so a null target or a look without sprites leaves no renderers and no
// default material.
void Character::SaveDefaultMaterials(engine::GameObject* target) {
  _spriteRenderers.clear();
  _defaultMaterial.reset();
  if (!target) return;
  // Inactive parts too: the hitter's bat is hidden until its swing and must glow with the rest.
  std::vector<engine::SpriteRenderer*> found = target->GetComponentsInChildren<engine::SpriteRenderer>(true);
  _spriteRenderers.reserve(found.size());
  for (engine::SpriteRenderer* r : found) _spriteRenderers.push_back(r->handle<engine::SpriteRenderer>());
  if (!found.empty()) _defaultMaterial = found.front()->sharedMaterial();
}

void Character::StopAnimation() {
  engine::Animator* animator = LinkedAnimator.get();
  if (!animator) return;
  animator->Rebind();
  animator->SetEnabled(false);
}

engine::GameObject* Character::GetBatObjectOfHitter() const {
  if (!LookObjectRoot) return nullptr;
  // An instance may carry the "(Clone)" suffix or the plain template name, so both are tried.
  // Other looks have no such child and yield null.
  engine::Transform* bat = LookObjectRoot->transform().Find("BaseballPlayer(Clone)/Bat");
  if (!bat) bat = LookObjectRoot->transform().Find("BaseballPlayer/Bat");
  return bat ? &bat->gameObject() : nullptr;
}
