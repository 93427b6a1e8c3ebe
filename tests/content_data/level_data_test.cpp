// The shipped level data: enciphered the way the play scene deciphers it, identical to its plain source,
// and inside the limits the floor generator relies on (a dice that can always draw, a group at index 1
// for players who start beyond the last group, hazards that rise from gentle to hard).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "data/tables/lenient_json.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "data/tables/encrypt_helper.h"
#include "shipped_content.h"

namespace {

constexpr int kOneway = 5;
constexpr int kFloorsToClear = 100;

// One weighted face of a group's dice. What value1 and value2 mean depends on type: a speed and a
// width for types 4 and 5, a speed and a delay for type 7.
struct Entry {
  int type = 0;
  float value1 = 0, value2 = 0, showRatio = 0;
};

// The difficulty test treats userAverageLevel as the last floor a group covers: thresholds of 10
// and 20 give the second group floors 11 to 20.
struct Group {
  std::string description;
  int userAverageLevel = 0;
  std::vector<Entry> entries;
};

// Each value goes through its text form, as the game reads it, so numbers written as strings pass too.
std::string TextOf(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// from_chars must consume the whole text: 12 and "12" both give 12, while "12.0" stops at the
// point and is reported. A bad value only records a failure, so the remaining fields are still
// read; one too large for an int comes back as 0.
int ToInt(const nlohmann::json& value) {
  std::string text = TextOf(value);
  int out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc() || end != text.data() + text.size()) ADD_FAILURE() << "not a 32-bit integer: " << text;
  return out;
}

float ToFloat(const nlohmann::json& value) {
  std::string text = TextOf(value);
  float out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (ec != std::errc() || end != text.data() + text.size()) ADD_FAILURE() << "not a number: " << text;
  return out;
}

// A malformed root is reported with ADD_FAILURE, because ASSERT macros cannot be used in a
// function that returns a value; the empty list then stops SetUp. Description may be absent, but
// at() throws when any other field is missing.
std::vector<Group> Groups(const nlohmann::json& root) {
  std::vector<Group> out;
  if (!root.is_object() || !root.contains("LevelGroupList") || !root["LevelGroupList"].is_array()) {
    ADD_FAILURE() << "the root needs the array LevelGroupList";
    return out;
  }
  for (const auto& g : root["LevelGroupList"]) {
    Group group;
    group.description = TextOf(g.value("Description", nlohmann::json("")));
    group.userAverageLevel = ToInt(g.at("UserAverageLevel"));
    for (const auto& e : g.at("LevelObjectList")) {
      group.entries.push_back(
          {ToInt(e.at("Type")), ToFloat(e.at("PropertyValue1")), ToFloat(e.at("PropertyValue2")),
           ToFloat(e.at("ShowRatio"))});
    }
    out.push_back(std::move(group));
  }
  return out;
}

// Reads the data afresh for each test. A failed ASSERT in SetUp skips the test body, so the tests
// can count on a parsed root_ and at least one group; TearDown still runs and turns console
// logging back on.
class ShippedLevelData : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Paths::SetResourceRoot(content::ResourceRoot());
    engine::Log::SetConsoleEnabled(false);
    auto text = engine::Resources::LoadText("LevelData");
    ASSERT_TRUE(text.has_value()) << "resources/LevelData is missing; run tools/data/make_level_data.sh";
    shipped_ = *text;
    // The steps build on each other, from shipped_ to plain_ to root_ to groups_, and ASSERT stops
    // at the first that throws instead of letting the next work on its leftovers.
    ASSERT_NO_THROW(plain_ = EncryptHelper::DesDecrypt(shipped_, "")) << "deciphering with the default key";
    ASSERT_NO_THROW(root_ = Oakhollow::LenientJson::Parse(plain_));
    groups_ = Groups(root_);
    ASSERT_FALSE(groups_.empty());
  }
  void TearDown() override { engine::Log::SetConsoleEnabled(true); }

  std::string shipped_, plain_;
  nlohmann::json root_;
  std::vector<Group> groups_;
};

// Share of the dice that is not a plain, small or double floor.
float HazardShare(const Group& group) {
  // Types 4 and up count as hazards. Weights of 6 on type 1 and 2 on type 4 give 2 / 8 = 0.25.
  float total = 0, hazard = 0;
  for (const Entry& e : group.entries) {
    total += e.showRatio;
    if (e.type >= 4) hazard += e.showRatio;
  }
  // A group whose weights are all zero would divide 0 by 0, and the resulting NaN would fail every
  // comparison made with it.
  return total > 0 ? hazard / total : 0;
}

}  // namespace

