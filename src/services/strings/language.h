#pragma once
// The four languages the texts exist in. Stored as its integer under the setting "LANGUAGE".
#include <cstdint>
#include <string_view>

enum class eLanguage : int32_t {
  Unknown = 0,
  Korean = 1,
  English = 2,
  Japanese = 3,
  Russian = 4,
};

// Where a language's texts and font live. Values read from settings may be any integer, so callers
// get nothing for a language outside Korean..Russian and choose their own fallback.
struct LanguageResources {
  const char* folder;  // under "Strings/"
  const char* font;    // font resource path
};
const LanguageResources* FindLanguageResources(eLanguage language);

// The language of a system locale ("ko_KR", "ja", "ru_RU"); English for any other or none.
eLanguage LanguageFromLocale(std::string_view locale);
