/*
 * Follows whole tables from text to records and back. Load writes a text to the resource that a
 * table named "Sample" reads while it is constructed, and BuildTableText turns records into text
 * again, so many checks compare the two directions. Faults within single records are logged and
 * the load goes on, but malformed values or structure end it with a TableError. The remaining
 * tests cover new IDs, copying, renumbering, the walk over records and the saved file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "data/tables/game_info_table.h"
#include "foundation/text/table_error.h"
#include "datatable/test_resources.h"
#include "engine/backend/headless/harness.h"
#include "engine/io/resources.h"
#include "data/tables/encrypt_helper.h"

using namespace Oakhollow;
using engine::LogLevel;

namespace {

// Serves both as the schema for loading and as the argument for writing; its order is the order of
// the lines in kOneRecord.
const std::vector<GameInfoTableField> kSchema = {
    {1, eGameDataType::Int, "Count", ""},          {2, eGameDataType::Float, "Speed", ""},
    {3, eGameDataType::Text, "Label", ""},         {4, eGameDataType::Vector2, "Offset", ""},
    {5, eGameDataType::Vector3, "Position", ""},   {6, eGameDataType::ResourceObject, "Look", ""},
    {7, eGameDataType::Color, "Tint", ""},         {8, eGameDataType::Enum, "Type", "eCharacterType"},
    {9, eGameDataType::EnumFlag, "Flags", ""},     {10, eGameDataType::Bool, "Enabled", ""}};

// What the writer produces for one record, character for character.
const char* kOneRecord =
    "[\n"
    "\t{\n"
    "\t\t\"ID\" : \"1\"\n"
    "\t\t\"Name\" : \"Ninja\"\n"
    "\t\t\"Count\" : \"-12\"\n"
    "\t\t\"Speed\" : \"1E-05\"\n"
    "\t\t\"Label\" : \"한국어 テキスト Русский\"\n"
    "\t\t\"Offset\" : \"(0.3, -2.0)\"\n"
    "\t\t\"Position\" : \"(1.0, 2.5, -0.1)\"\n"
    "\t\t\"Look\" : \"Prefabs/Characters/Ninja\"\n"
    "\t\t\"Tint\" : \"RGBA(1.000, 0.500, 0.250, 1.000)\"\n"
    "\t\t\"Type\" : \"Ninja\"\n"
    "\t\t\"Flags\" : \"5\"\n"
    "\t\t\"Enabled\" : \"True\"\n"
    "\t}\n"
    "]\n";

// The harness is declared before the temporary resources, so it is built first and destroyed last,
// and they never outlive it.
struct TableTest : ::testing::Test {
  engine::Harness h;
  datatest::TempResources res;

  // The false makes the constructor read the text just written, so a faulty text throws out of
  // Load itself. Each call overwrites the same resource, but tables returned earlier keep the
  // records they have already read.
  std::unique_ptr<GameInfoTable> Load(const std::string& text, const std::vector<GameInfoTableField>& schema = kSchema) {
    res.WriteText("GameInfoTable/Sample.txt", text);
    return std::make_unique<GameInfoTable>("Sample", schema, false);
  }
};

}  // namespace

TEST_F(TableTest, WriterAndReaderAgree) {
  GameInfoTable t("Sample", kSchema, true);
  GameInfoRecord& r = *t.GetRecord(t.AddRecord());
  r.SetName("Ninja");
  r.SetFieldData("Count", -12);
  // Small enough to be written with an exponent, as 1E-05, which the reader has to accept again.
  r.SetFieldData("Speed", 0.00001f);
  r.SetFieldData("Label", std::string("한국어 テキスト Русский"));
  // Vector components are written with one decimal, so 0.25 becomes 0.3, and below 2.46 becomes
  // 2.5 and -0.05 becomes -0.1. Colours get three decimals, which keeps 0.25 exact.
  r.SetFieldData("Offset", engine::Vec2(0.25f, -2.f));
  r.SetFieldData("Position", engine::Vec3(1.f, 2.46f, -0.05f));
  r.SetFieldData("Look", std::string("Prefabs/Characters/Ninja"));
  r.SetFieldData("Tint", engine::Color(1, 0.5f, 0.25f, 1));
  r.SetFieldData("Type", std::string("Ninja"));
  r.SetFieldData("Flags", 5);
  r.SetFieldData("Enabled", true);
  // The members are written without commas between them, so the text relies on the lenient reader.
  // A mismatch stops the test, because reading back a different text would prove nothing.
  ASSERT_EQ(t.BuildTableText(kSchema), kOneRecord);

  auto back = Load(t.BuildTableText(kSchema));
  ASSERT_EQ(back->RecordCount(), 1);
  const GameInfoRecord& b = *back->GetRecord(1);
  EXPECT_EQ(b.Name(), "Ninja");
  EXPECT_EQ(b.GetFieldData<int>("Count"), -12);
  EXPECT_FLOAT_EQ(b.GetFieldData<float>("Speed"), 0.00001f);
  EXPECT_EQ(b.GetFieldData<std::string>("Label"), "한국어 テキスト Русский");
  EXPECT_EQ(b.GetFieldData<engine::Vec2>("Offset"), engine::Vec2(0.3f, -2.f)) << "one decimal after one save";
  EXPECT_EQ(b.GetFieldData<engine::Color>("Tint"), engine::Color(1, 0.5f, 0.25f, 1));
  EXPECT_EQ(b.GetFieldData<bool>("Enabled"), true);
  // Rounding happens only once: 0.3 is written as 0.3 again, so repeated saving does not make
  // values drift.
  EXPECT_EQ(back->BuildTableText(kSchema), kOneRecord) << "a second cycle changes nothing";
  EXPECT_EQ(h.log().Count(LogLevel::Warning) + h.log().Count(LogLevel::Error), 0);
}

TEST_F(TableTest, NumberFormatsOfTheWriter) {
  const std::vector<GameInfoTableField> schema = {{1, eGameDataType::Float, "F", ""}, {2, eGameDataType::Vector2, "V", ""}};
  struct Case {
    float f;
    engine::Vec2 v;
    const char* fText;
    const char* vText;
  };
  // Single floats get at most seven significant digits without trailing zeros, and switch to an
  // exponent for the very large and the very small: 0.0001 stays plain. Vector components always
  // show one decimal, so 9.96 becomes 10.0, and -0.04 becomes 0.0 without a minus sign.
  const Case cases[] = {
      {0.f, {0.f, 0.f}, "0", "(0.0, 0.0)"},
      {1.5f, {0.05f, -0.05f}, "1.5", "(0.1, -0.1)"},
      {123456789.f, {9.96f, 1234.5f}, "1.234568E+08", "(10.0, 1234.5)"},
      {0.0001f, {-0.04f, 0.15f}, "0.0001", "(0.0, 0.2)"},
      {-2.75f, {-0.25f, 0.75f}, "-2.75", "(-0.3, 0.8)"},  // halves go away from zero
      {1.0f / 3.0f, {2.f, 3.f}, "0.3333333", "(2.0, 3.0)"},
  };
  for (const auto& c : cases) {
    GameInfoTable t("N", schema, true);
    GameInfoRecord& r = *t.GetRecord(t.AddRecord());
    r.SetFieldData("F", c.f);
    r.SetFieldData("V", c.v);
    std::string text = t.BuildTableText(schema);
    // The closing quote is part of the search, so "1.5" cannot match the start of a longer number.
    EXPECT_NE(text.find(std::string("\"F\" : \"") + c.fText + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("\"V\" : \"") + c.vText + "\""), std::string::npos) << text;
  }
}

TEST_F(TableTest, ReaderLeniencyAndSoftFailures) {
  // An empty table has the same text in both directions: two brackets, each on its own line.
  EXPECT_EQ(Load("[\n]\n")->RecordCount(), 0);
  GameInfoTable empty("E", kSchema, true);
  EXPECT_EQ(empty.BuildTableText(kSchema), "[\n]\n");

  const std::vector<GameInfoTableField> two = {{1, eGameDataType::Int, "A", ""}, {2, eGameDataType::Bool, "B", ""}};
  // Two of the five records load. Spaces around a number, a plus sign and any letter case in
  // "tRuE" are accepted, and members not in the schema are dropped. The records with no ID, a
  // negative ID or no name are each skipped with an Error, and the load goes on.
  auto t = Load(R"([
    {"ID" : "1" "Name" : "one" "A" : " 4 " "B" : "tRuE" "Extra" : "ignored"},
    {"ID" : "2" "Name" : "two" "A" : "+5"},
    {"Name" : "no id"},
    {"ID" : "-3" "Name" : "negative"},
    {"ID" : "4"},
  ])",
                two);
  EXPECT_EQ(t->RecordCount(), 2);
  EXPECT_EQ(t->GetRecord(1)->GetFieldData<int>("A"), 4);
  EXPECT_TRUE(t->GetRecord(1)->GetFieldData<bool>("B"));
  EXPECT_FALSE(t->GetRecord(1)->ExistField("Extra"));
  EXPECT_EQ(t->GetRecord(2)->GetFieldData<int>("A"), 5);
  EXPECT_FALSE(t->GetRecord(2)->GetFieldData<bool>("B")) << "a missing field takes its default";
  // A missing field is only a Warning, because the record still loads with the default.
  EXPECT_TRUE(h.log().Contains(LogLevel::Warning, "[LoadTable]uncontained field in table - B"));
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[LoadTable]record id not defined - Sample"));
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[LoadTable]record id invalid - Sample, -3"));
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[LoadTable]record name not defined - Sample"));

  h.log().Clear();
  const std::vector<GameInfoTableField> parts = {{1, eGameDataType::Color, "C", ""}, {2, eGameDataType::Vector3, "V", ""}};
  // The raw string needs the extra delimiter j, because the colour text contains a closing
  // parenthesis followed by a quote, which would end a plain one. Both values are too short on
  // purpose: they load with zeros for the missing parts and log an Error.
  auto p = Load(R"j([{"ID" : "1" "Name" : "x" "C" : "RGBA(1, 0.5)" "V" : "(1, 2)"}])j", parts);
  EXPECT_EQ(p->GetRecord(1)->GetFieldData<engine::Color>("C"), engine::Color(1, 0.5f, 0, 0));
  EXPECT_EQ(p->GetRecord(1)->GetFieldData<engine::Vec3>("V"), engine::Vec3(1, 2, 0));
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[TileMapEditor]Color string parsing error - 1, 0.5"));
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[TileMapEditor]Vector3 string parsing error - 1, 2"));
}

TEST_F(TableTest, MalformedTextsAbortTheLoad) {
  const std::vector<GameInfoTableField> schema = {{1, eGameDataType::Int, "A", ""},
                                                  {2, eGameDataType::Vector2, "V", ""},
                                                  {3, eGameDataType::Enum, "E", "eNoSuchEnum"}};
  // Holds only field A, so cases using it cannot fail because of V or the unknown enumeration.
  const std::vector<GameInfoTableField> intOnly(schema.begin(), schema.begin() + 1);
  struct Case {
    const char* name;
    std::string text;
    const std::vector<GameInfoTableField>* schema;
  };
  // An ID must be quoted, fully decimal and unique, and 99999999999 does not fit an int. The first
  // character decides how a text is read: anything but "[" counts as cipher, even a space before
  // valid JSON. The "unknown enumeration" case gives a valid V and leaves E out, so the load fails
  // on looking up a default for an enumeration that does not exist.
  const Case cases[] = {
      {"numeric id", R"([{"ID" : 3 "Name" : "x" "A" : "1"}])", &intOnly},
      {"id not decimal", R"([{"ID" : "3a" "Name" : "x" "A" : "1"}])", &intOnly},
      {"duplicate id", R"([{"ID" : "1" "Name" : "x" "A" : "1"} {"ID" : "1" "Name" : "y" "A" : "2"}])", &intOnly},
      {"bad int", R"([{"ID" : "1" "Name" : "x" "A" : "1.5"}])", &intOnly},
      {"int overflow", R"([{"ID" : "1" "Name" : "x" "A" : "99999999999"}])", &intOnly},
      {"value not text", R"([{"ID" : "1" "Name" : "x" "A" : 1}])", &intOnly},
      {"bad vector2", R"j([{"ID" : "1" "Name" : "x" "A" : "1" "V" : "(1)"}])j", &schema},
      {"unknown enumeration", R"j([{"ID" : "1" "Name" : "x" "A" : "1" "V" : "(1, 2)"}])j", &schema},
      {"top not array", R"({"ID" : "1"})", &intOnly},
      {"element not object", R"([{"ID" : "1" "Name" : "x" "A" : "1"} 5])", &intOnly},
      {"truncated", "[\n\t{\n\t\t\"ID\" : \"1\"\n\t\t\"Na", &intOnly},
      {"leading space is read as cipher", " [{\"ID\" : \"1\"}]", &intOnly},
      {"garbage", "\x01\x02garbage\xFF", &intOnly},
      {"deep nesting", std::string(100000, '['), &intOnly},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Broken JSON and excessive nesting also arrive as TableError, so callers need to catch just
    // one type.
    EXPECT_THROW(Load(c.text, *c.schema), TableError);
  }
  // Records read before the fault stay in the table object.
  GameInfoTable t("Sample", intOnly, true);
  // Loading into an existing object lets it be inspected after the exception; a throwing
  // constructor would leave nothing to look at. Record 1 was complete and stays, while record 2
  // fails on "q" and is not added.
  EXPECT_THROW(t.LoadTableFromText(R"([{"ID" : "1" "Name" : "x" "A" : "1"} {"ID" : "2" "Name" : "y" "A" : "q"}])", intOnly),
               TableError);
  EXPECT_EQ(t.RecordCount(), 1);
}

TEST_F(TableTest, EncipheredTableLoadsLikeItsPlainForm) {
  std::string cipher = EncryptHelper::DesEncrypt(kOneRecord, "");
  // The loader takes a leading "[" as the sign of plain text, so without this check the
  // deciphering path might not run at all.
  ASSERT_NE(cipher.front(), '[');
  auto plain = Load(kOneRecord);
  auto enciphered = Load(cipher);
  // Comparing the rewritten texts covers the name and all fields at once.
  EXPECT_EQ(enciphered->BuildTableText(kSchema), plain->BuildTableText(kSchema));
}

TEST_F(TableTest, MissingResourceLeavesAnEmptyTable) {
  GameInfoTable t("Nowhere", kSchema, false);
  // A missing resource is logged, not thrown, and the table remains usable with no records.
  EXPECT_EQ(t.RecordCount(), 0);
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "table info not found - GameInfoTable/Nowhere"));
}

TEST_F(TableTest, NewIDsAndRecordOperations) {
  GameInfoTable t("Ops", {{1, eGameDataType::Int, "A", ""}}, true);
  EXPECT_EQ(t.AddRecord(), 1);
  EXPECT_EQ(t.AddRecord(), 2);
  EXPECT_EQ(t.AddRecord(), 3) << "the successor of 2";
  t.DeleteRecord(1);
  t.DeleteRecord(2);
  // Only the record with ID 3 is left, and it moves to 5. This sets up a table whose low IDs are
  // free.
  ASSERT_TRUE(t.ExchangeID(3, 5));
  // New IDs are not simply the highest plus one, which would be 6 here.
  EXPECT_EQ(t.AddRecord(), 1) << "a table holding only 5 starts over at 1";

  GameInfoTable c("Copy", {{1, eGameDataType::Int, "A", ""}}, true);
  c.GetRecord(c.AddRecord())->SetFieldData("A", 42);
  c.GetRecord(1)->SetName("Original");
  // The copy takes the next free ID and the field values, but not the name, which goes back to
  // that of a new record.
  int copy = c.CopyRecord(1);
  EXPECT_EQ(copy, 2);
  EXPECT_EQ(c.GetRecord(2)->Name(), "New Record");
  EXPECT_EQ(c.GetRecord(2)->GetFieldData<int>("A"), 42);
  // A failed copy returns -1, so callers have to check before passing the result to GetRecord.
  EXPECT_EQ(c.CopyRecord(9), -1);
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[GameInfoTable]copy source id not found - 9"));

  // The new ID must be free, so exchanging an ID for itself is refused as well.
  EXPECT_FALSE(c.ExchangeID(2, 2));
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[ExchangeID]new ID already exist - 2"));
  EXPECT_FALSE(c.ExchangeID(8, 9));
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[ExchangeID]record not found - 8"));
  ASSERT_TRUE(c.ExchangeID(1, 7));
  // The old ID leads nowhere after the exchange, while the record keeps its name and values under
  // the new one.
  EXPECT_EQ(c.GetRecord(1), nullptr);
  EXPECT_EQ(c.GetRecord(7)->Name(), "Original");
  EXPECT_EQ(c.GetRecord(7)->GetFieldData<int>("A"), 42);
  // Deleting an absent record logs an Error and leaves the table as it was.
  c.DeleteRecord(1);
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[GameInfoTable]record to delete not found - 1"));

  auto sorted = c.SortedRecordList();
  ASSERT_EQ(sorted.size(), 2u);
  EXPECT_EQ(sorted[0]->ID(), 2);
  // This record was the first one added, so the list follows the current IDs and not the order of
  // insertion.
  EXPECT_EQ(sorted[1]->ID(), 7);
  EXPECT_TRUE(c.ExistField("A"));
  EXPECT_FALSE(GameInfoTable("Empty", {}, true).ExistField("A"));
}

TEST_F(TableTest, WalkVisitsIDsOneToCount) {
  GameInfoTable t("Walk", {}, true);
  for (int i = 0; i < 4; ++i) t.AddRecord();
  t.DeleteRecord(3);  // IDs 1, 2, 4
  std::vector<int> seen;
  // Resets the position before the first step. MoveNext then counts from 1 up to the number of
  // records, three here, and Current looks up the record whose ID equals the position. IDs with
  // gaps therefore give null on the way, and IDs above the count are not visited.
  t.ReadyToForeach();
  while (t.MoveNext()) seen.push_back(t.Current() ? t.Current()->ID() : -1);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, -1})) << "position 3 has no record; 4 is never reached";
  EXPECT_EQ(t.Current(), nullptr) << "a complete walk leaves the position at 0";

  t.ReadyToForeach();
  t.MoveNext();
  t.MoveNext();
  EXPECT_EQ(t.GetEnumerator().Current()->ID(), 2) << "asking for the enumerator does not reset it";
}

TEST_F(TableTest, SaveWritesTheSchemaArgumentInOrder) {
  GameInfoTable t("Order", {{1, eGameDataType::Int, "A", ""}, {2, eGameDataType::Int, "B", ""}}, true);
  t.AddRecord();
  // Lists the fields in another order and adds C, which the record does not have, to show that the
  // argument decides what is written and not the table's own schema.
  std::vector<GameInfoTableField> reversed = {{2, eGameDataType::Int, "B", ""},
                                              {3, eGameDataType::Text, "C", ""},
                                              {1, eGameDataType::Int, "A", ""}};
  std::string text = t.BuildTableText(reversed);
  EXPECT_LT(text.find("\"B\""), text.find("\"C\""));
  EXPECT_LT(text.find("\"C\""), text.find("\"A\""));
  EXPECT_TRUE(h.log().Contains(LogLevel::Error, "[GameInfoRecord]field not found - C")) << "the zero value is written";

  std::string file = (h.dataFolder() / "Order.txt").string();
  ASSERT_TRUE(t.SaveTableTo(file, reversed));
  auto bytes = engine::Resources::ReadFile(file);
  // Both halves are needed before the accesses below: the file was read, and it holds more than
  // the two-byte mark.
  ASSERT_TRUE(bytes && bytes->size() > 2);
  // FF FE is the byte order mark of little-endian UTF-16, so the file is saved in that encoding.
  EXPECT_EQ((*bytes)[0], 0xFF);
  EXPECT_EQ((*bytes)[1], 0xFE);
  // Decoding strips the mark, so the file holds the very text BuildTableText gave for the same
  // schema.
  EXPECT_EQ(engine::text::DecodeText(*bytes), text);
}