TEST_F(ShippedLevelData, IsEncipheredAndMatchesItsPlainSource) {
  EXPECT_NE(shipped_.front(), '{') << "the shipped level data is enciphered";
  auto source = engine::Resources::ReadFile(std::filesystem::path(SKYRUNG_SOURCE_DIR) / "tools/data/LevelData.json");
  ASSERT_TRUE(source.has_value());
  std::string sourceText(source->begin(), source->end());
  // Parsed values are compared rather than bytes, so spacing and key order may differ, but a
  // number on one side and its quoted form on the other do not match.
  EXPECT_EQ(Oakhollow::LenientJson::Parse(sourceText), root_)
      << "tools/data/LevelData.json was changed without re-enciphering; run tools/data/make_level_data.sh";
}

TEST_F(ShippedLevelData, EveryGroupKeepsTheFloorDiceDrawable) {
  ASSERT_GE(groups_.size(), 2u) << "players starting beyond the last group continue from index 1";
  for (size_t i = 0; i < groups_.size(); ++i) {
    const Group& group = groups_[i];
    SCOPED_TRACE("group " + std::to_string(i) + ": " + group.description);
    // If only type 5 had weight, the redraw after a one-way floor could never end. An entry with
    // weight 0 does not count, since it cannot come up.
    bool drawableAfterOneway = false;
    for (const Entry& e : group.entries) {
      EXPECT_GE(e.type, 1) << "type 0 places an unknown object";
      EXPECT_LE(e.type, 9);
      EXPECT_GE(e.showRatio, 0.f) << "a negative weight breaks the dice";
      // After a one-way floor the generator redraws until another type comes up.
      if (e.showRatio > 0 && e.type != kOneway) drawableAfterOneway = true;
    }
    EXPECT_TRUE(drawableAfterOneway) << "the group needs a positive-weight entry other than the one-way floor";
  }
}

TEST_F(ShippedLevelData, ParametersGiveEachHazardItsIntendedShape) {
  for (size_t i = 0; i < groups_.size(); ++i) {
    for (const Entry& e : groups_[i].entries) {
      SCOPED_TRACE("group " + std::to_string(i) + " type " + std::to_string(e.type));
      switch (e.type) {
        // nearbyint rounds halves to the even number by default, so 0.5 becomes 0 and fails while
        // 0.6 becomes 1 and passes.
        case 6:
          // A life that rounds to 0 or less silently becomes 3.
          EXPECT_GE(std::nearbyint(e.value1), 1.f) << "stone life";
          break;
        case 4:
        case 5:
          EXPECT_GT(e.value1, 0.f) << "moving floor speed";
          EXPECT_GT(e.value2, 0.f) << "moving floor width";
          break;
        case 7:
          EXPECT_GT(e.value1, 0.f) << "missile speed";
          EXPECT_GT(e.value2, 1.f) << "a shot every PopDelay, warned one second before";
          break;
        case 8:
          EXPECT_GT(e.value1, 0.f) << "gas blast length";
          EXPECT_GT(e.value2, 0.f) << "gas phase seconds";
          break;
        case 9:
          EXPECT_GT(e.value1, 0.f) << "standing seconds before a drop";
          EXPECT_GT(e.value2, 0.f) << "seconds of a drop";
          break;
        default:
          break;
      }
    }
  }
}

TEST_F(ShippedLevelData, DifficultyRisesFromGentleToHardAcrossTheCourseAndBeyond) {
  int previousThreshold = 1;  // the ground floor is never drawn
  // Starts below any possible share, so a first group without hazards, share 0, still passes.
  float previousShare = -1;
  int groupsInCourse = 0;
  for (size_t i = 0; i < groups_.size(); ++i) {
    SCOPED_TRACE("group " + std::to_string(i));
    EXPECT_GT(groups_[i].userAverageLevel, previousThreshold) << "every group covers at least one floor";
    previousThreshold = groups_[i].userAverageLevel;
    if (groups_[i].userAverageLevel <= kFloorsToClear) ++groupsInCourse;
    float share = HazardShare(groups_[i]);
    EXPECT_GE(share, previousShare) << "a later group is never easier";
    previousShare = share;
  }
  EXPECT_GE(groupsInCourse, 3) << "the hundred floors climb through several steps";
  EXPECT_GT(groups_.back().userAverageLevel, kFloorsToClear) << "the endless climb has groups of its own";
  EXPECT_LT(HazardShare(groups_.front()), 0.5f) << "the first floors are mostly safe";
}
