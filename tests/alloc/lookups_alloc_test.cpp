// What play asks again and again — the log a capture listens to, the resource folder, a localised text —
// answers from storage kept ahead, copying nothing.
#include <gtest/gtest.h>

#include <string>

#include "services/strings/string_table.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "support_alloc/allocation_count.h"

// The second round measures the room that Clear() left behind, so a capture that freed its lines
// there would allocate again and fail.
TEST(LookupAllocations, ACaptureTakesALongSessionsLinesWithoutAllocatingAndKeepsThemInOrder) {
  engine::LogCapture capture;
  engine::Log::SetConsoleEnabled(false);
  constexpr int kLines = 600;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    size_t allocations;
    {
      AllocationCount count;
      // Both texts have 17 characters, more than libstdc++ keeps inside a string, so a copy made
      // on the way would show in the count.
      for (int i = 0; i < kLines; ++i) engine::Log::Info(i % 2 ? "[PoisonRiver]SLOW" : "[PoisonRiver]FAST");
      allocations = count.allocations();
    }
    EXPECT_EQ(allocations, 0u);
    ASSERT_EQ(capture.lines().size(), static_cast<size_t>(kLines));
    EXPECT_EQ(capture.lines().front().message, "[PoisonRiver]FAST");
    // 600 lines end at index 599, which is odd and so a SLOW one.
    EXPECT_EQ(capture.lines()[kLines - 1].message, "[PoisonRiver]SLOW");
    // Cleared lines give their room back to the next ones.
    capture.Clear();
  }
  // A line longer than the kept room is still taken whole.
  const std::string longLine(engine::LogCapture::kKeptLineLength * 3, 'x');
  engine::Log::Warning(longLine);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].message, longLine);
  EXPECT_EQ(capture.lines()[0].level, engine::LogLevel::Warning);
  engine::Log::SetConsoleEnabled(true);
}

TEST(LookupAllocations, TheResourceRootIsFoundOnceAndFollowsAnOverride) {
  const std::filesystem::path& found = engine::Paths::ResourceRoot();
  ASSERT_FALSE(found.empty());
  // A copy by value, since the reference looks into storage that the override below may change.
  const std::filesystem::path copy = found;
  size_t allocations;
  const std::filesystem::path* again = nullptr;
  {
    AllocationCount count;
    for (int i = 0; i < 100; ++i) again = &engine::Paths::ResourceRoot();
    allocations = count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  // The same address, not just an equal path: nothing was built for the caller.
  EXPECT_EQ(again, &found);
  engine::Paths::SetResourceRoot("/elsewhere/resources");
  EXPECT_EQ(engine::Paths::ResourceRoot(), std::filesystem::path("/elsewhere/resources"));
  // An empty path takes the override away, and the root found at first is the answer again.
  engine::Paths::SetResourceRoot({});
  EXPECT_EQ(engine::Paths::ResourceRoot(), copy);
}

TEST(LookupAllocations, AStringTableAnswersItsStoredTextAndAKeptCopyOfAMissingKey) {
  engine::LogCapture capture;
  engine::Log::SetConsoleEnabled(false);
  StringTable strings;
  const std::string& unit = strings.Get("UI", "FLOOR_UNIT");  // loads the table
  ASSERT_FALSE(unit.empty());
  ASSERT_NE(unit, "FLOOR_UNIT") << "the shipped table has the key";
  // Asking for a missing key logs an error and answers the key itself. Keeping that answer must
  // not move the stored texts, as the address check on unit below shows.
  const std::string& missing = strings.Get("UI", "NO_SUCH_KEY_IN_ANY_TABLE");
  EXPECT_EQ(missing, "NO_SUCH_KEY_IN_ANY_TABLE");
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "not exist key - NO_SUCH_KEY_IN_ANY_TABLE in UI"));
  size_t allocations;
  const std::string* again = nullptr;
  {
    AllocationCount count;
    for (int i = 0; i < 100; ++i) again = &strings.Get("UI", "FLOOR_UNIT");
    allocations = count.allocations();
  }
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(again, &unit);
  EXPECT_EQ(&strings.Get("UI", "NO_SUCH_KEY_IN_ANY_TABLE"), &missing) << "the same kept copy each time";
  // Without the table there is no fallback to the key: the answer is empty.
  EXPECT_TRUE(strings.Get("NO_SUCH_TABLE", "FLOOR_UNIT").empty());
  engine::Log::SetConsoleEnabled(true);
}
