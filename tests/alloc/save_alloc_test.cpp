// What a game over and a stage clear ask of the player's data, on the frame they happen: the save (its
// snapshot and the write handed to the writer) and the start of the gift check allocate nothing, and what
// the writer puts on the disk is the save file as it has always been.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"
#include "data/tables/encrypt_helper.h"
#include "data/save/time_service.h"
#include "data/save/user_data.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"
#include "support_alloc/allocation_count.h"
#include "support_engine/loopback.h"

using engine::WriteQueue;

TEST(PlaySaveAllocations, SavesOfRunsAllocateNothingAndLandAsTheFileHasAlwaysBeen) {
  GameHarness game;
  UserData user;
  user.Load();
  user.GiveBonusToFirstPlayer();
  ASSERT_TRUE(WriteQueue::Finish(user.Store().SaveFilePath()));

  size_t allocations = 0;
  for (int run = 1; run <= 30; ++run) {
    {
      AllocationCount count;
      user.AddCoin(run);
      // Keys the save never had come up in play: the first clear of a character, an easter-egg mark.
      if (run == 7) user.Clear(eCharacterType::Black);
      if (run == 12) user.CheckWhiteGirlDownOn22F();
      if (run == 20) user.Clear(eCharacterType::WhiteGirl);
      user.AddPlayRecord(run * 3);
      allocations += count.allocations();
    }
    // Some saves wait for the writer, the others queue behind one still being written.
    if (run % 4 == 0) WriteQueue::FinishAll();
  }
  EXPECT_EQ(allocations, 0u);

  const std::string path = user.Store().SaveFilePath();
  ASSERT_TRUE(WriteQueue::Finish(path));
  UserData back;
  back.Load();
  EXPECT_EQ(back.Coin(), user.Coin());
  EXPECT_EQ(back.PlayCount(), user.PlayCount());
  EXPECT_EQ(back.TotalFloor(), user.TotalFloor());
  EXPECT_EQ(back.BestRecord(), 90);
  EXPECT_TRUE(back.IsCleared(eCharacterType::Black));
  EXPECT_TRUE(back.IsCleared(eCharacterType::WhiteGirl));
  EXPECT_TRUE(back.HasWhiteGirlDownOn22F());
  EXPECT_EQ(back.Store().SerializeTable(), user.Store().SerializeTable()) << "the same keys in the same order";
  // The cipher chain over the store's text, byte for byte: UTF-16LE with its mark over the base64 of DES.
  const std::string key = EncryptHelper::GenerateDesKeyByString(user.UserID());
  EXPECT_EQ(engine::Resources::ReadFile(path),
            engine::text::Utf8ToUtf16LeBytes(EncryptHelper::DesEncrypt(user.Store().SerializeTable(), key), true));
}

TEST(PlaySaveAllocations, StartingTheGiftCheckOfAGameOverAllocatesNothing) {
  GameHarness game;
  CreateDirectorObject<InputTestDirector>("Director");
  // Nobody answers: each check ends soon, in its error path, and the next one can start.
  testsupport::ClosedPort closed;
  setenv(TimeService::HostEnvironment, ("http://127.0.0.1:" + std::to_string(closed.port())).c_str(), 1);
  UserData user;
  user.Load();
  size_t allocations = 0;
  for (int check = 0; check < 3; ++check) {
    bool answered = false;
    {
      AllocationCount count;
      user.CheckTimeToRewardCoin([&answered](int64_t, const std::string&) { answered = true; },
                                 [&answered] { answered = true; });
      // libcurl allocates for every transfer it starts (one a game over); ours allocates nothing around it.
      allocations += count.newAllocations();
    }
    ASSERT_TRUE(user.IsRequestingTime());
    EXPECT_TRUE(testsupport::WaitFor([&] {
      game->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return answered;
    }));
  }
  unsetenv(TimeService::HostEnvironment);
  EXPECT_EQ(allocations, 0u);
}
