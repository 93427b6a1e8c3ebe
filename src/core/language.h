#pragma once
// The four languages the texts exist in. Stored as its integer under the setting "LANGUAGE".
#include <cstdint>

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
