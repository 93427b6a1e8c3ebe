#pragma once
// The cowboy's bullet: it flies through floors and coins and breaks the first stone it meets.
#include "world/skills/projectile.h"

class CowboyShot : public Projectile {
 public:
  void OnHittedTarget(engine::GameObject* target) override;
};
