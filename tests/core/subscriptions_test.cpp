#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/bus/noti_center.h"
#include "services/bus/notifications.h"
#include "services/bus/subscriptions.h"
#include "engine/scene/game_object.h"
#include "play/directors/scene_director.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"

using eLifetime = Subscriptions::eLifetime;

namespace {

constexpr int32_t kJump = Notifications::PlayerJump;
constexpr int32_t kFloor = Notifications::ChangedFloor;

// What the listeners heard, kept outside them so a count survives its listener.
struct Heard {
  int bound = 0;
  int closure = 0;
};

// Registers in OnEnable and never cancels by hand: the list has to do it.
class Listener : public engine::Behaviour {
 public:
  Listener(Heard& heard, eLifetime lifetime) : _heard(heard), _subscriptions{*this, lifetime} {}
  void OnEnable() override {
    _subscriptions.Add<&Listener::OnJump>(kJump, this);
    _subscriptions.Add(kFloor, [this](int32_t, const NotiParams&) { ++_heard.closure; });
  }
  void OnJump(int32_t, const NotiParams&) { ++_heard.bound; }
  const Subscriptions& subscriptions() const { return _subscriptions; }
  Subscriptions& subscriptions() { return _subscriptions; }

 private:
  Heard& _heard;
  Subscriptions _subscriptions;
};

// Registers straight on the bus and forgets to cancel; its handler writes into the object, so a call after
// it is freed is a use after free that the sanitizer reports.
class Forgetful : public engine::Behaviour {
 public:
  explicit Forgetful(std::vector<std::string>& calls) : _calls(calls) {}
  void Awake() override { SceneDirector::Notification().AddObserver(kJump, NotiHandler::Of<&Forgetful::OnJump>(this)); }
  void OnJump(int32_t, const NotiParams&) {
    ++_jumps;
    _calls.push_back("forgetful");
  }

 private:
  std::vector<std::string>& _calls;
  int _jumps = 0;
};

struct BusFixture : ::testing::Test {
  GameHarness game;
  void SetUp() override { CreateDirectorObject<SceneDirector>("Director", false); }
  static NotiCenter& bus() { return SceneDirector::Notification(); }
  void PostBoth() {
    bus().Send(kJump);
    bus().Send(kFloor, {int32_t{3}});
  }
};

// The two ways a pooled object leaves play: its object is deactivated, or the component alone is disabled.
struct Switch {
  const char* name;
  void (*set)(Listener&, bool on);
};
const Switch kSwitches[] = {
    {"object deactivated", [](Listener& l, bool on) { l.gameObject().SetActive(on); }},
    {"component disabled", [](Listener& l, bool on) { l.SetEnabled(on); }},
};

}  // namespace

TEST_F(BusFixture, DisabledPooledObjectIsNotPostedToAndEachReEnableRegistersOnce) {
  for (const Switch& s : kSwitches) {
    for (bool postWhileDisabled : {true, false}) {
      SCOPED_TRACE(std::string(s.name) + (postWhileDisabled ? ", posted while disabled" : ", re-enabled at once"));
      Heard heard;
      Listener& l = *engine::GameObject::Create("Pooled")->AddComponent<Listener>(heard, eLifetime::UntilDisabled);
      PostBoth();
      EXPECT_EQ(heard.bound, 1);
      EXPECT_EQ(heard.closure, 1);

      for (int cycle = 0; cycle < 3; ++cycle) {
        s.set(l, false);
        EXPECT_EQ(l.subscriptions().size(), 0u);
        if (postWhileDisabled) {
          heard = {};
          PostBoth();
          EXPECT_EQ(heard.bound, 0) << "a disabled object hears nothing";
          EXPECT_EQ(heard.closure, 0);
        }
        s.set(l, true);
        heard = {};
        PostBoth();
        EXPECT_EQ(heard.bound, 1) << "cycle " << cycle;
        EXPECT_EQ(heard.closure, 1) << "cycle " << cycle;
        EXPECT_EQ(bus().HandlerCount(kJump), 1u);
        EXPECT_EQ(bus().HandlerCount(kFloor), 1u);
      }
      engine::GameObject::Destroy(&l.gameObject());
      game->Step();
      PostBoth();
      EXPECT_EQ(bus().HandlerCount(kJump), 0u);
      EXPECT_EQ(bus().HandlerCount(kFloor), 0u);
    }
  }
}

