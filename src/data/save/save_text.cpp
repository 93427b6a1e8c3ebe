/*
 * Parse deciphers the text, reads the result as lenient JSON and turns a std::exception from
 * either step into false plus its message; Reads takes the same path and keeps only the verdict.
 */
#include "data/save/save_text.h"

#include <exception>
#include <utility>

#include "data/tables/lenient_json.h"
#include "data/tables/encrypt_helper.h"

namespace SaveText {

bool Parse(const std::string& text, std::string_view key, nlohmann::ordered_json& out, std::string& error) {
  try {
    nlohmann::ordered_json parsed = Oakhollow::LenientJson::ParseOrdered(EncryptHelper::DesDecrypt(text, key));
    // Well-formed JSON such as an array or a number is refused too, since KeyValueList::Assign
    // accepts only objects.
    if (!parsed.is_object()) {
      error = "the save text is not a key/value object";
      return false;
    }
    out = std::move(parsed);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

bool Reads(const std::string& text, std::string_view key) {
  nlohmann::ordered_json probe;
  std::string error;
  return Parse(text, key, probe, error);
}

}  // namespace SaveText
