#include "core/subscriptions.h"

#include "scene/scene_director.h"

Subscriptions::Subscriptions(engine::Component& owner, eLifetime lifetime) : _owner(owner), _lifetime(lifetime) {}

Subscriptions::~Subscriptions() { CancelAll(); }

void Subscriptions::Add(int32_t notiID, NotiHandler handler) {
  _cancellers.push_back(SceneDirector::Notification().AddObserver(notiID, std::move(handler)));
}

void Subscriptions::CancelAll() {
  // A canceller may run code that registers again; take the list first.
  std::vector<Canceller> cancellers;
  cancellers.swap(_cancellers);
  for (auto& cancel : cancellers)
    if (cancel) cancel();
}
