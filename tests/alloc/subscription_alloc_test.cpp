/*
 * Switches an object off and on while notifications are sent, and checks that its registrations
 * come and go without the heap and without piling up. Going inactive cancels them through
 * Subscriptions, and OnEnable makes them again. The recorder is taken off the bus first, as its
 * copies would be counted.
 */
#include <gtest/gtest.h>

#include "services/bus/notifications.h"
#include "services/bus/subscriptions.h"
#include "engine/scene/game_object.h"
#include "play/directors/scene_director.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"
#include "support_alloc/allocation_count.h"

namespace {

// A pooled object's registrations, as every level object and player state makes them.
struct Pooled : engine::Behaviour {
  // UntilDisabled ends the registrations with each disable, which is why there is no OnDisable
  // here and why OnEnable must add them every time.
  Subscriptions subscriptions{*this, Subscriptions::eLifetime::UntilDisabled};
  int calls = 0;
  void OnEnable() override {
    subscriptions.Add<&Pooled::OnEvent>(Notifications::PlayerJump, this);
    subscriptions.Add<&Pooled::OnEvent>(Notifications::ChangedFloor, this);
  }
  void OnEvent(int32_t, const NotiParams&) { ++calls; }
};

TEST(SteadyState, RegisteringAndCancellingAsObjectsComeAndGoAllocatesNothing) {
  GameHarness game;
  NotiCenter::SetPostObserver({});  // the recorder itself keeps copies
  CreateDirectorObject<InputTestDirector>("Director");
  engine::GameObject* object = engine::GameObject::Create("Pooled");
  Pooled* pooled = object->AddComponent<Pooled>();
  // Warm-up: the bus's tables and the list's room reach their steady size.
  for (int i = 0; i < 3; ++i) {
    object->SetActive(false);
    SceneDirector::Notification().Send(Notifications::PlayerJump);
    object->SetActive(true);
    SceneDirector::Notification().Send(Notifications::PlayerJump);
  }
  size_t allocations;
  {
    AllocationCount count;
    for (int i = 0; i < 500; ++i) {
      object->SetActive(false);
      // Sent while the object is inactive, so neither this nor the next one may reach it.
      SceneDirector::Notification().Send(Notifications::PlayerJump);
      SceneDirector::Notification().Send(Notifications::ChangedFloor);
      object->SetActive(true);
      SceneDirector::Notification().Send(Notifications::PlayerJump);
    }
    allocations = count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  // Only the sends after a SetActive(true) count: 3 in the warm-up and 500 in the loop. A
  // registration left over would be called twice.
  EXPECT_EQ(pooled->calls, 3 + 500) << "one registration per enable, none left over from the last";
}

}  // namespace
