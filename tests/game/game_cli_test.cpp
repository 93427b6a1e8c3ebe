// Whole runs of the play scene from outside the program, as a player's machine would see them: scripted
// play on a real data folder, one run after another, and the save read back with the data tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "data/gamedata/game_data.h"
#include "support_engine/shell.h"

namespace {

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

struct GameCliTest : ::testing::Test {
  testsupport::TempFolder data{"skyrung-cli"};

  testsupport::TempFolder reports{"skyrung-cli-report"};
  void SetUp() override {
    std::filesystem::create_directories(data.path());
    std::filesystem::create_directories(reports.path());
  }

  nlohmann::json Play(const std::string& script, int seconds) {
    std::string output;
    const std::string file = (reports.path() / "report.json").string();
    const std::string command = "SKYRUNG_DATA_DIR=" + Quoted(data.path().string()) + " " + Quoted(SKYRUNG_GAME_BINARY) +
                                " --scene Game --headless --seconds " + std::to_string(seconds) + " --input " +
                                Quoted(script) + " --report " + Quoted(file);
    EXPECT_EQ(testsupport::RunShell(command, output), 0) << command << "\n" << output;
    std::string text;
    testsupport::RunShell("cat " + Quoted(file), text);
    nlohmann::json report = nlohmann::json::parse(text, nullptr, false);
    EXPECT_TRUE(report.is_object()) << text;
    return report;
  }
  nlohmann::json Save() {
    std::string output;
    const std::string command = Quoted(SKYRUNG_DATA_TOOL) + " save list --data-dir " + Quoted(data.path().string());
    EXPECT_EQ(testsupport::RunShell(command, output), 0) << output;
    return nlohmann::json::parse(output, nullptr, false);
  }
};

// The first run of a new player: the lesson (tap, hold through the missile, both coins, the drop), then
// the run, until the river ends it.
constexpr const char* kFirstRun =
    "0.5 tap; 1.5 tap; 3.0 press; 7.0 release; 8 left; 9 right; 10 right; 11 left; 12.5 down; 14 tap; 15.5 tap";

TEST_F(GameCliTest, RunsInARowKeepTheRecordAndANewPlayerGetsTheBonus) {
  const nlohmann::json first = Play(kFirstRun, 60);
  ASSERT_TRUE(first.contains("game"));
  const nlohmann::json& game = first["game"];
  EXPECT_EQ(game["state"], "GameOver") << "the river ends a run that stops climbing";
  EXPECT_EQ(game["play_count"], 1);
  const int firstFloor = game["floor"];
  EXPECT_GE(firstFloor, 2);
  EXPECT_EQ(game["best"], firstFloor);
  EXPECT_GE(game["coins"].get<int>(), 100) << "the new player's coins and the lesson's two";

  const nlohmann::json save = Save();
  ASSERT_TRUE(save.is_object());
  EXPECT_EQ(save["TUTORIAL"], "1");
  EXPECT_EQ(save["BEST_RECORD"], std::to_string(firstFloor));
  for (const char* owned : {"CHARACTER_Black", "CHARACTER_BlackGirl", "CHARACTER_White", "CHARACTER_WhiteGirl"})
    EXPECT_EQ(save.value(owned, ""), "1") << owned;

  // The second run skips the lesson and sees the first run's record.
  const nlohmann::json second = Play("0.5 tap; 1.5 tap; 2.5 tap", 60);
  EXPECT_EQ(second["game"]["play_count"], 2);
  EXPECT_EQ(second["game"]["state"], "GameOver");
  EXPECT_GE(second["game"]["best"].get<int>(), firstFloor);
  EXPECT_EQ(second["tutorial"]["step"], "") << "no lesson step ever ran: " << second.dump();
}

}  // namespace
