#pragma once
// How the character moves, in one place. The numbers are tied to the tower: floors 2.0 apart with slabs
// 0.48 thick (top surface at the floor's y), the character standing 0.346 above its floor.
//
// Gravity is tripled (29.43 down): the tap has to feel immediate, so the rise is fast and short and the
// drop onto the floor above follows at once. With a take-off of 11.8 the feet peak about 2.25 above the
// floor left (Box2D's step shaves a little off the textbook 2.37), a quarter above the floor above, and the
// whole climb lands in about 0.57 s. The hop goes up only 0.26 so that the head, 1.0 above the feet,
// stays a quarter unit under the slab above; it lasts about 0.27 s and covers 1.675 units sideways
// (HopDistance), enough to clear a monster's width and to sweep a coin hanging one unit over the floor.
// A drop through the floor takes about 0.37 s.
//
// The box is taller than the drawn figure (0.72) so that a missile flying one unit above the floor
// meets a standing character; its bottom is the feet, IntervalFromFloor under the position.
#include "engine/math/vec.h"

struct PlayerTuning {
  // Defaults of a newly made player; the template sets its own (below).
  static constexpr float DefaultJumpSpeed = 10.f;
  static constexpr engine::Vec2 DefaultMoveSpeed{10.f, 10.f};
  static constexpr float AllowedPositionX = 3.35f;
  static constexpr float IntervalFromFloor = 0.346f;

  // A hop covers half the way from the middle to a wall, so two hops from the middle reach a wall and every
  // hop lands on one of five places (0, ±1.675, ±3.35): a floor centred over the middle, a small one
  // included, stays in reach whatever the hops before. A hop lands within a step of its place and is set
  // onto it; a moving floor carries the character off this grid, as it should.
  static constexpr float HopDistance = AllowedPositionX / 2;
  static constexpr float HopSnap = 0.15f;

  // A tap, hop or drop that comes this long or less before the character can take it is kept and done the
  // moment it can: a player taps in rhythm with the landings, a little early, and a tap lost mid-air reads
  // as the game ignoring the finger. Longer ago it was meant for the move in the air, and is dropped.
  static constexpr float InputBufferSeconds = 0.15f;

  // What "Prefabs/Player" gives.
  static constexpr float JumpSpeed = 11.8f;
  static constexpr engine::Vec2 MoveSpeed{6.1f, 4.2f};
  static constexpr float GravityScale = 3.f;
  static constexpr float Mass = 1.f;
  static constexpr bool FreezeRotation = true;
  // Friction lets a moving floor carry the character; nothing should bounce.
  static constexpr float Friction = 1.f;
  static constexpr float Bounciness = 0.f;
  static constexpr engine::Vec2 ColliderSize{0.5f, 1.0f};
  // Box2D rests two boxes a thin skin apart; the box starts that much above the feet, so that a body at
  // rest on a floor and a body just snapped onto it stand at the same height.
  static constexpr float RestingSkin = 0.015f;
  static constexpr engine::Vec2 ColliderOffset{0.f, ColliderSize.y / 2 - IntervalFromFloor + RestingSkin};

  // A head blocked by a stone drops the character back; it never sinks below the height it jumped from.
  static constexpr float BlockedHeadDrop = 0.75f;
};
