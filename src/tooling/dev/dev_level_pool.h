#pragma once
// The development tower's object pool: its level objects come from it, and whatever leaves play (a
// missile past the wall, a picked coin, a broken stone) goes back to it 4 s later, as in a run, so a
// long session neither piles up objects nor makes new ones.
#include <memory>
#include <string_view>

#include "services/bus/noti_param.h"
#include "services/bus/subscriptions.h"
#include "engine/scene/behaviour.h"
#include "foundation/pool/object_pool.h"

class DevLevelPool : public engine::Behaviour {
 public:
  static constexpr float SecondsBeforeKeep = 4.f;

  Oakhollow::ObjectPool& Pool() { return *_pool; }
  engine::Handle<Oakhollow::ObjectPool> PoolHandle() const { return engine::Handle<Oakhollow::ObjectPool>(_pool); }
  // An object of the template at `at`, from the pool.
  engine::GameObject* Take(std::string_view templatePath, engine::Vec3 at);

  void Awake() override;

 private:
  void OnNeedsToObjectPooling(int32_t notiID, const NotiParams& parameters);

  std::shared_ptr<Oakhollow::ObjectPool> _pool;
  Subscriptions _subscriptions{*this};
};
