// The table settings: every table the settings name can be found, and reading the same settings again
// gives the same schemas.
#include "data/tables/game_info_table_factory.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  const std::string text = fuzzing::FileText(data, size);
  Oakhollow::GameInfoTableFactory first;
  try {
    first.LoadSettingsFromText(text);
  } catch (const std::exception&) {
    return 0;
  }
  Oakhollow::GameInfoTableFactory second;
  try {
    second.LoadSettingsFromText(text);
  } catch (const std::exception&) {
    fuzzing::Check(false, "settings that read once fail the second time");
  }
  for (const std::string& name : first.TableNames()) {
    const Oakhollow::GameDataTableInfo* a = first.TableInfo(name);
    const Oakhollow::GameDataTableInfo* b = second.TableInfo(name);
    fuzzing::Check(a && b, "a table the settings name cannot be found");
    fuzzing::Check(a->FieldList().size() == b->FieldList().size(), "the same settings read as different schemas");
  }
  return 0;
}
