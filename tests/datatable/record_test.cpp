/*
 * Checks how a record keeps typed field values under its table's schema, from defaults through
 * reads, writes and flags to a schema change and ordering by ID. The fixture holds the harness
 * with its log and an empty table with one field of each type, from which NewRecord draws records.
 * Reading an absent field or the wrong type logs an Error and returns a zero value. Unresolvable
 * enumeration texts and repeated field names throw TableError instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/tables/game_data_table_info.h"
#include "data/tables/game_info_record.h"
#include "data/tables/game_info_table.h"
#include "foundation/text/table_error.h"
#include "engine/backend/headless/harness.h"
#include "data/gamedata/character_type.h"
#include "data/gamedata/map_theme.h"

using namespace Oakhollow;
using engine::LogLevel;

namespace {

// The order matters: a new record's KeyList is expected to follow it. The last text names the
// enumeration and is filled in only for the Enum field.
std::vector<GameInfoTableField> Schema() {
  return {{1, eGameDataType::Int, "Count", ""},
          {2, eGameDataType::Float, "Speed", ""},
          {3, eGameDataType::Text, "Label", ""},
          {4, eGameDataType::Vector2, "Offset", ""},
          {5, eGameDataType::Vector3, "Position", ""},
          {6, eGameDataType::ResourceObject, "Look", ""},
          {7, eGameDataType::Color, "Tint", ""},
          {8, eGameDataType::Enum, "Type", "eCharacterType"},
          {9, eGameDataType::EnumFlag, "Flags", ""},
          {10, eGameDataType::Bool, "Enabled", ""}};
}

// Members are built in this order and destroyed in reverse, so the harness exists for the table's
// whole life. The true makes the table start empty instead of loading a resource.
struct RecordTest : ::testing::Test {
  engine::Harness h;
  GameInfoTable table{"Sample", Schema(), true};
  GameInfoRecord& NewRecord() { return *table.GetRecord(table.AddRecord()); }
};

}  // namespace

TEST_F(RecordTest, NewFieldsHoldTheirTypesDefaults) {
  GameInfoRecord& r = NewRecord();
  EXPECT_EQ(r.Name(), "New Record");
  EXPECT_EQ(r.KeyList(), (std::vector<std::string>{"Count", "Speed", "Label", "Offset", "Position", "Look", "Tint",
                                                   "Type", "Flags", "Enabled"}));
  EXPECT_EQ(r.GetFieldData<int>("Count"), 0);
  // A fresh colour is opaque white, unlike the transparent black that a failed read returns.
  EXPECT_EQ(r.GetFieldData<engine::Color>("Tint"), engine::Color(1, 1, 1, 1));
  EXPECT_EQ(r.GetFieldData<std::string>("Type"), "Pelko") << "the member of value 0";
  EXPECT_EQ(r.GetFieldData<bool>("Enabled"), false);
  EXPECT_EQ(h.log().Count(LogLevel::Error), 0);

  // An enumeration without a member 0 starts at the text "0".
  GameInfoTable themes("Themes", {{1, eGameDataType::Enum, "Theme", "eMapTheme"}}, true);
  EXPECT_EQ(themes.GetRecord(themes.AddRecord())->GetFieldData<std::string>("Theme"), "0");
  GameInfoTable unknown("Unknown", {{1, eGameDataType::Enum, "What", "eNoSuchThing"}}, true);
  // The unknown enumeration is noticed only when a record needs its default value; building the
  // table with that schema does not throw.
  EXPECT_THROW(unknown.AddRecord(), TableError);
}

TEST_F(RecordTest, TypedReadsFailSoftlyWithTheirMessages) {
  GameInfoRecord& r = NewRecord();
  r.SetFieldData("Count", 7);
  // The field holds the int 7, yet a read as float gives 0 and an Error, so callers must ask for
  // the stored type.
  EXPECT_EQ(r.GetFieldData<float>("Count"), 0.f) << "no conversion between alternatives";
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[GameInfoRecord]field type cast failed - Count"));
  EXPECT_EQ(r.GetFieldData<engine::Color>("Missing"), engine::Color(0, 0, 0, 0)) << "transparent black";
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[GameInfoRecord]field not found - Missing"));
  EXPECT_EQ(r.GetFieldData<std::string>("Count"), "");
  EXPECT_EQ(r.GetFieldData<engine::Vec3>("Nope"), engine::Vec3(0, 0, 0));

  h.log().Clear();
  r.SetFieldData("Absent", 3);
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[GameInfoRecord]field not found - Absent"));
  EXPECT_FALSE(r.ExistField("Absent")) << "setting never adds a field";
  EXPECT_EQ(r.GetFieldData<int>("Count"), 7);
  // Field names are unique within a record, so adding an existing one throws rather than
  // overwriting the 7.
  EXPECT_THROW(r.AddField("Count", 1), TableError);
}

TEST_F(RecordTest, EnumerationAndResourceFields) {
  GameInfoRecord& r = NewRecord();
  r.SetFieldData("Type", std::string("Ninja"));
  EXPECT_EQ(r.GetEnumData<eCharacterType>("Type"), eCharacterType::Ninja);
  r.SetFieldData("Type", std::string("7"));
  EXPECT_EQ(r.GetEnumData<eCharacterType>("Type"), eCharacterType::Cowboy) << "a number is the member's value";
  // Writing accepts any text; it is checked only when the field is read as an enumeration.
  r.SetFieldData("Type", std::string("ninja"));
  EXPECT_THROW(r.GetEnumData<eCharacterType>("Type"), TableError) << "names are case-sensitive";
  // An absent field gives the value 0 and a log line, while a present but unknown name throws.
  EXPECT_EQ(r.GetEnumData<eMapTheme>("NoField"), static_cast<eMapTheme>(0));
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[GameInfoRecord]field not found - NoField"));

  r.SetFieldData("Look", std::string("Assets/Resources/Prefabs/Characters/Ninja.prefab"));
  // The prefix and the extension are dropped when the path is read, so the field may hold the full
  // asset path.
  EXPECT_EQ(r.GetResourcePath("Look"), "Prefabs/Characters/Ninja");
  EXPECT_EQ(r.GetResourcePath("Missing"), "");
}

TEST_F(RecordTest, FlagOperations) {
  GameInfoRecord& r = NewRecord();
  struct Case {
    int start, flagValue;
    bool flag;
    int result;
  };
  // Setting ORs the bits in and clearing masks them out: 7 without 6 is 1, and 1 with 6 is 7. The
  // last case clears the sign bit of -1 and leaves the other 31 bits.
  const Case cases[] = {{7, 6, false, 1}, {1, 6, true, 7}, {0, 0, true, 0}, {5, 1, false, 4}, {-1, 1 << 31, false, 0x7FFFFFFF}};
  for (const auto& c : cases) {
    r.SetFieldData("Flags", c.start);
    r.ToggleEnumFlag("Flags", c.flagValue, c.flag);
    EXPECT_EQ(r.GetFieldData<int>("Flags"), c.result) << c.start << " " << c.flagValue;
  }
  r.SetFieldData("Flags", 5);
  EXPECT_TRUE(r.IsEnableEnumFlag("Flags", 4));
  EXPECT_FALSE(r.IsEnableEnumFlag("Flags", 2));
  EXPECT_FALSE(r.IsEnableEnumFlag("Flags", 0)) << "flag value 0 is never set";
  EXPECT_FALSE(r.IsEnableEnumFlag("NoFlags", 1));
  r.ToggleEnumFlag("NoFlags", 1, true);
  EXPECT_FALSE(r.ExistField("NoFlags"));
  // The two errors belong to the IsEnableEnumFlag and ToggleEnumFlag calls on "NoFlags"; the
  // ExistField checks add none.
  EXPECT_EQ(h.log().Count(LogLevel::Error), 2);
}

TEST_F(RecordTest, RefreshSchemaKeepsValuesAndOrdersNewFieldsLast) {
  GameInfoTable t("T", {{1, eGameDataType::Int, "A", ""}, {2, eGameDataType::Text, "B", ""}, {3, eGameDataType::Bool, "C", ""}}, true);
  GameInfoRecord& r = *t.GetRecord(t.AddRecord());
  r.SetFieldData("A", 5);
  r.SetFieldData("C", true);
  // The new schema drops B, adds D and lists its fields as D, C, A, so that its order differs from
  // the record's.
  GameDataTableInfo next;
  next.AddField(eGameDataType::Color, "D", "");
  next.AddField(eGameDataType::Float, "C", "");  // type changed: the kept value stays as it was
  next.AddField(eGameDataType::Int, "A", "");
  t.ChangeSchema(next);
  // Surviving fields keep their old places and new ones go to the end, so the key order is not
  // that of the new schema.
  EXPECT_EQ(r.KeyList(), (std::vector<std::string>{"A", "C", "D"}));
  // The reference taken before ChangeSchema is still used here: the record is updated in place,
  // not replaced.
  EXPECT_EQ(r.GetFieldData<int>("A"), 5);
  EXPECT_EQ(r.GetFieldData<bool>("C"), true);
  EXPECT_EQ(r.GetFieldData<engine::Color>("D"), engine::Color(1, 1, 1, 1));
  EXPECT_EQ(r.ID(), 1);
}

TEST_F(RecordTest, ComparerOrdersByID) {
  // Two records share ID 3 under different names to show that the comparer looks at the ID alone.
  GameInfoRecord a(3, "a", nullptr), b(1, "b", nullptr), c(3, "c", nullptr);
  EXPECT_EQ(GameInfoRecord::RecordComparer.Compare(a, b), 1);
  EXPECT_EQ(GameInfoRecord::RecordComparer.Compare(b, a), -1);
  EXPECT_EQ(GameInfoRecord::RecordComparer.Compare(a, c), 0);
  std::vector<GameInfoRecord*> list{&a, &b, &c};
  // The same object also serves std::sort as a less-than test on pointers, so it has to return
  // false for equal IDs. Since std::sort is not stable, only the IDs are checked afterwards, not
  // which of the two records with ID 3 comes last.
  std::sort(list.begin(), list.end(), GameInfoRecord::RecordComparer);
  EXPECT_EQ(list[0]->ID(), 1);
  EXPECT_EQ(list[2]->ID(), 3);
}
