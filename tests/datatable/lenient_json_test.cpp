/*
 * Fixes what a forgiving JSON reader accepts and how it refuses the rest. Accepted texts are
 * compared through a compact dump, and refused ones must raise JsonParseError with a line, a
 * column and a reason. Further tests cover member order, the nesting limit and random input, where
 * any other exception counts as a failure.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "data/tables/lenient_json.h"

using Oakhollow::JsonParseError;
using Oakhollow::LenientJson;

TEST(LenientJson, AcceptsWhatTheTablesRelyOn) {
  struct Case {
    const char* text;
    const char* expected;  // compact dump of the result
  };
  // Commas may be missing or trailing, a repeated member keeps its last value, and Unicode spaces
  // such as U+00A0 and U+3000 separate values. A lone surrogate becomes U+FFFD. An exponent makes
  // a number floating, so 1e3 dumps as 1000.0, while 12345678901234 stays an integer. One literal
  // is split before "false" because the hex escape would otherwise swallow its first letters.
  const Case cases[] = {
      {R"([{"ID" : "1" "Name" : "a"} {"ID" : "2"}])", R"([{"ID":"1","Name":"a"},{"ID":"2"}])"},
      {"[1 2 3]", "[1,2,3]"},
      {"[1, 2, 3,]", "[1,2,3]"},
      {R"({"a" : 1,})", R"({"a":1})"},
      {"[\n\t{\n\t\t\"ID\" : \"1\"\n\t},\n]\n", R"([{"ID":"1"}])"},
      {R"({"a" : 1 "a" : 2})", R"({"a":2})"},
      {"\xC2\xA0[\xE3\x80\x80true\xE2\x80\xA8" "false\xC2\x85null]", "[true,false,null]"},
      {R"(["\" \\ \/ \b \f \n \r \t"])", R"(["\" \\ / \b \f \n \r \t"])"},
      {R"(["\u0041\u00e9\uD83C\uDFAE"])", "[\"A\xC3\xA9\xF0\x9F\x8E\xAE\"]"},
      {R"(["\uD800x"])", "[\"\xEF\xBF\xBDx\"]"},
      {"[-0.5, 1e3, 12345678901234]", "[-0.5,1000.0,12345678901234]"},
      {"\"\xED\x95\x9C\xEA\xB5\xAD\"", "\"\xED\x95\x9C\xEA\xB5\xAD\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LenientJson::Parse(c.text).dump(), c.expected);
  }
}

TEST(LenientJson, KeepsMemberOrderWhenAsked) {
  auto value = LenientJson::ParseOrdered(R"({"z" : "1" "a" : "2" "m" : "3"})");
  std::string keys;
  for (const auto& [k, v] : value.items()) keys += k;
  // Source order gives "zam"; a container sorted by key would give "amz".
  EXPECT_EQ(keys, "zam");
}

TEST(LenientJson, ReportsWhereTheTextIsBroken) {
  struct Case {
    std::string text;
    size_t line, column;
    const char* reason;
  };
  const Case cases[] = {
      {"", 1, 1, "empty input"},
      {"   ", 1, 4, "empty input"},
      {"[\n  {\"ID\" : \"1\"", 2, 14, "end of input"},
      {"[\"abc", 1, 6, "unterminated string"},
      {"[\"a\\q\"]", 1, 4, "invalid escape"},
      {"[\"\\u12G4\"]", 1, 5, "invalid \\u escape"},
      {"[\"\\u12\"]", 1, 5, "\\u escape"},
      {"{\"a\" 1}", 1, 6, "expected ':'"},
      {"{1 : 2}", 1, 2, "member name"},
      {"[1] [2]", 1, 5, "after the value"},
      {"[tru]", 1, 2, "unexpected character"},
      {"[-]", 1, 3, "invalid number"},
      {"[1.]", 1, 4, "invalid number"},
      {"[\"\xED\x95\x9C\" @]", 1, 6, "unexpected character '@'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      LenientJson::Parse(c.text);
      // Reached only when nothing was thrown; without it a wrongly accepted text would pass
      // unnoticed.
      ADD_FAILURE() << "parsed";
    } catch (const JsonParseError& e) {
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(e.column(), c.column);
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(LenientJson, DeepNestingIsRefusedNotOverflowed) {
  // A parser that recurses without a limit would run out of stack here. Arrays and objects are
  // tried separately because each can nest on its own.
  std::string deep(200000, '[');
  EXPECT_THROW(LenientJson::Parse(deep), JsonParseError);
  std::string objects;
  for (int i = 0; i < 50000; ++i) objects += "{\"a\":";
  EXPECT_THROW(LenientJson::Parse(objects), JsonParseError);

  // The limit is inclusive: exactly kDefaultMaxDepth open brackets pass, one more is refused. The
  // innermost number adds no level, so "[[[1]]]" fits a limit of 3.
  std::string ok = std::string(LenientJson::kDefaultMaxDepth, '[') + std::string(LenientJson::kDefaultMaxDepth, ']');
  EXPECT_NO_THROW(LenientJson::Parse(ok));
  std::string over = "[" + ok + "]";
  EXPECT_THROW(LenientJson::Parse(over), JsonParseError);
  EXPECT_NO_THROW(LenientJson::Parse("[[[1]]]", 3));
  EXPECT_THROW(LenientJson::Parse("[[[1]]]", 2), JsonParseError);
}

TEST(LenientJson, GarbageNeverCrashesOrReadsPastTheEnd) {
  // Every prefix of a valid text, then random bytes biased towards JSON punctuation.
  const std::string valid = "[{\"ID\" : \"1\" \"Name\" : \"\xED\x95\x9C\" \"V\" : [1, -2.5e3, true, null]}]";
  // The loop stops short of the whole text, which is valid. Each shorter prefix lacks at least the
  // closing bracket and has to throw.
  for (size_t n = 0; n < valid.size(); ++n) {
    std::string prefix = valid.substr(0, n);
    EXPECT_THROW(LenientJson::Parse(prefix), JsonParseError) << prefix;
  }
  // The fixed seed gives the same texts on every run, so a failing round can be repeated.
  std::mt19937 rng(1234);
  const std::string alphabet = "[]{}\":,\\u0123456789.eE+-tfnrl \n\t\xC3\xA9\xFF";
  for (int round = 0; round < 3000; ++round) {
    std::string text(rng() % 40, ' ');
    // About a quarter of the characters are arbitrary bytes; the rest come from the alphabet, so
    // that more texts get past the first character.
    for (char& c : text) c = (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    try {
      LenientJson::Parse(text);
    } catch (const JsonParseError&) {
    }
  }
}
