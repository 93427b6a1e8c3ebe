/*
 * Finds a language's text folder and font in a fixed table.
 */
#include "core/language.h"

namespace {
// Rows follow eLanguage from Korean on: Japanese, 3, reads row 3 - 1 = 2.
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
