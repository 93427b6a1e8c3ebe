#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/input_broadcaster.h"
#include "core/noti_param.h"
#include "engine/backend/headless/harness.h"

namespace {
enum class eFruit { Apple = 3 };
}

TEST(NotiParams, EverySlotKindReadsBackAsWhatWasPosted) {
  engine::Harness h;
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