TEST_F(BusFixture, ObjectsComingAndGoingLeaveNothingBehindOnCodesNobodyPosts) {
  // A pooled hazard registers on a code that may not be posted for a whole run (a skill's); a removal
  // queued until the next post would pile up with every use.
  Heard heard;
  Listener& l = *engine::GameObject::Create("Pooled")->AddComponent<Listener>(heard, eLifetime::UntilDisabled);
  for (int cycle = 0; cycle < 200; ++cycle) {
    l.gameObject().SetActive(false);
    l.gameObject().SetActive(true);
  }
  EXPECT_EQ(bus().HandlerCount(kJump), 1u);
  EXPECT_EQ(bus().PendingRemovalCount(kJump), 0u);
  PostBoth();
  EXPECT_EQ(heard.bound, 1);
  EXPECT_EQ(heard.closure, 1);
}

TEST_F(BusFixture, SceneLongListOutlastsDisableAndEndsWithItsComponentOrObject) {
  struct Ending {
    const char* name;
    void (*destroy)(Listener&);
  };
  const Ending endings[] = {
      {"component destroyed", [](Listener& l) { engine::Component::Destroy(&l); }},
      {"object destroyed", [](Listener& l) { engine::GameObject::Destroy(&l.gameObject()); }},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    Heard heard;
    Listener& l = *engine::GameObject::Create("Camera")->AddComponent<Listener>(heard, eLifetime::UntilDestroyed);
    l.SetEnabled(false);
    PostBoth();
    EXPECT_EQ(heard.bound, 1) << "only destruction ends a scene-long list";
    EXPECT_EQ(heard.closure, 1);
    l.SetEnabled(true);  // registers a second time, as the component asked
    e.destroy(l);
    game->Step();
    heard = {};
    PostBoth();
    EXPECT_EQ(heard.bound, 0);
    EXPECT_EQ(heard.closure, 0);
    EXPECT_EQ(bus().HandlerCount(kJump), 0u);
    EXPECT_EQ(bus().HandlerCount(kFloor), 0u);
  }
}

TEST_F(BusFixture, RegistrationAfterTheOwnerWasDestroyedIsRefused) {
  Heard heard;
  // Another component's destroy hook reaching for a list whose owner is already gone.
  struct Late : engine::Behaviour {
    Listener* target = nullptr;
    void OnDestroy() override { target->subscriptions().Add(kJump, [](int32_t, const NotiParams&) {}); }
  };
  engine::GameObject* object = engine::GameObject::Create("Coin");
  Listener* l = object->AddComponent<Listener>(heard, eLifetime::UntilDisabled);
  object->AddComponent<Late>()->target = l;
  engine::GameObject::Destroy(object);
  game->Step();
  EXPECT_TRUE(game->log().Contains(engine::LogLevel::Warning,
                                   "[Subscriptions]registration after its component was destroyed is ignored - 1002"));
  bus().Send(kJump);
  EXPECT_EQ(bus().HandlerCount(kJump), 0u);
}

TEST(Subscriptions, AnObjectBuiltWhereNoDirectorRunsRegistersNothingAndStillEndsCleanly) {
  GameHarness game;  // a preview or gallery scene: objects, no bus
  Heard heard;
  Listener* l = nullptr;
  ASSERT_NO_THROW(l = engine::GameObject::Create("Preview")->AddComponent<Listener>(heard, eLifetime::UntilDisabled));
  EXPECT_EQ(l->subscriptions().size(), 0u);
  l->SetEnabled(false);
  engine::GameObject::Destroy(&l->gameObject());
  game->Step();
}

