#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/jobs/delegation_worker.h"
#include "services/input/input_broadcaster.h"
#include "services/bus/noti_center.h"
#include "services/bus/notifications.h"
#include "services/bus/noti_param.h"
#include "engine/backend/headless/harness.h"

namespace {
enum class eFruit { Apple = 3 };

// Wrong shapes provoked on purpose: collected here instead of failing the test, as in play where nothing
// is told before the error is thrown.
class ShapeErrorsExpected {
 public:
  ShapeErrorsExpected() : _previous(NotiParam::SetShapeErrorReporter(&Collect)) { s_seen = &seen; }
  ~ShapeErrorsExpected() {
    NotiParam::SetShapeErrorReporter(_previous);
    s_seen = nullptr;
  }
  ShapeErrorsExpected(const ShapeErrorsExpected&) = delete;
  ShapeErrorsExpected& operator=(const ShapeErrorsExpected&) = delete;
  std::vector<std::string> seen;

 private:
  static void Collect(const std::string& message) {
    if (s_seen) s_seen->push_back(message);
  }
  static inline std::vector<std::string>* s_seen = nullptr;
  NotiParam::ShapeErrorReporter _previous;
};

constexpr int32_t kLanding = Notifications::PlayerLandedOnFloor;

// A handler that reads the landing height as the table gives it: slot 0, a float.
void ReadLandingHeight(int32_t, const NotiParams& p) { (void)p[0].AsFloat(); }

}  // namespace

TEST(NotiParams, EverySlotKindReadsBackAsWhatWasPosted) {
  engine::Harness h;
  ShapeErrorsExpected expected;
  engine::GameObject* stone = engine::GameObject::Create("Stone");
  int called = 0;
  NotiParams p{int32_t{-5}, 7u, 1.5f, true};
  EXPECT_THROW(p.Add("one too many"), std::length_error);
  NotiParams e{InputBroadcaster::eInputType::DownSwipe};
  e.Add(engine::Vec3(1, 2, 3));

  NotiParams q{"message", stone, NotiParam::Callback([&] { ++called; })};
  EXPECT_EQ(p[0].AsInt(), -5);
  EXPECT_EQ(p[1].AsUInt(), 7u);
  EXPECT_FLOAT_EQ(p[2].AsFloat(), 1.5f);
  EXPECT_TRUE(p[3].AsBool());
  EXPECT_EQ(p.size(), 4u);
  EXPECT_EQ(e[0].AsEnum<InputBroadcaster::eInputType>(), InputBroadcaster::eInputType::DownSwipe);
  EXPECT_EQ(e[1].AsVector(), engine::Vec3(1, 2, 3));
  EXPECT_EQ(q[0].AsText(), "message");
  EXPECT_EQ(q[1].AsObject().get(), stone);
  q[2].AsCallback()();
  EXPECT_EQ(called, 1);

  // A captureless lambda converts to a function pointer and from there to bool; it must stay a callback.
  NotiParams popup{"Quit?", [] {}, NotiParam::Callback()};
  EXPECT_EQ(popup[1].kind(), NotiParam::Kind::Callback);
  EXPECT_EQ(popup[2].kind(), NotiParam::Kind::Callback);
  EXPECT_FALSE(popup[2].AsCallback()) << "an empty callback is allowed";
}

TEST(NotiParams, ReadingASlotAsAnotherTypeOrBeyondTheListIsAClearError) {
  ShapeErrorsExpected expected;
  NotiParams p{1.0f, InputBroadcaster::eInputType::Escape};
  EXPECT_THROW(p[0].AsInt(), std::logic_error);
  EXPECT_THROW(p[1].AsEnum<eFruit>(), std::logic_error) << "an enumeration slot knows its enumeration";
  EXPECT_THROW(p[2], std::out_of_range);
  EXPECT_THROW(NotiParams::Empty()[0], std::out_of_range);
  try {
    p[0].AsText();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "[NotiParam] slot holds float, read as text");
  }
  EXPECT_EQ(expected.seen.size(), 5u) << "every one of them is reported before it is thrown";
}

TEST(NotiParams, AWrongShapeFailsTheTestEvenWhereACallerCatchesIt) {
  // The runner's reporter is in place here, as in every game test.
  EXPECT_NONFATAL_FAILURE(
      {
        try {
          NotiParams{1.5f}[0].AsInt();
        } catch (const std::logic_error&) {
        }
      },
      "[NotiParam] slot holds float, read as int");

  // A deferred job catches what it runs and only logs it; the test still fails.
  engine::Harness h;
  NotiCenter bus;
  bus.AddObserver(kLanding, &ReadLandingHeight);
  DelegationWorker::CreateReservedJob(0.01f, [&] { bus.Send(kLanding, {int32_t{4}}); });
  EXPECT_NONFATAL_FAILURE(h.Step(3), "[NotiParam] slot holds int, read as float");
}

TEST(NotiParams, InPlayAWrongShapeEndsThePostAndGoesToThePosterOrTheJobLog) {
  ShapeErrorsExpected play;
  NotiCenter bus;
  int after = 0;
  bus.AddObserver(kLanding, &ReadLandingHeight);
  bus.AddObserver(kLanding, [&](int32_t, const NotiParams&) { ++after; });
  EXPECT_THROW(bus.Send(kLanding, NotiParams::Empty()), std::out_of_range) << "a missing slot";
  EXPECT_THROW(bus.Send(kLanding, {true}), std::logic_error) << "a slot of another type";
  bus.Send(kLanding, {2.5f});
  EXPECT_EQ(after, 1) << "the handlers after the failing one wait for a well-formed post";

  // Posted from a deferred job: the worker reports it and ends that job only.
  engine::Harness h;
  int laterJobRuns = 0;
  DelegationWorker::CreateReservedJob(0.01f, [&] { bus.Send(kLanding, {int32_t{4}}); });
  DelegationWorker::CreateJobOnUpdate(1.f, [&] { ++laterJobRuns; });
  h.Step(5);
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error,
                               "[DelegationWorker]job failed - [NotiParam] slot holds int, read as float"));
  EXPECT_EQ(laterJobRuns, 5);
  EXPECT_EQ(after, 1);
  bus.Send(kLanding, {2.5f});
  EXPECT_EQ(after, 2) << "the bus is unharmed";
  EXPECT_EQ(play.seen.size(), 3u);
}

TEST(NotiParams, AnObjectSlotTellsWhenItsObjectIsGone) {
  engine::Harness h;
  engine::GameObject* coin = engine::GameObject::Create("Coin");
  NotiParams p{coin};
  engine::GameObject::Destroy(coin);
  h.Step();
  EXPECT_FALSE(p[0].AsObject().alive());
  EXPECT_THROW(p[0].AsObject()->name(), engine::DeadHandleError);
}
