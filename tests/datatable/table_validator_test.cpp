/*
 * Checks that ValidateTableText gathers the problems of a table text and goes on to the next field
 * or record instead of stopping at the first. Each one names the record's position, its ID and the
 * field. Lines turns them into strings, so the tests compare complete lists including their order.
 * Faults that affect the whole text give a single line beginning with "table:".
 */
#include <gtest/gtest.h>

#include "data/tables/table_validator.h"
#include "datatable/test_resources.h"
#include "engine/backend/headless/harness.h"
#include "data/tables/encrypt_helper.h"

using namespace Oakhollow;

namespace {
// Problems within a record are reported in this order, and fields outside the schema come after
// them.
const std::vector<GameInfoTableField> kSchema = {{1, eGameDataType::Int, "Count", ""},
                                                 {2, eGameDataType::Enum, "Theme", "eMapTheme"},
                                                 {3, eGameDataType::Color, "Tint", ""},
                                                 {4, eGameDataType::Text, "Label", ""}};

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  for (const auto& p : ValidateTableText(text, kSchema)) lines.push_back(p.ToString());
  return lines;
}
}  // namespace

TEST(TableValidator, ReportsEveryProblemWithItsRecordAndField) {
  engine::Harness h;
  // Record 2 is wrong in each schema field and has an extra one, record 3 has an unquoted ID, and
  // record 4 repeats ID 1 and lacks two members. The number after "#" is the position in the
  // array, so the last one reads "record #4 (ID 1)". The delimiter j is needed because the colour
  // texts contain a parenthesis followed by a quote.
  const char* text = R"j([
    {"ID" : "1" "Name" : "good" "Count" : "3" "Theme" : "Snow" "Tint" : "RGBA(1, 1, 1, 1)" "Label" : "ok"}
    {"ID" : "2" "Name" : "bad" "Count" : "three" "Theme" : "Moon" "Tint" : "RGBA(1, 1)" "Label" : "a\"b" "Extra" : "x"}
    {"ID" : 3 "Name" : "numeric id" "Count" : "1" "Theme" : "Snow" "Tint" : "RGBA(0, 0, 0, 0)" "Label" : ""}
    {"ID" : "1" "Count" : "1" "Theme" : "Snow" "Tint" : "RGBA(0, 0, 0, 0)"}
  ])j";
  EXPECT_EQ(Lines(text), (std::vector<std::string>{
                             "record #2 (ID 2), field \"Count\": not a 32-bit decimal integer: \"three\"",
                             "record #2 (ID 2), field \"Theme\": no member of eMapTheme is named \"Moon\": \"Moon\"",
                             "record #2 (ID 2), field \"Tint\": not a colour such as RGBA(1.000, 0.500, 0.250, 1.000); "
                             "missing components would load as 0: \"RGBA(1, 1)\"",
                             "record #2 (ID 2), field \"Label\": holds a quote, backslash or line break, which the "
                             "table writer cannot write back: \"a\"b\"",
                             "record #2 (ID 2), field \"Extra\": not in the table's schema: it would be ignored",
                             "record #3 (ID 3), field \"ID\": must be a text such as \"3\", not 3",
                             "record #4 (ID 1), field \"ID\": used by an earlier record",
                             "record #4 (ID 1), field \"Name\": missing: the record would be skipped",
                             "record #4 (ID 1), field \"Label\": missing: it would load with its default value",
                         }));
  EXPECT_EQ(h.log().lines().size(), 0u) << "the validator reports, it does not log";
}

TEST(TableValidator, WholeTextProblems) {
  datatest::TempResources res;  // the default key
  EXPECT_EQ(Lines("[\n]\n"), std::vector<std::string>{});
  EXPECT_EQ(Lines("[\n  {\"ID\" : \"1\""), (std::vector<std::string>{"table: [Json]unexpected end of input in an object at line 2, column 14"}));
  // Without a leading "[" the text is taken for cipher, so plain "{}" already fails as Base64.
  EXPECT_EQ(Lines("{}"), (std::vector<std::string>{"table: does not begin with \"[\" and does not decipher: [EncryptHelper]The input is not a valid Base-64 string"}));
  // Enciphering the same "{}" gets it past that step and on to the check of the top value.
  EXPECT_EQ(Lines(EncryptHelper::DesEncrypt("{}", "")), (std::vector<std::string>{"table: the top value is not an array of records"}));
  // A correct record gives no problems in enciphered form either, and an empty Label is allowed.
  EXPECT_EQ(Lines(EncryptHelper::DesEncrypt(R"j([{"ID" : "1" "Name" : "n" "Count" : "1" "Theme" : "Roof" "Tint" : "RGBA(1, 1, 1, 1)" "Label" : ""}])j", "")),
            std::vector<std::string>{});
}
