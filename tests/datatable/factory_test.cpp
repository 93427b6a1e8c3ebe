/*
 * Checks when GameInfoTableFactory reads its settings, which tables it agrees to build, and how
 * long it keeps them. The first request reads table_setting.txt and registers a schema per listed
 * table; a request for a registered name then loads that table and caches it. Those are two
 * separate states: Reset drops the registry and ClearCaches drops the built tables. Most tests
 * rewrite files in a temporary resource folder between requests to see which of the two answers,
 * while the last one loads the real resources.
 */
#include <gtest/gtest.h>

#include "data/tables/game_info_table_factory.h"
#include "foundation/text/table_error.h"
#include "datatable/test_resources.h"
#include "engine/backend/headless/harness.h"
#include "engine/io/resources.h"
#include "data/gamedata/map_theme.h"

using namespace Oakhollow;
using engine::LogLevel;

namespace {

// Members are destroyed in reverse order, so the temporary resources go while the harness is still
// alive.
struct FactoryTest : ::testing::Test {
  engine::Harness h;
  datatest::TempResources res;
  void SetUp() override { res.CopyFrom(datatest::SourceDir() / "tests/datatable/fixtures"); }
};

}  // namespace

TEST_F(FactoryTest, BuildsEachRegisteredTableOnceAndRefusesOthers) {
  GameInfoTableFactory f;
  EXPECT_FALSE(f.Initialized()) << "nothing is read before the first request";
  GameInfoTable* map = f.CreateGameInfoTable("Map", true);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(f.CreateGameInfoTable("Map", true), map);
  EXPECT_EQ(map->RecordCount(), 8);
  EXPECT_EQ(map->GetRecord(2)->GetEnumData<eMapTheme>("Theme"), eMapTheme::Castle);
  EXPECT_EQ(map->GetRecord(2)->GetResourcePath("Floor"), "Prefabs/Floor/Castle/Floor");
  EXPECT_EQ(map->GetRecord(2)->GetFieldData<engine::Color>("BG Color"), engine::Color(0.1f, 0.5f, 0.25f, 1));

  EXPECT_EQ(f.CreateGameInfoTable("Character", true), nullptr);
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[CreateGameInfoTable]not registered table name - Character"));
  // Map was built with true above, so asking with false is refused with null, and the next line
  // shows that the cached table survives the refusal.
  EXPECT_EQ(f.CreateGameInfoTable("Map", false), nullptr) << "a cached table is never swapped under its holders";
  EXPECT_EQ(f.CreateGameInfoTable("Map", true), map);
  EXPECT_EQ(h.log().Count(LogLevel::Warning), 0);
}

TEST_F(FactoryTest, SchemaFollowsTheSettings) {
  GameInfoTableFactory a, b;
  a.Initialize();
  b.Initialize();
  EXPECT_EQ(a.TableNames(), (std::vector<std::string>{"BM", "Map", "Stage"}));
  const auto& fields = a.TableInfo("Stage")->FieldList();
  ASSERT_EQ(fields.size(), 9u);
  EXPECT_EQ(fields[0].Name, "Index");
  EXPECT_EQ(fields[6].DataType, eGameDataType::Enum);
  EXPECT_EQ(fields[6].Additive, "eMapTheme");
  EXPECT_EQ(fields[0].Additive, "") << "no \"Addative\" member: empty";
  // Only relations between IDs are checked, never absolute values, because the count may already
  // have been advanced by registries built earlier in the same process.
  for (size_t i = 1; i < fields.size(); ++i) EXPECT_EQ(fields[i].DataID, fields[i - 1].DataID + 1);
  // This relies on a being initialized before b: even the first ID of b has to lie above the last
  // one of a.
  EXPECT_GT(b.TableInfo("BM")->FieldList().front().DataID, a.TableInfo("Stage")->FieldList().back().DataID)
      << "field IDs keep counting across registries";

  // The fields of a record follow the schema's order.
  auto keys = a.CreateGameInfoTable("Stage", true)->GetRecord(1)->KeyList();
  EXPECT_EQ(keys.front(), "Index");
  EXPECT_EQ(keys.back(), "Boss");
}

TEST_F(FactoryTest, ResetReadsTheSettingsAgainButKeepsTheCache) {
  GameInfoTableFactory f;
  GameInfoTable* bm = f.CreateGameInfoTable("BM", true);
  ASSERT_NE(bm, nullptr);
  res.WriteText("GameInfoTable/table_setting.txt", R"([{"Table" : "Other" "Form" : []}])");
  f.Reset();
  EXPECT_FALSE(f.Initialized());
  // The registry is asked before the cache: the table built above is still cached, yet its name is
  // refused while the settings leave it out.
  EXPECT_EQ(f.CreateGameInfoTable("BM", true), nullptr) << "the new settings no longer list BM";
  EXPECT_NE(f.CreateGameInfoTable("Other", true), nullptr);
  res.WriteText("GameInfoTable/table_setting.txt", R"([{"Table" : "BM" "Form" : []}])");
  f.Reset();
  // The same pointer proves that nothing was rebuilt, even though BM is now registered with an
  // empty Form.
  EXPECT_EQ(f.CreateGameInfoTable("BM", true), bm) << "still served from the cache";
  f.ClearCaches();
  // Only non-null is checked, since a rebuilt table may land at the old address and a comparison
  // with bm would prove nothing.
  EXPECT_NE(f.CreateGameInfoTable("BM", true), nullptr);
}