TEST_F(BusFixture, FreedReceiverThatForgotToCancelIsSkippedAndDropped) {
  std::vector<std::string> calls;
  bus().AddObserver(kJump, [&](int32_t, const NotiParams&) { calls.push_back("before"); });
  engine::GameObject* pooled = engine::GameObject::Create("Forgetful");
  Forgetful* forgetful = pooled->AddComponent<Forgetful>(calls);
  NotiHandler stale = NotiHandler::Of<&Forgetful::OnJump>(forgetful);
  bus().AddObserverToOnlyOneNoti(kFloor, stale);  // wrapped in a closure, yet still checked
  bus().AddObserver(kJump, [&](int32_t, const NotiParams&) { calls.push_back("after"); });
  bus().Send(kJump);
  EXPECT_EQ(calls, (std::vector<std::string>{"before", "forgetful", "after"}));

  engine::GameObject::Destroy(pooled);
  game->Step();
  calls.clear();
  bus().Send(kJump);
  EXPECT_EQ(calls, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(bus().HandlerCount(kJump), 2u) << "the dead registration leaves the table";
  bus().Send(kFloor, {int32_t{2}});
  EXPECT_EQ(calls, (std::vector<std::string>{"before", "after"}));

  // A stale handler (or canceller) never matches a newcomer, whatever address the allocator hands out.
  Forgetful* fresh = engine::GameObject::Create("Newcomer")->AddComponent<Forgetful>(calls);
  EXPECT_FALSE(stale == NotiHandler::Of<&Forgetful::OnJump>(fresh));
  EXPECT_TRUE(stale.receiverGone());
  EXPECT_FALSE(NotiHandler::Of<&Forgetful::OnJump>(fresh).receiverGone());
}

// The engine's lifetime hook itself, with listeners that write down what they are told.
namespace {

struct Recorder : engine::ComponentLifetimeListener {
  std::vector<std::string>* said = nullptr;
  std::string name;
  std::function<void()> onDisabled;
  Recorder(std::vector<std::string>& log, std::string n) : said(&log), name(std::move(n)) {}
  void OnComponentDisabled() override {
    said->push_back(name + " disabled");
    if (onDisabled) onDisabled();
  }
  void OnComponentDestroyed() override { said->push_back(name + " destroyed"); }
};

struct Hooked : engine::Behaviour {
  std::vector<std::string>* said = nullptr;
  bool reEnableOnDisable = false;
  void OnDisable() override {
    said->push_back("OnDisable");
    if (reEnableOnDisable) {
      reEnableOnDisable = false;
      SetEnabled(true);
    }
  }
  void OnDestroy() override { said->push_back("OnDestroy"); }
};

}  // namespace

TEST(ComponentLifetimeListener, ToldAfterTheHooksInOrderAndSafeToLeaveWhileBeingTold) {
  std::vector<std::string> said;  // outlives the scene, whose teardown still runs hooks
  engine::Harness h;
  engine::GameObject* object = engine::GameObject::Create("Floor");
  Hooked* c = object->AddComponent<Hooked>();
  c->said = &said;
  Recorder a(said, "a"), b(said, "b"), d(said, "d");
  c->AddLifetimeListener(a);
  c->AddLifetimeListener(b);
  c->AddLifetimeListener(d);

  // One listener takes the next one off the list before its turn.
  a.onDisabled = [&] { c->RemoveLifetimeListener(b); };
  object->SetActive(false);
  EXPECT_EQ(said, (std::vector<std::string>{"OnDisable", "a disabled", "d disabled"}));

  said.clear();
  object->SetActive(true);
  a.onDisabled = nullptr;
  c->AddLifetimeListener(b);  // now last: a, d, b
  d.onDisabled = [&] { c->RemoveLifetimeListener(d); };
  engine::GameObject::Destroy(object);
  h.Step();
  EXPECT_EQ(said, (std::vector<std::string>{"OnDisable", "a disabled", "d disabled", "b disabled", "OnDestroy",
                                           "a destroyed", "b destroyed"}));
}

TEST(ComponentLifetimeListener, NeverWokenComponentStillTellsItsEndAndEitherSideMayDieFirst) {
  std::vector<std::string> said;  // outlives the scene, whose teardown still runs hooks
  engine::Harness h;
  engine::GameObject* sleeping = engine::GameObject::Create("Spare", nullptr, false);
  Hooked* c = sleeping->AddComponent<Hooked>();
  c->said = &said;
  Recorder outlives(said, "outlives");
  {
    Recorder shortLived(said, "short");
    c->AddLifetimeListener(shortLived);
    c->AddLifetimeListener(outlives);
  }  // leaves the list by itself
  engine::GameObject::Destroy(sleeping);
  h.Step();
  EXPECT_EQ(said, (std::vector<std::string>{"outlives destroyed"})) << "no OnDisable or OnDestroy for a sleeper";
  // The component is freed now; the listener that outlived it must still die cleanly.
}

TEST(ComponentLifetimeListener, AnOnDisableThatTurnsTheComponentBackOnIsNotReportedAsDisabled) {
  std::vector<std::string> said;  // outlives the scene, whose teardown still runs hooks
  engine::Harness h;
  Hooked* c = engine::GameObject::Create("Bouncer")->AddComponent<Hooked>();
  c->said = &said;
  Recorder r(said, "r");
  c->AddLifetimeListener(r);
  c->reEnableOnDisable = true;
  c->SetEnabled(false);
  EXPECT_EQ(said, (std::vector<std::string>{"OnDisable"}));
  EXPECT_TRUE(c->isActiveAndEnabled());
}
