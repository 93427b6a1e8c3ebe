// The string tables: any text parses; reading it again into the same table changes nothing (a repeated
// key is skipped, never replaced).
#include "services/strings/string_table.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  const std::string text = fuzzing::FileText(data, size);
  StringTable::Table table;
  StringTable::ParseStringTable(text, table);
  const StringTable::Table once = table;
  StringTable::ParseStringTable(text, table);
  fuzzing::Check(table == once, "reading the same text twice changed the table");
  return 0;
}
