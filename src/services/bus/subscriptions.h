#pragma once
// The bus registrations of one component, cancelled together with it. A component keeps one of these as a
// member and registers through it; the registrations end when the component is destroyed and, for
// UntilDisabled lists (pooled and transient objects that register in OnEnable), when it is disabled.
// The component writes nothing in OnDisable or OnDestroy for it: the list hears those hooks itself.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "services/bus/noti_center.h"
#include "engine/scene/component.h"

class Subscriptions : private engine::ComponentLifetimeListener {
 public:
  enum class eLifetime { UntilDisabled, UntilDestroyed };

  explicit Subscriptions(engine::Component& owner, eLifetime lifetime = eLifetime::UntilDestroyed);
  ~Subscriptions() override;
  Subscriptions(const Subscriptions&) = delete;
  Subscriptions& operator=(const Subscriptions&) = delete;

  // Registers on the current director's bus; does nothing in a scene without a director. Refused, with a
  // warning, once the owner has been destroyed: nothing would ever cancel it.
  void Add(int32_t notiID, NotiHandler handler);
  // _subscriptions.Add<&Player::OnInput>(Notifications::ScreenTouchDown, this)
  template <auto Method, class Receiver>
  void Add(int32_t notiID, Receiver* receiver) {
    Add(notiID, NotiHandler::Of<Method>(receiver));
  }
  void CancelAll();
  size_t size() const { return _registrations.size(); }
  eLifetime lifetime() const { return _lifetime; }

 private:
  void OnComponentDisabled() override;
  void OnComponentDestroyed() override;

  static constexpr size_t kReservedUntilDisabled = 8;
  eLifetime _lifetime;
  bool _ownerDestroyed = false;
  std::vector<NotiCenter::Registration> _registrations;
};
