/*
 * Checks that level data is read from JSON, that unusable text is refused without touching what
 * was loaded, and that groups and entries can be reordered. Reading accepts numbers written as
 * text and the reverse, but throws a table error on a wrong shape, a missing field or a value that
 * does not fit.
 */
#include <gtest/gtest.h>

#include "foundation/text/table_error.h"
#include "world/levelgen/level_data.h"

namespace {

TEST(LevelDataTest, ReadsGroupsAndEntriesThroughTheirTextForms) {
  LevelData data;
  // The second entry gives its type, first value and ratio as text, and the second group has a
  // number as its description. All must read as if written in their own type, so the ratios add up
  // to 45 + 15 = 60.
  data.FromJson(R"({"LevelGroupList": [
    {"Description": "easy", "UserAverageLevel": 20, "LevelObjectList": [
      {"Type": 1, "PropertyValue1": 0, "PropertyValue2": 0, "ShowRatio": 45},
      {"Type": "6", "PropertyValue1": "2.5", "PropertyValue2": 0, "ShowRatio": "15"}]},
    {"Description": 7, "UserAverageLevel": "100000", "LevelObjectList": []}]})");
  ASSERT_EQ(data.LevelGroupList.size(), 2u);
  const LevelObjectGroup& easy = data.LevelGroupList[0];
  EXPECT_EQ(easy.Description, "easy");
  EXPECT_EQ(easy.UserAverageLevel, 20);
  ASSERT_EQ(easy.LevelObjectList.size(), 2u);
  EXPECT_EQ(easy.LevelObjectList[1].Type, eLevelObjectType::Stone);
  EXPECT_FLOAT_EQ(easy.LevelObjectList[1].PropertyValue1, 2.5f);
  EXPECT_FLOAT_EQ(easy.TotalSumedShowRatio(), 60.f);
  EXPECT_EQ(data.LevelGroupList[1].Description, "7");
  // With two groups the valid indexes are 0 and 1; either side of that gives null instead of an
  // error.
  EXPECT_EQ(data.GetLevelObjectGroup(2), nullptr);
  EXPECT_EQ(data.GetLevelObjectGroup(-1), nullptr);
}

TEST(LevelDataTest, ATextThatIsNotLevelDataLeavesTheGroupsAlone) {
  // In order: broken syntax, a missing list, an object in place of the list, a missing level, a
  // fractional level, a level beyond 32 bits, an entry without its values, and a value that is no
  // number.
  const char* bad[] = {
      "not json",
      R"({"Groups": []})",
      R"({"LevelGroupList": {}})",
      R"({"LevelGroupList": [{"LevelObjectList": []}]})",
      R"({"LevelGroupList": [{"UserAverageLevel": 1.5}]})",
      R"({"LevelGroupList": [{"UserAverageLevel": 99999999999}]})",
      R"({"LevelGroupList": [{"UserAverageLevel": 1, "LevelObjectList": [{"Type": 1}]}]})",
      R"({"LevelGroupList": [{"UserAverageLevel": 1, "LevelObjectList": [{"Type": 1, "PropertyValue1": "x", "PropertyValue2": 0, "ShowRatio": 1}]}]})",
  };
  for (const char* text : bad) {
    LevelData data;
    // Stands for data loaded earlier; clearing the list before the failure would change the count.
    data.LevelGroupList.resize(1);
    EXPECT_THROW(data.FromJson(text), Oakhollow::TableError) << text;
    EXPECT_EQ(data.LevelGroupList.size(), 1u) << text;
  }
}

TEST(LevelDataTest, AuthoringMovesSwapWithANeighbourWhenThereIsOne) {
  LevelObjectGroup group;
  group.LevelObjectList.resize(3);
  // The ratios serve as labels that show where each entry went.
  for (int i = 0; i < 3; ++i) group.LevelObjectList[static_cast<size_t>(i)].ShowRatio = static_cast<float>(i);
  // True moves towards the front and false towards the back. The first entry has nothing before it
  // and stays; moved back, it turns 0, 1, 2 into 1, 0, 2.
  group.ChangeIndex(&group.LevelObjectList[0], true);
  EXPECT_FLOAT_EQ(group.LevelObjectList[0].ShowRatio, 0.f);
  group.ChangeIndex(&group.LevelObjectList[0], false);
  EXPECT_FLOAT_EQ(group.LevelObjectList[0].ShowRatio, 1.f);
  EXPECT_FLOAT_EQ(group.LevelObjectList[1].ShowRatio, 0.f);
  LevelData data;
  data.AddCopiedInfo(group);
  data.AddCopiedInfo(LevelObjectGroup{});
  // The element is picked by its address inside the list, so the pointer is taken only after both
  // groups are added, as adding may move the storage.
  data.ChangeIndex(&data.LevelGroupList[1], true);
  EXPECT_TRUE(data.LevelGroupList[0].LevelObjectList.empty());
  EXPECT_EQ(data.LevelGroupList[1].LevelObjectList.size(), 3u);
}

}  // namespace
