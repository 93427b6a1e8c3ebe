/*
 * Lends out pooled level objects and takes them back some time after a notification names them.
 * Awake creates the pool, so Take and Pool must not be called before it.
 */
#include "tooling/dev/dev_level_pool.h"

#include "foundation/jobs/delegation_worker.h"
#include "services/bus/notifications.h"
#include "engine/scene/game_object.h"

void DevLevelPool::Awake() {
  _pool = std::make_shared<Oakhollow::ObjectPool>("ObjectPool");
  _subscriptions.Add<&DevLevelPool::OnNeedsToObjectPooling>(Notifications::NeedsToObjectPooling, this);
}

engine::GameObject* DevLevelPool::Take(std::string_view templatePath, engine::Vec3 at) {
  engine::GameObject* g = _pool->Get(templatePath);
  // A null from the pool is passed on, so callers have to check.
  if (g) g->transform().SetPosition(at);
  return g;
}

void DevLevelPool::OnNeedsToObjectPooling(int32_t /*notiID*/, const NotiParams& parameters) {
  if (parameters.empty() || parameters[0].kind() != NotiParam::Kind::Object) return;
  engine::Handle<engine::GameObject> object = parameters[0].AsObject();
  // Handles, because the pool or the object may be gone when the delayed job runs; it then does
  // nothing.
  engine::Handle<DevLevelPool> self = handle<DevLevelPool>();
  DelegationWorker::CreateReservedJob(SecondsBeforeKeep, [self, object] {
    DevLevelPool* pool = self.get();
    engine::GameObject* g = object.get();
    if (pool && g && !g->isDestroyed()) pool->_pool->Keep(g, true);
  });
}
