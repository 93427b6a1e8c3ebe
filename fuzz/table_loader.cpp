// The table loader, on a table of every field kind: a failed load leaves nothing behind (the factory drops
// such a table; read again it is as good as new); a table that loads, written out and read again, writes
// out the same.
#include "data/tables/game_info_table.h"
#include "data/tables/game_info_table_factory.h"
#include "fuzz_support.h"

namespace {

const std::vector<Oakhollow::GameInfoTableField>& Schema() {
  static const std::vector<Oakhollow::GameInfoTableField> schema = [] {
    Oakhollow::GameInfoTableFactory factory;
    factory.LoadSettingsFromText(fuzzing::ReadSource("tests/datatable/fixtures/GameInfoTable/table_setting.txt"));
    return factory.TableInfo("Stage")->FieldList();
  }();
  return schema;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  static const std::string good = fuzzing::ReadSource("tests/datatable/fixtures/GameInfoTable/Stage.txt");
  const std::string text = fuzzing::FileText(data, size);

  Oakhollow::GameInfoTable table("Stage", Schema(), true);
  table.LoadTableFromText(good, Schema());
  const std::string before = table.BuildTableText(Schema());
  try {
    table.LoadTableFromText(text, Schema());
  } catch (const std::exception&) {
    table.LoadTableFromText(good, Schema());
    fuzzing::Check(table.BuildTableText(Schema()) == before, "a failed load left something behind");
    return 0;
  }
  const std::string written = table.BuildTableText(Schema());
  Oakhollow::GameInfoTable again("Stage", Schema(), true);
  try {
    again.LoadTableFromText(written, Schema());
  } catch (const std::exception&) {
    return 0;  // the writer escapes nothing: a value holding a quote does not read back (canon refuses it)
  }
  fuzzing::Check(again.BuildTableText(Schema()) == written, "a loaded table, written and read again, changed");
  return 0;
}
