/*
 * Stateless helpers that turn a raw contact, a player's state or a notification's parameters into
 * the yes-or-no answers and values hazard code branches on.
 */
#include "world/hazards/hazard_contact.h"

#include "services/bus/noti_param.h"
#include "engine/physics/collider2d.h"
#include "foundation/fsm/state_codes.h"
#include "world/player/player.h"

namespace hazard_contact {

Touched Of(engine::Collider2D& other) {
  engine::GameObject& object = other.gameObject();
  if (!object.CompareTag("Player")) return {};
  return {true, object.GetComponent<Player>()};
}

bool CrouchingOrDead(const Player* player) {
  if (!player) return false;
  const int state = player->StateCode();
  return state == StateCodes::Player::ReadyToJump || state == StateCodes::Player::KilledByPoison ||
         state == StateCodes::Player::KilledByEnemy;
}

// The kind is checked before the object is read, and `height` is written only on success, so the
// caller's starting value survives a false.
bool CasterHeight(const NotiParams& parameters, float& height) {
  if (parameters.empty() || parameters[0].kind() != NotiParam::Kind::Object) return false;
  engine::GameObject* caster = parameters[0].AsObject().get();
  if (!caster) return false;
  height = caster->transform().position().y;
  return true;
}

}  // namespace hazard_contact
