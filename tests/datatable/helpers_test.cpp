/*
 * Pins the exact results of the static path and text helpers: resource paths, file listing and
 * copying, number and time texts, vectors, colours and Base64. Tests that touch files, the
 * persistent folder or the log build an engine::Harness first and then inspect its data folder and
 * captured log. Bad input ends either in a thrown TableError or in a logged message with a
 * fallback value, and the cases fix which helper does which.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/text/path_helper.h"
#include "foundation/text/string_helper.h"
#include "foundation/text/table_error.h"
#include "engine/backend/headless/harness.h"
#include "engine/io/paths.h"

using Oakhollow::PathHelper;
using Oakhollow::StringHelper;

TEST(PathHelper, ResourcePathForms) {
  struct Case {
    const char* origin;
    const char* withoutExtension;
  };
  // The text is cut at the first dot anywhere in the path, so "Prefabs/v1.2/Coin.prefab" becomes
  // "Prefabs/v1". "Assets/Resources/" is removed wherever it occurs, not just at the front, which
  // turns the nested case into "A/B".
  const Case cases[] = {
      {"Assets/Resources/Prefabs/Item/Coin.prefab", "Prefabs/Item/Coin"},
      {"Sounds/BGM/Title", "Sounds/BGM/Title"},
      {"Assets/Resources/Sounds/BGM/Title", "Sounds/BGM/Title"},
      {"Prefabs/v1.2/Coin.prefab", "Prefabs/v1"},
      {"Assets/Resources/A/Assets/Resources/B.png", "A/B"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathHelper::GetResourcePathWithoutExtension(c.origin), c.withoutExtension) << c.origin;
    // Both classes offer this conversion, and running them over one table keeps them from drifting
    // apart.
    EXPECT_EQ(StringHelper::GetResourcePathWithoutExtension(c.origin), c.withoutExtension) << c.origin;
  }
  EXPECT_EQ(PathHelper::GetResourcePath("Assets/Resources/Sounds/a.wav"), "Sounds/a.wav");
  EXPECT_EQ(PathHelper::AssetPathByResourcePath("Sounds/a"), "Assets/Resources/Sounds/a");
  EXPECT_EQ(PathHelper::GetUnderFolderPath("root/x/root/y", "root/"), "x/y");
}

TEST(PathHelper, PersistentPathJoinsWithSingleSlashes) {
  engine::Harness h;
  std::string base = engine::Paths::PersistentDataPath().string();
  EXPECT_EQ(PathHelper::GetFullPersistantPath("data", "save.txt"), base + "/data/save.txt");
  // Slashes around the folder make no difference: "data" and "/data/" lead to the same path.
  EXPECT_EQ(PathHelper::GetFullPersistantPath("/data/", "save.txt"), base + "/data/save.txt");
  EXPECT_EQ(PathHelper::GetFullPersistantPath("", "save.txt"), base + "save.txt");
  EXPECT_EQ(PathHelper::GetFullPersistantPath("data", ""), base + "/data");
}

TEST(PathHelper, ListsCopiesAndDeletesFiles) {
  engine::Harness h;
  namespace fs = std::filesystem;
  fs::path root = h.dataFolder() / "tree";
  fs::create_directories(root / "sub" / "skip");
  // The three .txt files lie at three depths and the .png must be filtered out, so the counts
  // below show both the recursion and the extension filter. A failed write stops the test, since
  // those counts would mean nothing.
  for (const char* f : {"a.txt", "b.png", "sub/c.txt", "sub/skip/d.txt"}) {
    ASSERT_TRUE(PathHelper::ByteArrayToFile((root / f).string(), {1, 2, 3}));
  }
  auto all = PathHelper::GetPathListByFileExtension(root.string(), "txt", std::nullopt);
  EXPECT_EQ(all.size(), 3u);
  // The third argument excludes "sub/skip/d.txt", which leaves two of the three texts.
  auto some = PathHelper::GetPathListByFileExtension(root.string(), "txt", std::string("skip"));
  EXPECT_EQ(some.size(), 2u);
  // A folder that does not exist gives an empty list and an Info line rather than an exception.
  EXPECT_EQ(PathHelper::GetPathListByFileExtension((root / "none").string(), "", std::nullopt).size(), 0u);
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Info, "no exist - "));

  std::string target = (h.dataFolder() / "copy").string() + "/";
  PathHelper::CopyDirectoryFiles(root.string(), target, "txt");
  // "c.txt" comes from "sub" but lands directly in the target, so the copy flattens the tree.
  // Files of the same name in different subfolders would therefore meet in one place.
  EXPECT_TRUE(PathHelper::IsExistFile(target + "c.txt"));
  EXPECT_THROW(PathHelper::CopyDirectoryFiles(root.string(), target, "txt"), Oakhollow::TableError)
      << "an existing target file fails the copy";

  PathHelper::DeleteFilesInDirectory(root.string());
  EXPECT_TRUE(PathHelper::GetPathListByFileExtension(root.string(), "", std::nullopt).empty());
  EXPECT_TRUE(fs::is_directory(root / "sub" / "skip")) << "folders stay";

  // ByteArrayToFile does not create parent folders; the failed write returns false and is logged
  // as an Error instead of being thrown.
  EXPECT_FALSE(PathHelper::ByteArrayToFile((root / "missing-folder" / "x").string(), {1}));
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "Exception caught in process : "));
}

TEST(StringHelper, NumberAndTimeFormats) {
  // Digits and dots are both kept, so the result need not be a number that can be parsed.
  EXPECT_EQ(StringHelper::FilterNumbers("ab12.5cd.75ef"), "12.5.75");
  EXPECT_EQ(StringHelper::RemoveNumbers("a1b22c"), "abc");
  // 3723450 ms is 62 minutes, 3 seconds and 45 hundredths; minutes do not roll over into hours
  // here. The variant for seconds below does use hours: 3723 is 1 h, 2 min, 3 s.
  EXPECT_EQ(StringHelper::GetTimeStringByMilliSeconds(3723450), "62:03:45");
  EXPECT_EQ(StringHelper::GetTimeStringByMilliSeconds(0), "00:00:00");
  EXPECT_EQ(StringHelper::GetTimeStringBySeconds(3723), "01:02:03");
  EXPECT_EQ(StringHelper::DeleteSpace(" a b  c "), "abc");
  EXPECT_EQ(StringHelper::GetNumberStringWithMonetaryExpression(1234567), "1,234,567");
  EXPECT_EQ(StringHelper::GetNumberStringWithMonetaryExpression(999), "999");
  EXPECT_EQ(StringHelper::GetNumberStringWithMonetaryExpression(-1000), "-1,000");
  // The lowest 64-bit value has no positive counterpart, so grouping the digits after a plain
  // negation would overflow.
  EXPECT_EQ(StringHelper::GetNumberStringWithMonetaryExpression(INT64_MIN), "-9,223,372,036,854,775,808");
}

TEST(StringHelper, VectorAndColourTexts) {
  engine::Harness h;
  EXPECT_EQ(StringHelper::Vector2FromString("(0.5, -2.0)"), engine::Vec2(0.5f, -2.f));
  EXPECT_EQ(StringHelper::Vector2FromString(" ( 1 , 2 , 3 ) "), engine::Vec2(1, 2)) << "extra pieces ignored";
  EXPECT_THROW(StringHelper::Vector2FromString("(1)"), Oakhollow::TableError);
  EXPECT_THROW(StringHelper::Vector2FromString("(1, x)"), Oakhollow::TableError);

  EXPECT_EQ(StringHelper::Vector3FromString("(1, 2, 3)"), engine::Vec3(1, 2, 3));
  EXPECT_EQ(h.log().Count(engine::LogLevel::Error), 0);
  // Too few pieces make Vector2FromString throw, but here they log an Error and the absent
  // components become 0.
  EXPECT_EQ(StringHelper::Vector3FromString("(1, 2)"), engine::Vec3(1, 2, 0));
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "[TileMapEditor]Vector3 string parsing error - 1, 2"));
  EXPECT_EQ(StringHelper::Vector3FromString("(1, q, 3)"), engine::Vec3(1, 0, 0)) << "later pieces are zeroed too";

  EXPECT_EQ(StringHelper::ColorFromString("RGBA(1.000, 0.500, 0.250, 1.000)"), engine::Color(1, 0.5f, 0.25f, 1));
  // Missing components are 0, alpha included, so a shortened colour text ends up fully
  // transparent.
  EXPECT_EQ(StringHelper::ColorFromString("RGBA(1, 0.5)"), engine::Color(1, 0.5f, 0, 0));
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Error, "[TileMapEditor]Color string parsing error - 1, 0.5"));
}

TEST(StringHelper, HexColours) {
  engine::Harness h;
  struct Case {
    const char* hex;
    engine::Color expected;
  };
  // A leading "#" or "0x" is dropped and each pair of digits is one channel over 255: hexadecimal
  // 80 is 128 and 40 is 64. Without an alpha pair the colour is opaque.
  const Case cases[] = {
      {"FF8000", {1, 128 / 255.f, 0, 1}},
      {"#FF800040", {1, 128 / 255.f, 0, 64 / 255.f}},
      {"0x00FF00", {0, 1, 0, 1}},
      {"0000FF0", {0, 0, 1, 1}},  // alpha only from exactly eight digits
      {"GG0000", {1, 1, 1, 1}},   // not hexadecimal: white
  };
  for (const auto& c : cases) EXPECT_EQ(StringHelper::HexToColor(c.hex), c.expected) << c.hex;
  EXPECT_TRUE(h.log().Contains(engine::LogLevel::Info, "GG0000"));
  // Three digits are too few for three pairs and throw, whereas six characters that are not
  // hexadecimal only log and give white.
  EXPECT_THROW(StringHelper::HexToColor("#FFF"), Oakhollow::TableError);
  // Alpha is not written, and 0.5 * 255 = 127.5 goes up to 128, hexadecimal 80.
  EXPECT_EQ(StringHelper::ColorToHex({1, 0.5f, 0, 0.2f}), "FF8000");
}

TEST(StringHelper, Base64OfUtf8) {
  EXPECT_EQ(StringHelper::EncodeBase64("Man"), "TWFu");
  EXPECT_EQ(StringHelper::EncodeBase64("Ma"), "TWE=");
  // The round trip shows that multi-byte UTF-8 text comes back byte for byte.
  EXPECT_EQ(StringHelper::DecodeBase64(StringHelper::EncodeBase64("한국어 Русский")), "한국어 Русский");
  EXPECT_THROW(StringHelper::DecodeBase64("T*Fu"), Oakhollow::TableError);
}
