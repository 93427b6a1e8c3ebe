#include "services/bus/subscriptions.h"

#include <string>

#include "engine/io/log.h"
#include "services/scene/scene_services.h"

Subscriptions::Subscriptions(engine::Component& owner, eLifetime lifetime) : _lifetime(lifetime) {
  owner.AddLifetimeListener(*this);
  // Pooled objects register afresh on every use: room made with the object keeps those uses from
  // allocating.
  if (lifetime == eLifetime::UntilDisabled) _registrations.reserve(kReservedUntilDisabled);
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
  if (!SceneServices::TryCurrent()) return;
  _registrations.push_back(SceneServices::Notification().Register(notiID, std::move(handler)));
}

void Subscriptions::CancelAll() {
  // Cancelling only queues removals on the bus, so nothing can register on this list meanwhile; the
  // room is kept for the next enable of a pooled owner.
  for (auto& registration : _registrations) registration.Cancel();
  _registrations.clear();
}

void Subscriptions::OnComponentDisabled() {
  if (_lifetime == eLifetime::UntilDisabled) CancelAll();
}

void Subscriptions::OnComponentDestroyed() {
  _ownerDestroyed = true;
  CancelAll();
}
