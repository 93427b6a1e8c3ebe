/*
 * Checks that the sounds named by the code, the README and the Character table exist as files.
 * SoundPathsIn pulls the paths out of a text, and Shipped turns a path back into a file under
 * SoundsFolder(), trying two extensions. The README is compared both ways, so an unlisted file
 * fails as well; the other two sources are checked only from name to file. The tests share no
 * state, and the last one skips itself when its table is absent or not readable as plain text.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "content_sounds/shipped_sounds.h"
#include "engine/io/text_encoding.h"

namespace fs = std::filesystem;

namespace {

// The first 7 characters are the "Sounds/" prefix, so "Sounds/SFX/Quillon" is looked up as
// SFX/Quillon.wav, then SFX/Quillon.ogg. A path without the prefix counts as not shipped.
bool Shipped(const std::string& path) {
  return path.rfind("Sounds/", 0) == 0 && (fs::is_regular_file(SoundsFolder() / (path.substr(7) + ".wav")) ||
                                           fs::is_regular_file(SoundsFolder() / (path.substr(7) + ".ogg")));
}

std::string ReadText(const fs::path& file) {
  return engine::text::DecodeText(ReadFileBytes(file));
}

// Every "Sounds/..." path in a text, cut where a resource path ends (before an extension or quote).
std::set<std::string> SoundPathsIn(const std::string& text) {
  // The set has no dot, hyphen or space, so "Sounds/UI/a.wav" gives "Sounds/UI/a", but
  // "Sounds/UI/a-b" is cut to the same path; names must keep to these characters to be found
  // whole.
  static const std::regex kPath(R"(Sounds/[A-Za-z0-9_/]+)");
  std::set<std::string> paths;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kPath); it != std::sregex_iterator(); ++it) {
    if (it->str().back() != '/') paths.insert(it->str());  // a folder, such as a heading's "Sounds/BGM/"
  }
  return paths;
}

}  // namespace

// The sounds the game's code loads by name; a missing one is silence where a player expects sound.
TEST(SoundCatalogue, EverySoundTheCodeLoadsIsShipped) {
  const char* const kLoadedByCode[] = {
      "Sounds/BGM/Title", "Sounds/BGM/GameOver", "Sounds/BGM/Ending",
      "Sounds/BGM/Underground", "Sounds/BGM/Castle", "Sounds/BGM/Desert", "Sounds/BGM/Pyramid",
      "Sounds/BGM/Roof", "Sounds/BGM/Skeleton", "Sounds/BGM/Snow", "Sounds/BGM/Baseball",
      "Sounds/UI/NormalButtonClick", "Sounds/UI/CloseButtonClick", "Sounds/UI/StartButtonClick",
      "Sounds/SFX/Quillon", "Sounds/SFX/coin_pocketed", "Sounds/SFX/countdown_beep", "Sounds/SFX/multi_coin_get1",
      "Sounds/SFX/Skill/SkillActivated", "Sounds/SFX/Skill/CowboyShot", "Sounds/SFX/Skill/Baseball_Bat",
      "Sounds/SFX/Skill/EscapeDanger",
      "Sounds/SFX/LevelObjects/StoneDestroy", "Sounds/SFX/LevelObjects/StoneHit",
      "Sounds/SFX/LevelObjects/Poison_Shoot", "Sounds/SFX/LevelObjects/MissileBeep",
      "Sounds/SFX/LevelObjects/dirty_mob", "Sounds/SFX/LevelObjects/CoinPocket_Jump",
      "Sounds/SFX/Character/character01_land", "Sounds/SFX/Character/character01_killed",
      "Sounds/SFX/Character/BlackGirl_Dead", "Sounds/SFX/Character/WhiteGirl_Dead",
      "Sounds/SFX/Character/Piero_Dead", "Sounds/SFX/Character/Pig_Dead", "Sounds/SFX/Character/zombie_dead",
  };
  for (const char* path : kLoadedByCode) EXPECT_TRUE(Shipped(path)) << path;
}

// The table writers pick paths from the catalogue, so it must name every file and nothing else.
TEST(SoundCatalogue, ReadmeNamesEveryFileAndOnlyShippedOnes) {
  const std::set<std::string> listed = SoundPathsIn(ReadText(SoundsFolder() / "README.md"));
  ASSERT_FALSE(listed.empty());
  for (const std::string& path : listed) EXPECT_TRUE(Shipped(path)) << path << " is in the README but not shipped";
  for (const ShippedSound& s : ShippedSounds())
    EXPECT_TRUE(listed.count(s.path)) << s.path << " is shipped but missing from the README";
}

TEST(SoundCatalogue, CharacterTableNamesOnlyShippedSounds) {
  const fs::path folder = fs::path(SKYRUNG_SOURCE_DIR) / "resources" / "GameInfoTable";
  fs::path table;
  // The loop does not stop at a match: if several of these files exist, the last extension in the
  // list wins.
  for (const char* ext : {"", ".txt", ".json", ".bytes"})
    if (fs::is_regular_file(folder / (std::string("Character") + ext))) table = folder / (std::string("Character") + ext);
  if (table.empty()) GTEST_SKIP() << "no GameInfoTable/Character yet";
  const std::string text = ReadText(table);
  // A plain table is a JSON array and starts with '['. Other content skips the test instead of
  // failing it, and the empty check comes first because front() needs a character.
  if (text.empty() || text.front() != '[') GTEST_SKIP() << "the Character table is enciphered; its paths are not readable here";
  const std::set<std::string> used = SoundPathsIn(text);
  EXPECT_FALSE(used.empty()) << "the table names no sounds at all";
  for (const std::string& path : used) EXPECT_TRUE(Shipped(path)) << path << " is named by the Character table";
}
