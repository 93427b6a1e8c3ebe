#pragma once
// Small builders and a contact recorder shared by the physics scene tests.
#include <string>
#include <vector>

#include "engine/backend/headless/harness.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"

namespace physics_test {

using namespace engine;

// One frame is exactly one physics step, so step counts in the logs are frame counts.
inline HarnessOptions OneStepPerFrame() {
  HarnessOptions o;
  o.frameSeconds = 0.02f;
  return o;
}

// Layers for these tests, in the slots a game would give them; the engine itself names none of them.
struct TestLayers {
  static constexpr int Floor = 8;
  static constexpr int Enemy = 9;
  static constexpr int Player = 10;
  static constexpr int Item = 11;
};

struct ContactLog : Behaviour {
  struct Entry {
    std::string what;
    std::string other;
    int step;
  };
  std::vector<Entry>* out;
  int step = 0;
  explicit ContactLog(std::vector<Entry>* o) : out(o) {}
  void FixedUpdate() override { ++step; }
  void OnCollisionEnter2D(const Collision2D& c) override { out->push_back({"enter", c.gameObject->name(), step}); }
  void OnCollisionExit2D(const Collision2D& c) override { out->push_back({"exit", c.gameObject->name(), step}); }
  // Collision stays come every step while resting, so only tests that ask for them record them.
  bool recordCollisionStays = false;
  void OnCollisionStay2D(const Collision2D& c) override {
    if (recordCollisionStays) out->push_back({"stay", c.gameObject->name(), step});
  }
  void OnTriggerEnter2D(Collider2D& c) override { out->push_back({"tenter", c.gameObject().name(), step}); }
  void OnTriggerStay2D(Collider2D& c) override { out->push_back({"tstay", c.gameObject().name(), step}); }
  void OnTriggerExit2D(Collider2D& c) override { out->push_back({"texit", c.gameObject().name(), step}); }
};

inline int CountOf(const std::vector<ContactLog::Entry>& log, const std::string& what) {
  int n = 0;
  for (auto& e : log) n += e.what == what;
  return n;
}

struct BoxDesc {
  std::string name;
  Vec2 position;
  Vec2 size{1, 1};
  int layer = Layers::Default;
  bool dynamic = false;
  bool trigger = false;
  std::vector<ContactLog::Entry>* log = nullptr;
};

// Built inactive and then switched on, as the game's templates are, so the creation hooks see the fields.
inline GameObject* MakeBox(const BoxDesc& s) {
  GameObject* g = GameObject::Create(s.name, nullptr, false);
  g->SetLayer(s.layer);
  g->transform().SetPosition(Vec3(s.position));
  if (s.dynamic) g->AddComponent<Rigidbody2D>()->SetFreezeRotation(true);
  auto* box = g->AddComponent<BoxCollider2D>();
  box->SetSize(s.size);
  box->SetIsTrigger(s.trigger);
  if (s.log) g->AddComponent<ContactLog>(s.log);
  g->SetActive(true);
  return g;
}

}  // namespace physics_test