TEST_F(FactoryTest, MissingSettingsRegisterNothing) {
  std::filesystem::remove(res.root() / "GameInfoTable/table_setting.txt");
  GameInfoTableFactory f;
  // A missing settings file is logged and gives null, unlike a malformed one, which throws.
  EXPECT_EQ(f.CreateGameInfoTable("BM", true), nullptr);
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "table info not found - GameInfoTable/table_setting"));
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[CreateGameInfoTable]not registered table name - BM"));
}

TEST_F(FactoryTest, MalformedSettingsFailTheFirstRequestOnly) {
  struct Case {
    const char* name;
    const char* text;
  };
  // Missing commas are not the fault in these texts: the table format separates members by spaces
  // alone. The order matters, as the case \"twice\" is picked by its index below.
  const Case cases[] = {
      {"not an array", R"({"Table" : "BM"})"},
      {"no Form", R"([{"Table" : "BM"}])"},
      {"no Table", R"([{"Form" : []}])"},
      {"no Type", R"([{"Table" : "BM" "Form" : [{"Name" : "A"}]}])"},
      {"no Name", R"([{"Table" : "BM" "Form" : [{"Type" : "0"}]}])"},
      {"Type not decimal", R"([{"Table" : "BM" "Form" : [{"Type" : "Int" "Name" : "A"}]}])"},
      {"Type a number", R"([{"Table" : "BM" "Form" : [{"Type" : 0 "Name" : "A"}]}])"},
      {"twice", R"([{"Table" : "Map" "Form" : []} {"Table" : "BM" "Form" : []} {"Table" : "BM" "Form" : []}])"},
      {"truncated", "[{\"Table\" : \"BM\" \"Fo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    res.WriteText("GameInfoTable/table_setting.txt", c.text);
    GameInfoTableFactory f;
    EXPECT_THROW(f.CreateGameInfoTable("BM", true), TableError);
    // The factory counts as initialized even after the throw, which is why the second request does
    // not parse the bad file again.
    EXPECT_TRUE(f.Initialized());
    EXPECT_NO_THROW(f.CreateGameInfoTable("BM", true)) << "not retried until Reset";
  }
  // Index 7 is \"twice\": Map is registered first and BM after it, then the second BM throws, so
  // Map must remain usable.
  res.WriteText("GameInfoTable/table_setting.txt", cases[7].text);
  GameInfoTableFactory f;
  EXPECT_THROW(f.Initialize(), TableError);
  EXPECT_NE(f.TableInfo("Map"), nullptr) << "schemas read before the fault stay";
  EXPECT_NE(f.CreateGameInfoTable("Map", true), nullptr);
}

TEST_F(FactoryTest, ATableThatFailsToLoadIsNotCached) {
  res.WriteText("GameInfoTable/BM.txt", R"([{"ID" : "1" "Name" : "x" "CoinForNewCharacter" : "lots"}])");
  GameInfoTableFactory f;
  // \"lots\" is no integer, so loading fails after the settings were read without trouble.
  EXPECT_THROW(f.CreateGameInfoTable("BM", true), TableError);
  res.CopyFrom(datatest::SourceDir() / "tests/datatable/fixtures");
  // The same factory succeeds once the file is repaired, with neither Reset nor ClearCaches, so
  // the failed attempt left no entry behind.
  GameInfoTable* bm = f.CreateGameInfoTable("BM", true);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->GetRecord(1)->GetFieldData<int>("CoinForNewCharacter"), 100);
}

TEST_F(FactoryTest, EncipheredSettingsAreRead) {
  auto plain = engine::Resources::LoadText("GameInfoTable/table_setting");
  ASSERT_TRUE(plain);
  // Replaces the plain settings under the same name; the factory gets no hint and has to recognize
  // the enciphered form by itself.
  res.WriteText("GameInfoTable/table_setting.txt", EncryptHelper::DesEncrypt(*plain, ""));
  GameInfoTableFactory f;
  EXPECT_NE(f.CreateGameInfoTable("Stage", true), nullptr);
}

TEST(ShippedTables, LoadWithoutAWarning) {
  engine::Harness h;
  std::filesystem::path shipped = datatest::SourceDir() / "resources/GameInfoTable/table_setting.txt";
  if (!std::filesystem::exists(shipped)) GTEST_SKIP() << "the shipped tables are not in resources/GameInfoTable yet";
  engine::Paths::SetResourceRoot(datatest::SourceDir() / "resources");
  // Done after the resource root has moved, so the key is reloaded with the shipped resources in
  // place.
  EncryptHelper::ReloadDefaultKey();
  GameInfoTableFactory f;
  f.Initialize();
  ASSERT_FALSE(f.TableNames().empty());
  for (const auto& name : f.TableNames()) {
    SCOPED_TRACE(name);
    GameInfoTable* t = nullptr;
    EXPECT_NO_THROW(t = f.CreateGameInfoTable(name, true));
    // A throw in the line above leaves t null, and this stops the test before it is dereferenced.
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->RecordCount(), 0);
  }
  // The root is a process-wide setting, so it is put back before the log is examined.
  engine::Paths::SetResourceRoot({});
  for (const auto& line : h.log().lines()) {
    // Info is the only level accepted, so a warning or an error from any table fails with its own
    // message.
    EXPECT_EQ(line.level, LogLevel::Info) << line.message;
  }
}
