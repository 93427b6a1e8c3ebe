/*
 * Checks UserData, the player's progress: coins, characters, records, sound switches and the timed
 * gift. Its values live in memory and are written to a UserDataTable, so the tests change one
 * model and then load a fresh one to see what reached the disk. The bonus for a new player depends
 * on the state of the save file, which is why some tests prepare or damage that file first. Gift
 * times are handed in as arguments and server replies are fed in as text, so neither a clock nor a
 * network is needed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/bus/notifications.h"
#include "engine/io/paths.h"
#include "engine/io/preferences.h"
#include "data/gamedata/game_data.h"
#include "data/save/file_time.h"
#include "data/save/user_data.h"
#include "support/game_harness.h"
#include "support/test_scenes.h"

namespace fs = std::filesystem;
using engine::LogLevel;

namespace {

// A play-scene-like setting: the shipped tables behind a director, the save in the harness's folder.
struct UserDataTest : ::testing::Test {
  GameHarness game;
  void SetUp() override { CreateDirectorObject<InputTestDirector>("Director"); }

  // Returns a new model filled from the save in the harness's folder. Calling it again in the same
  // test stands for the next start of the game.
  static std::unique_ptr<UserData> Loaded() {
    auto data = std::make_unique<UserData>();
    data->Load();
    return data;
  }
  // Counts how often the best-record notification was posted since the harness began to collect
  // codes, so callers compare running totals.
  int BestRecordPosts() const {
    int n = 0;
    for (int32_t code : game.Codes()) n += code == Notifications::ChangedBestRecord;
    return n;
  }
};

TEST_F(UserDataTest, ANewPlayerGetsTheBonusOnceAndKeepsItOnDisk) {
  auto data = Loaded();
  EXPECT_EQ(data->CharacterCount(), 1);
  // A new model already owns one character, and the bonus brings the number to five.
  data->GiveBonusToFirstPlayer();
  EXPECT_EQ(data->Coin(), GameData::BM::CoinForNewUser());
  EXPECT_EQ(data->CharacterCount(), 5);
  EXPECT_TRUE(data->Store().HasFile());

  // A second play scene: the file exists, so nothing is given again even after spending.
  auto again = Loaded();
  ASSERT_TRUE(again->UseCoin(30));
  again->Save();
  again->GiveBonusToFirstPlayer();
  EXPECT_EQ(again->Coin(), GameData::BM::CoinForNewUser() - 30);
  for (eCharacterType t : {eCharacterType::Pelko, eCharacterType::BlackGirl, eCharacterType::Black,
                           eCharacterType::WhiteGirl, eCharacterType::White})
    EXPECT_TRUE(Loaded()->HasCharacter(t));
}

TEST_F(UserDataTest, ADamagedSaveWithoutBackupStartsOverWithoutASecondCoinBonus) {
  auto data = Loaded();
  data->GiveBonusToFirstPlayer();
  const std::string path = data->Store().SaveFilePath();
  // The bonus's save is on disk before the disk loses it.
  ASSERT_TRUE(engine::WriteQueue::Finish(path));
  std::error_code ec;
  // The error code overload keeps a missing backup from throwing. Without a backup the damaged
  // file cannot be replaced by an earlier save.
  fs::remove(data->Store().BackupFilePath(), ec);
  { std::ofstream(path, std::ios::trunc) << "not a save"; }

  auto after = Loaded();
  EXPECT_FALSE(after->Store().HasFile()) << "the damaged file is moved aside";
  after->GiveBonusToFirstPlayer();
  // A lost save must be told apart from a new player, or damaging the file would pay out the coins
  // again.
  EXPECT_EQ(after->Coin(), 0);
  EXPECT_EQ(after->CharacterCount(), 5) << "the basic characters are free and stay";
  EXPECT_TRUE(after->Store().HasFile());
  EXPECT_TRUE(game->log().Contains(LogLevel::Warning, "[UserData]save lost, starting over without the new-player coins - "));
}

TEST_F(UserDataTest, RunsAddUpToTheAverageAndTheStartingLevel) {
  auto data = Loaded();
  data->AddPlayRecord(10);
  data->AddPlayRecord(20);
  EXPECT_EQ(data->PlayCount(), 2u);
  EXPECT_EQ(data->TotalFloor(), 30u);
  // Two runs of 10 and 20 floors give 30 / 2 = 15. The third run makes it 90 / 3 = 30, which is
  // enough to raise the starting level from 0 to 1.
  EXPECT_EQ(data->AveragedFloor(), 15u);
  EXPECT_EQ(data->LevelIndexOnStart(), 0u);
  data->AddPlayRecord(60);
  EXPECT_EQ(data->AveragedFloor(), 30u);
  EXPECT_EQ(data->LevelIndexOnStart(), 1u);
  EXPECT_EQ(data->BestRecord(), 60);
  // The runs of 10, 20 and 60 each beat the record before them, so each one posts.
  EXPECT_EQ(BestRecordPosts(), 3);

  // Saved on every run: a fresh model reads the same.
  auto reread = Loaded();
  EXPECT_EQ(reread->PlayCount(), 3u);
  EXPECT_EQ(reread->TotalFloor(), 90u);
  EXPECT_EQ(reread->BestRecord(), 60);

  // A run that only equals the best posts nothing.
  reread->AddPlayRecord(60);
  EXPECT_EQ(BestRecordPosts(), 3);
  EXPECT_EQ(reread->BestRecord(), 60);
}

TEST_F(UserDataTest, EverySavedFieldComesBack) {
  auto data = Loaded();
  data->AddCoin(1234);
  data->AddCharacter(eCharacterType::Ninja);
  data->Clear(eCharacterType::Pelko);
  data->SetPlayedTutorial(true);
  data->SetGiftOpenCount(3);
  data->SetCharacter(eCharacterType::Ninja);
  ASSERT_TRUE(data->Save());
  auto reread = Loaded();
  EXPECT_EQ(reread->Coin(), 1234);
  EXPECT_TRUE(reread->HasCharacter(eCharacterType::Ninja));
  EXPECT_TRUE(reread->IsCleared(eCharacterType::Pelko));
  EXPECT_FALSE(reread->IsCleared(eCharacterType::Ninja));
  EXPECT_TRUE(reread->PlayedTutorial());
  EXPECT_EQ(reread->GiftOpenCount(), 3);
  EXPECT_EQ(reread->SelectedCharacter(), eCharacterType::Ninja);
  EXPECT_TRUE(reread->Store().HasKey("CHARACTER_Ninja"));
  // Pelko is owned from the start, so no ownership key is written for him; being cleared is a
  // separate key and is stored.
  EXPECT_FALSE(reread->Store().HasKey("CHARACTER_Pelko"));
  EXPECT_TRUE(reread->Store().HasKey("CLEARED_CHARACTER_Pelko"));
}

TEST_F(UserDataTest, TheDrawChargesItsPriceAndOnlyOffersWhatTheRulesAllow) {
  const int price = GameData::BM::CoinForNewCharacter();
  auto data = Loaded();
  data->GiveBonusToFirstPlayer();  // the five basic characters
  data->UseCoin(data->Coin());
  // One coin short of the price is the closest case that must still be refused, with nothing
  // charged.
  data->AddCoin(price - 1);
  // Starting from true shows that the call itself writes false.
  bool success = true;
  EXPECT_EQ(data->GachaCharacter(success), eCharacterType::Pelko);
  EXPECT_FALSE(success);
  EXPECT_EQ(data->Coin(), price - 1);

  // With five owned, only the fifteen others can come up, and the first draw is always new.
  data->AddCoin(1);
  eCharacterType drawn = data->GachaCharacter(success);
  EXPECT_TRUE(success);
  // The basic characters come before Hitter in the enum, so this comparison means that none of
  // them was drawn.
  EXPECT_GE(static_cast<int>(drawn), static_cast<int>(eCharacterType::Hitter));
  EXPECT_EQ(data->Coin(), 0);
  EXPECT_EQ(data->Store().GetInt("COIN"), 0);
  EXPECT_EQ(data->CharacterCount(), 6);

  // Owning every character, each draw is a duplicate and still costs the price.
  for (int i = 0; i < kCharacterTypeCount; ++i)
    if (!data->HasCharacter(static_cast<eCharacterType>(i))) data->AddCharacter(static_cast<eCharacterType>(i));
  ASSERT_TRUE(data->IsCompletedCollectingCharacters());
  data->AddCoin(price);
  data->GachaCharacter(success);
  // The flag tells whether the character is new, not whether the draw was paid: a duplicate takes
  // the coins and still reports false.
  EXPECT_FALSE(success);
  EXPECT_EQ(data->Coin(), 0);
}

TEST_F(UserDataTest, FiveOwnedNeverDrawABasicCharacter) {
  auto data = Loaded();
  data->GiveBonusToFirstPlayer();
  // The result is random, so one draw would prove little; 300 make a wrongly offered basic
  // character very likely to show.
  for (int i = 0; i < 300; ++i)
    EXPECT_GE(static_cast<int>(data->DrawRandomCharacter()), static_cast<int>(eCharacterType::Hitter));
}

TEST_F(UserDataTest, RandomModeNeverRepeatsTheLastCharacter) {
  auto data = Loaded();
  data->GiveBonusToFirstPlayer();
  data->SetSelectedCharacter(eCharacterType::White);
  eCharacterType next = eCharacterType::White;
  // With random mode off the call returns false and leaves the argument alone, so the caller keeps
  // its own choice.
  EXPECT_FALSE(data->CharacterTypeToNextPlay(next));
  EXPECT_EQ(next, eCharacterType::White);
  // The mode is switched through static calls and does not belong to this model, so the test turns
  // it off again at the end.
  UserData::SetRandomCharacter();
  for (int i = 0; i < 50; ++i) {
    // Read anew in each round, since the selection may have changed with the draw before.
    eCharacterType before = data->SelectedCharacter();
    ASSERT_TRUE(data->CharacterTypeToNextPlay(next));
    EXPECT_NE(next, before);
    EXPECT_TRUE(data->HasCharacter(next));
  }
  UserData::DisableRandomCharacterSelectionMode();
  EXPECT_FALSE(UserData::IsRandomCharacterSelectionMode());
}

TEST_F(UserDataTest, OnlyBasicCharactersEndingOnFloor22MarkTheEasterEgg) {
  auto data = Loaded();
  data->SetSelectedCharacter(eCharacterType::Pelko);
  // Neither Pelko on floor 22 nor Black on floor 21 may set Black's mark: the character and the
  // floor both have to match.
  data->AddPlayRecord(22);
  data->SetSelectedCharacter(eCharacterType::Black);
  data->AddPlayRecord(21);
  EXPECT_FALSE(data->HasBlackDownOn22F());
  // Member function pointers pair each character with its own query, so one loop covers all four.
  const struct {
    eCharacterType type;
    bool (UserData::*mark)() const;
  } cases[] = {{eCharacterType::Black, &UserData::HasBlackDownOn22F},
               {eCharacterType::BlackGirl, &UserData::HasBlackGirlDownOn22F},
               {eCharacterType::White, &UserData::HasWhiteDownOn22F},
               {eCharacterType::WhiteGirl, &UserData::HasWhiteGirlDownOn22F}};
  for (auto& c : cases) {
    // Checked before each run: even with three marks set the easter egg stays off, so it takes all
    // four.
    EXPECT_FALSE(data->IsActivatedEasterEgg());
    data->SetSelectedCharacter(c.type);
    data->AddPlayRecord(22);
    EXPECT_TRUE((data.get()->*c.mark)());
  }
  EXPECT_TRUE(Loaded()->IsActivatedEasterEgg());
}

TEST_F(UserDataTest, SoundSwitchesToggleAndPersist) {
  // The result is the new state, with true for muted. Switching back removes the key instead of
  // storing false, as the check on HasKey shows.
  EXPECT_TRUE(UserData::ToggleSfxSound());
  EXPECT_TRUE(UserData::MutedSfxSound());
  EXPECT_FALSE(UserData::ToggleSfxSound());
  EXPECT_FALSE(engine::Preferences::HasKey(UserData::MuteSfxSoundKey));
  EXPECT_TRUE(UserData::ToggleBgmSound());
  // Going back to the file proves that the background music switch was stored and not just held in
  // memory.
  engine::Preferences::Reload();
  EXPECT_TRUE(UserData::MutedBgmSound());
  EXPECT_FALSE(UserData::MutedSfxSound());
}

TEST_F(UserDataTest, AddingAnOwnedCharacterChangesNothing) {
  auto data = Loaded();
  data->AddCharacter(eCharacterType::Pelko);
  // The count stays at 1 because Pelko is already owned without any save; the attempt only leaves
  // a warning.
  EXPECT_EQ(data->CharacterCount(), 1);
  EXPECT_TRUE(game->log().Contains(LogLevel::Warning, "[UserData]Already acquired character - Pelko"));
}

// --- Gift timer, without the network: the reply handling and the due-time arithmetic ---

TEST_F(UserDataTest, GiftTimeCountsFromTheMomentItWasTaken) {
  auto data = Loaded();
  const int64_t t = FileTime::FromUnixSeconds(1'800'000'000);
  const int64_t hours = GameData::BM::HoursToNextGift();
  EXPECT_EQ(data->RemainTimeToRewardCoin(t), 0) << "never taken: due at once";
  int coins = data->TakeGiftCoin(t);
  EXPECT_GE(coins, 20);
  EXPECT_LE(coins, 40);
  EXPECT_EQ(data->Coin(), coins);
  EXPECT_EQ(data->GiftOpenCount(), 1);
  // The due time is stored, not the time of taking, and as text: the moment given plus the waiting
  // hours in ticks.
  EXPECT_EQ(data->Store().GetString("REWARD_COIN_TIME"), std::to_string(t + hours * FileTime::TicksPerHour));

  const int64_t oneHourLater = t + FileTime::TicksPerHour;
  EXPECT_EQ(data->RemainTimeToRewardCoin(oneHourLater), (hours - 1) * FileTime::TicksPerHour);
  // An early call gives 0 coins and does not count as an opening, so trying again has no cost.
  EXPECT_EQ(data->TakeGiftCoin(oneHourLater), 0);
  EXPECT_EQ(data->GiftOpenCount(), 1);
  // Exactly on the due time the gift is given; it is on disk.
  EXPECT_GT(data->TakeGiftCoin(t + hours * FileTime::TicksPerHour), 0);
  EXPECT_EQ(Loaded()->GiftOpenCount(), 2);
}

TEST(FileTimeTest, RemainingTimeShowsHoursOfTheDay) {
  const struct {
    int64_t hours, minutes, seconds;
    const char* text;
  } cases[] = {{5, 0, 0, "05 : 00 : 00"}, {25, 0, 0, "01 : 00 : 00"}, {0, 3, 9, "00 : 03 : 09"}, {23, 59, 59, "23 : 59 : 59"}};
  for (auto& c : cases) {
    // The span is whole seconds in ticks. 25 hours are shown as 01, since only the part within a
    // day is formatted.
    int64_t span = ((c.hours * 60 + c.minutes) * 60 + c.seconds) * FileTime::TicksPerSecond;
    EXPECT_EQ(FileTime::FormatTimeOfDay(span), c.text);
  }
}

TEST_F(UserDataTest, RepliesWithoutAUsableTimeAreFailedRequests) {
  // A time may be a JSON integer or a text made of digits. Negative values, fractions, trailing
  // letters, null, a missing field, a list at the top and a number too large for 64 bits all end
  // in the failure callback.
  const struct {
    const char* body;
    int64_t time;  // -1: the failure path
  } cases[] = {
      {R"({"currentFileTime": 134000000000000000})", 134000000000000000},
      {R"({"currentFileTime": "134000000000000000", "other": 1})", 134000000000000000},
      {R"({"currentFileTime": -1})", -1},
      {R"({"currentFileTime": "-5"})", -1},
      {R"({"currentFileTime": 1.5})", -1},
      {R"({"currentFileTime": "12ab"})", -1},
      {R"({"currentFileTime": null})", -1},
      {R"({"time": 5})", -1},
      {R"([134000000000000000])", -1},
      {"not json", -1},
      {"", -1},
      {R"({"currentFileTime": 99999999999999999999999})", -1},
  };
  for (auto& c : cases) {
    // A fresh model for each reply, so no request from the case before can still be pending and
    // make the new one fail at once.
    auto data = Loaded();
    // -2 marks a success callback that never ran, and differs from the -1 the table uses for
    // failure.
    int64_t got = -2;
    bool failed = false;
    // Feed the reply through the stored callbacks, as the request routine does.
    data->RequestCurrenTime([&](int64_t t) { got = t; }, [&] { failed = true; });
    data->OnRequestCurrentTime(c.body);
    if (c.time < 0) {
      EXPECT_TRUE(failed) << c.body;
      EXPECT_EQ(got, -2) << c.body;
    } else {
      EXPECT_FALSE(failed) << c.body;
      EXPECT_EQ(got, c.time) << c.body;
    }
    // Receiving the time alone must not start the gift timer; taking the gift does that.
    EXPECT_FALSE(data->Store().HasKey("REWARD_COIN_TIME"));
  }
}

TEST_F(UserDataTest, ASecondTimeRequestFailsAtOnce) {
  auto data = Loaded();
  int firstErrors = 0, secondErrors = 0;
  data->RequestCurrenTime([](int64_t) {}, [&] { ++firstErrors; });
  ASSERT_TRUE(data->IsRequestingTime());
  // The second request gets its own error callback at once, and the callbacks of the first stay in
  // place, still waiting for their reply.
  data->RequestCurrenTime([](int64_t) {}, [&] { ++secondErrors; });
  EXPECT_EQ(secondErrors, 1);
  EXPECT_EQ(firstErrors, 0);
  EXPECT_TRUE(game->log().Contains(LogLevel::Error, "[UserData+GiftCoin]Already processing HTTP"));
}

}  // namespace

// A save holding a character the game does not know once played it as character "99", with no look and no
// skill; it plays the default character, and the save is put right.
TEST_F(UserDataTest, AnUnknownCharacterInTheSaveFallsBackToTheDefaultAndIsSaved) {
  // The values lie far above the range, just below it and just past its end: kCharacterTypeCount
  // is the first number that names no character.
  for (const int stored : {99, -1, kCharacterTypeCount}) {
    SCOPED_TRACE(stored);
    {
      auto data = Loaded();
      // Writing to the store directly gets round the model's own setters, which take an
      // eCharacterType.
      data->Store().SetInt("CHARACTER", stored);
      ASSERT_TRUE(data->Store().SaveNow());
    }
    auto data = Loaded();
    EXPECT_EQ(data->SelectedCharacter(), eCharacterType::Pelko);
    EXPECT_TRUE(game->log().Contains(LogLevel::Warning, "[UserData]unknown character in the save, playing Pelko - " +
                                                            std::to_string(stored)));
    // Flush comes first so that the corrected value is written before the next model reads the
    // file.
    ASSERT_TRUE(data->Store().Flush());
    EXPECT_EQ(Loaded()->Store().GetInt("CHARACTER"), 0) << "the fix is on disk";
  }
}
