#pragma once
// Where the shipped content lives and how the tests read it: the source tree's resource folder, texts
// decoded like the engine decodes them (UTF-8, or UTF-16 with a byte-order mark).
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace content {

struct LanguageFolder {
  std::string_view folder;  // "Strings/<folder>/..."
  std::string_view font;    // the font resource that language's labels use
};

// The four string-table languages and the font each one is drawn with.
inline constexpr std::array<LanguageFolder, 4> kLanguages{{
    {"kr", "Fonts/BMHANNA_11yrs_ttf"},
    {"en", "Fonts/BMHANNA_11yrs_ttf"},
    {"jp", "Fonts/cinecaption226"},
    {"rs", "Fonts/Russian"},
}};

std::filesystem::path ResourceRoot();
// The text of a resource file given with its extension, decoded to UTF-8; nothing when unreadable.
std::optional<std::string> ReadResourceText(std::string_view relativePath);

}  // namespace content
