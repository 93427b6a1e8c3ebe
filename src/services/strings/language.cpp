/*
 * Maps a language to its text folder and font, and a system locale to a language.
 */
#include "services/strings/language.h"

namespace {
// Indexed by enum value minus Korean's, so rows must keep the enum's order: Japanese, 3, reads row
// 2.
constexpr LanguageResources kResources[] = {
    {"kr", "Fonts/BMHANNA_11yrs_ttf"},
    {"en", "Fonts/BMHANNA_11yrs_ttf"},
    {"jp", "Fonts/cinecaption226"},
    {"rs", "Fonts/Russian"},
};
}  // namespace

const LanguageResources* FindLanguageResources(eLanguage language) {
  int value = static_cast<int>(language);
  if (value < static_cast<int>(eLanguage::Korean) || value > static_cast<int>(eLanguage::Russian)) return nullptr;
  return &kResources[value - static_cast<int>(eLanguage::Korean)];
}

eLanguage LanguageFromLocale(std::string_view locale) {
  // "ko_KR.UTF-8" is cut to "ko"; without a separator the whole text is the code.
  std::string_view code = locale.substr(0, locale.find_first_of("_-.@"));
  auto is = [&](std::string_view lower) {
    if (code.size() != lower.size()) return false;
    // Setting bit 0x20 lowers ASCII capitals, so "KO" matches too.
    for (size_t i = 0; i < code.size(); ++i)
      if ((code[i] | 0x20) != lower[i]) return false;
    return true;
  };
  if (is("ko")) return eLanguage::Korean;
  if (is("ja")) return eLanguage::Japanese;
  if (is("ru")) return eLanguage::Russian;
  return eLanguage::English;
}
