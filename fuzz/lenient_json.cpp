// The lenient JSON reader (tables, level data, saves): what it reads, written out as JSON, reads back the
// same; both object kinds agree on what is an error.
#include <nlohmann/json.hpp>

#include "data/tables/lenient_json.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  std::string_view text = fuzzing::Text(data, size);
  nlohmann::ordered_json ordered;
  bool orderedRead = true;
  try {
    ordered = Oakhollow::LenientJson::ParseOrdered(text);
  } catch (const std::exception&) {
    orderedRead = false;
  }
  bool plainRead = true;
  try {
    Oakhollow::LenientJson::Parse(text);
  } catch (const std::exception&) {
    plainRead = false;
  }
  fuzzing::Check(orderedRead == plainRead, "ordered and plain objects judge the text differently");
  if (!orderedRead) return 0;

  std::string written;
  try {
    written = ordered.dump();
  } catch (const nlohmann::json::exception&) {
    return 0;  // text that is not UTF-8: the reader keeps it, plain JSON cannot say it
  }
  nlohmann::ordered_json again;
  try {
    again = Oakhollow::LenientJson::ParseOrdered(written);
  } catch (const std::exception&) {
    fuzzing::Check(false, "what it read, written out, no longer reads");
  }
  fuzzing::Check(again == ordered, "what it read, written out, reads back as something else");
  return 0;
}
