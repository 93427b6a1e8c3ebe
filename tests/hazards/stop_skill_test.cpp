/*
 * Checks what the stop skill does to poison vents, missile spots and missiles. The skill arrives
 * as a StopLevelObjectsBySkill post that carries the caster, and each object compares the caster's
 * height with its own to decide whether to freeze. The tests place the caster with Caster, post,
 * and then read the state that shows freezing for that kind of object.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "services/bus/notifications.h"
#include "engine/anim/particle_system.h"
#include "engine/physics/collider2d.h"
#include "hazards/hazard_fixture.h"
#include "world/hazards/poison_gas.h"
#include "world/hazards/side_attacker.h"
#include "world/hazards/side_attacker_spot.h"

namespace {

using StopSkillTest = HazardTest;

// The skill freezes every vent, spot and missile within 10 units of the caster's height, and nothing
// further away; each measures from its own height.
TEST_F(StopSkillTest, StopsVentsSpotsAndMissilesWithinTenUnitsOnly) {
  // Hides the differences between the three kinds: make builds one that is running, and stopped
  // reads whether it has frozen. The loop below can then treat them all as plain game objects.
  struct Kind {
    const char* name;
    std::function<engine::GameObject*()> make;
    std::function<bool(engine::GameObject*)> stopped;
  };
  const Kind kinds[] = {
      {"vent",
       [&] {
         PoisonGas* vent = Spawn<PoisonGas>(kShortVentPath, {-3.6f, kGroundY + 0.4f, 0});
         // The vent gets its first frame before it is activated.
         game->Step();
         vent->Activate();
         return &vent->gameObject();
       },
       [](engine::GameObject* o) {
         auto* vent = o->GetComponent<PoisonGas>();
         const bool paused = o->GetComponentInChildren<engine::ParticleSystem>()->isPaused();
         // A frozen vent shows it in two ways, an endless period and paused particles. Checking
         // that they agree lets the particles alone give the answer.
         EXPECT_EQ(vent->ActivatePeriodSeconds == std::numeric_limits<float>::max(), paused);
         return paused;
       }},
      {"spot",
       [&] {
         engine::GameObject* floor = Floor();
         floor->AddComponent<SideAttackerSpot>();
         return floor;
       },
       [](engine::GameObject* o) { return !o->GetComponent<SideAttackerSpot>()->AllowedShot(); }},
      {"missile",
       [&] {
         SideAttacker* missile = Spawn<SideAttacker>(kMissilePath, {0, kGroundY + 1, 0});
         missile->Initialize(2, true);
         return &missile->gameObject();
       },
       [](engine::GameObject* o) { return o->GetComponent<SideAttacker>()->Velocity() == 0; }},
  };
  struct Case {
    float casterAbove;
    bool stops;
  };
  // The values lie just inside and just outside 10, above and below, so a check that ignores the
  // sign of the distance or has the wrong limit fails.
  const Case cases[] = {{0.f, true}, {9.9f, true}, {-9.9f, true}, {10.1f, false}, {-10.1f, false}};
  for (const Kind& kind : kinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(c.casterAbove));
      engine::GameObject* object = kind.make();
      game->StepSeconds(0.5f);
      // The height is read from the object after it has run for half a second, so the offset is
      // measured from where it is now.
      Post(Notifications::StopLevelObjectsBySkill, {Caster(object->transform().position().y + c.casterAbove)});
      EXPECT_EQ(kind.stopped(object), c.stops);
      engine::GameObject::Destroy(object);
      game->Step();
    }
  }
}

// Frozen while blowing, a vent keeps its blast; a stopped missile hangs where it is and still hits.
TEST_F(StopSkillTest, FrozenThingsStayAsTheyWere) {
  Floor();
  // A floor up, out of the character's way.
  PoisonGas* vent = Spawn<PoisonGas>(kShortVentPath, {-3.6f, kGroundY + 2.4f, 0});
  SideAttacker* missile = Spawn<SideAttacker>(kMissilePath, {0, kGroundY + 1, 0});
  missile->Initialize(4, true);
  game->Step();
  vent->Activate();
  // Lets the blast widen and the missile cover about 2 units from x -5, so both are stopped
  // midway.
  game->StepSeconds(0.5f);
  Post(Notifications::StopLevelObjectsBySkill, {Caster(kGroundY)});
  // Width and position are taken right after the stop, as the values that must still hold 5
  // seconds later.
  const float width = vent->Collider()->size().x;
  const float x = missile->transform().position().x;
  game->StepSeconds(5);
  EXPECT_TRUE(vent->Activated());
  EXPECT_FLOAT_EQ(vent->Collider()->size().x, width);
  // Wider than the resting size, which proves that the vent was blowing when it froze.
  EXPECT_GT(width, Vectors::PoisonGas::SizeOnDeactivate.x);
  EXPECT_FLOAT_EQ(missile->transform().position().x, x);

  // The missile cannot come to the character any more, so the character is placed at the missile's
  // x.
  Player* player = Character(x);
  ASSERT_NE(player, nullptr);
  game->Step(2);
  EXPECT_EQ(Count(Notifications::DamagedBySideAttacker), 1);
}

// A stop post without a caster (or with one already gone) changes nothing.
TEST_F(StopSkillTest, APostWithoutACasterIsIgnored) {
  PoisonGas* vent = Spawn<PoisonGas>(kShortVentPath, {-3.6f, kGroundY + 0.4f, 0});
  engine::GameObject* gone = Caster(kGroundY);
  // The reference is taken while the caster still exists, so the second post below names an object
  // that has since been destroyed.
  NotiParam::ObjectRef goneRef = gone->handle();
  engine::GameObject::Destroy(gone);
  game->Step();
  Post(Notifications::StopLevelObjectsBySkill);
  Post(Notifications::StopLevelObjectsBySkill, {goneRef});
  // A vent that had been stopped would have the largest float as its period instead of 2.
  EXPECT_FLOAT_EQ(vent->ActivatePeriodSeconds, 2);
}

}  // namespace
