#pragma once
// The displayable character: a root whose single child under LookObjectRoot is the current look, and the
// material effects applied to that look (glow, gray, the resurrection flash). The player controller
// builds on it; the selection and draw screens use it as their large preview figure.
#include <memory>
#include <vector>

#include "engine/math/vec.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "data/gamedata/character_type.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

// The glow colours of the character effects (alpha unused: the glow strength decides).
struct Colors {
  static constexpr engine::Color WhiteGlow{1, 1, 1, 0};
  static constexpr engine::Color YellowGlow{1, 1, 0.15f, 0};
};

class Character : public engine::Behaviour {
 public:
  using Colors = ::Colors;

  // Set in the template. The root's turn about y is the facing; its scale is what the scale effects move.
  engine::GameObject* LookObjectRoot = nullptr;
  // A handle: it lives on the look, which a change of look destroys.
  engine::Handle<engine::Animator> LinkedAnimator;

  // Replaces the look with the one the character's record names. Returns it, or nullptr when the record
  // or its template is missing (the current look then stays).
  virtual engine::GameObject* ChangeCharacterLook(eCharacterType characterType);

  void Awake() override;

  bool IsLookingToRight() const;
  void FlipX(bool flag);

  void ResetMaterials();
  void SetGraySprite();
  void ScaleUpForMoment(float factor, float seconds);
  void ResetGlow();
  // seconds > 0: one pulse up and back; otherwise an endless pulse until ResetGlow or the next Glow.
  void Glow(engine::Color targetColor, float seconds);
  // Returns the whole effect's length.
  float ShowResurrectionEffect(float scaleSeconds, float delaySecondsBeforeColorize, float colorizeSeconds);
  void SaveDefaultMaterials(engine::GameObject* target);
  void StopAnimation();
  engine::GameObject* GetBatObjectOfHitter() const;

  // Read access for the interface and tests.
  int glowEffectTweenID() const { return _glowEffectTweenID; }
  const std::vector<engine::Handle<engine::SpriteRenderer>>& spriteRenderers() const { return _spriteRenderers; }
  const std::shared_ptr<engine::Material>& defaultMaterial() const { return _defaultMaterial; }

 protected:
  // Gives `material` to every renderer of the look.
  void ApplyMaterial(const std::shared_ptr<engine::Material>& material);

  // Handles, since a replaced look goes away while the list may still be read.
  std::vector<engine::Handle<engine::SpriteRenderer>> _spriteRenderers;
  std::shared_ptr<engine::Material> _defaultMaterial;
  std::shared_ptr<engine::Material> _glowMaterial;
  int _glowEffectTweenID = 0;
  int _glowPulseTweenID = 0;
};
