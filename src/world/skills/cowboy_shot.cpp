/*
 * Turns a bullet's touch on a stone into a sound and a strike, then gives the bullet up.
 */
#include "world/skills/cowboy_shot.h"

#include "services/sound/sound_manager.h"
#include "engine/scene/game_object.h"
#include "world/hazards/stone.h"

void CowboyShot::OnHittedTarget(engine::GameObject* target) {
  // Floors, coins and everything else are flown through.
  if (!target || !target->CompareTag("Stone")) return;
  SoundManager::Instance().PlayEffectSound("Sounds/SFX/LevelObjects/StoneDestroy");
  if (auto* stone = target->GetComponent<Stone>()) stone->OnStrike(true, true, _flyAwayPower);
  // Once released, the base class ignores further touches.
  Release();
}
