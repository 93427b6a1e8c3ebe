#include "core/subscriptions.h"

#include <string>

#include "engine/io/log.h"
#include "scene/scene_director.h"

Subscriptions::Subscriptions(engine::Component& owner, eLifetime lifetime) : _lifetime(lifetime) {
  owner.AddLifetimeListener(*this);
}

Subscriptions::~Subscriptions() { CancelAll(); }

void Subscriptions::Add(int32_t notiID, NotiHandler handler) {
  if (_ownerDestroyed) {
    engine::Log::Warning("[Subscriptions]registration after its component was destroyed is ignored - " +
                         std::to_string(notiID));
    return;
  }
  // Templates are also built outside a playing scene (previews, the gallery, content checks). Without a
  // director there is no bus to hear and nothing that could post on one.
  if (!SceneDirector::TryInstance()) return;
  _cancellers.push_back(SceneDirector::Notification().AddObserver(notiID, std::move(handler)));
}

void Subscriptions::CancelAll() {
  // A canceller may run code that registers again; take the list first.
  std::vector<Canceller> cancellers;
  cancellers.swap(_cancellers);
  for (auto& cancel : cancellers)
    if (cancel) cancel();
  cancellers.clear();
  // Keeps the room for the next enable of a pooled owner.
  if (_cancellers.empty()) _cancellers.swap(cancellers);
}

void Subscriptions::OnComponentDisabled() {
  if (_lifetime == eLifetime::UntilDisabled) CancelAll();
}

void Subscriptions::OnComponentDestroyed() {
  _ownerDestroyed = true;
  CancelAll();
}
