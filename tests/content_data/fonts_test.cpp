// Every character a language shows must exist in the font that language is drawn with; a missing glyph
// shows up on a phone as an empty box, which no other test would notice.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "services/strings/string_table.h"
#include "engine/io/log.h"
#include "engine/io/text_encoding.h"
#include "engine/ui/text_layout.h"
#include "shipped_content.h"

namespace {

struct TtfSession {
  TtfSession() { ok = TTF_Init() == 0; }
  ~TtfSession() {
    if (ok) TTF_Quit();
  }
  bool ok = false;
};

// The extensions are tried in this order and the first file found wins. An empty path means that
// no font was found, which the tests turn into a failure through file.empty().
std::filesystem::path FontFile(std::string_view resource) {
  for (const char* ext : {".ttf", ".ttc", ".otf"}) {
    // The extension is appended as text: "Fonts/Russian" is looked for as "Fonts/Russian.ttf",
    // then ".ttc", then ".otf".
    auto file = content::ResourceRoot() / (std::string(resource) + ext);
    if (std::filesystem::is_regular_file(file)) return file;
  }
  return {};
}

// Code points of a UTF-8 text, without the line and tab controls that are never drawn.
std::set<char32_t> DrawnCharacters(const std::string& utf8) {
  std::set<char32_t> out;
  std::u16string units = engine::text::Utf8ToUtf16(utf8);
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    // A character beyond U+FFFF arrives as two units, which must be joined before the font is
    // asked about it. The units D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
    // size check keeps a high half at the very end of the text from reading past it.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      // The second half is used up here; without this step it would be looked up as a character of
      // its own.
      ++i;
    }
    // U+FEFF is the byte-order mark, which draws nothing, so a font need not have it.
    if (c == U'\n' || c == U'\r' || c == U'\t' || c == 0xFEFF) continue;
    out.insert(c);
  }
  return out;
}

// Texts are never drawn smaller than 28 units on the 720-unit-wide canvas; keeping every word (what the
// layout keeps on one line) within 600 units at that size leaves a margin on both sides of any label that
// spans the screen.
constexpr int kSmallestTextSize = 28;
// Of the 720 units, 600 leave 120, or 60 on each side of a centred line.
constexpr int kWidestLine = 600;

// The pieces the layout breaks a text into before it has to break inside a word.
std::vector<std::string> Words(const std::string& text) {
  std::vector<engine::BreakKind> breaks;
  engine::FindBreaks(text, breaks);
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (breaks[i] < engine::BreakKind::Preferred) continue;
    std::string word = text.substr(start, i + 1 - start);
    while (!word.empty() && (word.back() == ' ' || word.back() == '\n' || word.back() == '\r')) word.pop_back();
    out.push_back(word);
    start = i + 1;
  }
  return out;
}

std::string Hex(char32_t c) {
  // The longest result is "U+" with eight hex digits and the closing zero, 11 bytes in all. Short
  // values are padded to four digits: 'A' becomes U+0041.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
  return buffer;
}

}  // namespace

TEST(ContentFonts, EachLanguagesFontDrawsEveryCharacterOfItsTexts) {
  TtfSession ttf;
  ASSERT_TRUE(ttf.ok) << TTF_GetError();
  for (const auto& language : content::kLanguages) {
    SCOPED_TRACE(std::string(language.folder));
    auto file = FontFile(language.font);
    ASSERT_FALSE(file.empty()) << language.font << " is not placed; run scripts/place-fonts.sh";
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), 28);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    for (const char* table : {"UI", "Character", "Staff"}) {
      std::string path = "Strings/" + std::string(language.folder) + "/" + table + ".txt";
      auto text = content::ReadResourceText(path);
      ASSERT_TRUE(text.has_value()) << path;
      // The gaps are gathered first, so one failure names every missing character of the file
      // instead of stopping at the first.
      std::vector<std::string> missing;
      for (char32_t c : DrawnCharacters(*text)) {
        if (!TTF_GlyphIsProvided32(font, c)) missing.push_back(Hex(c));
      }
      EXPECT_TRUE(missing.empty()) << path << " uses characters " << language.font << " lacks: "
                                   << ::testing::PrintToString(missing);
    }
    TTF_CloseFont(font);
  }
}

TEST(ContentFonts, VersionTextDrawsInEveryFont) {
  TtfSession ttf;
  ASSERT_TRUE(ttf.ok) << TTF_GetError();
  auto version = content::ReadResourceText("Strings/Version.txt");
  ASSERT_TRUE(version.has_value());
  EXPECT_FALSE(version->empty());
  EXPECT_EQ(version->find('\n'), std::string::npos) << "the version sits on the settings label's one line";
  for (const auto& language : content::kLanguages) {
    auto file = FontFile(language.font);
    ASSERT_FALSE(file.empty()) << language.font;
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), 28);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    // The prefix is checked along with the version, so each font also needs these capital letters,
    // the space and the colon.
    for (char32_t c : DrawnCharacters("VERSION : " + *version)) {
      EXPECT_TRUE(TTF_GlyphIsProvided32(font, c)) << language.font << " lacks " << Hex(c);
    }
    TTF_CloseFont(font);
  }
}

TEST(ContentFonts, EveryWordFitsAcrossTheScreenAtTheSmallestTextSize) {
  TtfSession ttf;
  ASSERT_TRUE(ttf.ok) << TTF_GetError();
  engine::Log::SetConsoleEnabled(false);
  for (const auto& language : content::kLanguages) {
    auto file = FontFile(language.font);
    ASSERT_FALSE(file.empty()) << language.font;
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), kSmallestTextSize);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    auto check = [&](const std::string& where, const std::string& text) {
      for (const std::string& word : Words(text)) {
        if (word.empty()) continue;
        int width = 0, height = 0;
        ASSERT_EQ(TTF_SizeUTF8(font, word.c_str(), &width, &height), 0) << TTF_GetError();
        EXPECT_LE(width, kWidestLine) << where << ": \"" << word << "\" is too long for any line";
      }
    };
    for (const char* table : {"UI", "Character"}) {
      std::string path = "Strings/" + std::string(language.folder) + "/" + table + ".txt";
      auto text = content::ReadResourceText(path);
      ASSERT_TRUE(text.has_value()) << path;
      StringTable::Table parsed;
      StringTable::ParseStringTable(*text, parsed);
      for (const auto& [key, value] : parsed) check(path + " " + key, value);
    }
    std::string staff = "Strings/" + std::string(language.folder) + "/Staff.txt";
    auto text = content::ReadResourceText(staff);
    ASSERT_TRUE(text.has_value()) << staff;
    check(staff, *text);
    TTF_CloseFont(font);
  }
  engine::Log::SetConsoleEnabled(true);
}
