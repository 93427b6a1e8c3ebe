// Table settings and a 20-record table read and parsed; a 100-key save store saved and loaded. Each
// iteration is timed.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "data/tables/game_info_table_factory.h"
#include "datatable/test_resources.h"
#include "engine/backend/headless/harness.h"
#include "engine/io/log.h"
#include "frame_stats.h"
#include "data/save/user_data_table.h"

namespace {

// The fixtures are copied once, before timing. The factory is made inside the body, so each
// iteration starts with a new one and its construction is part of the time.
void BM_LoadSettingsAndTwentyRecordTable(benchmark::State& state) {
  datatest::TempResources res;
  res.CopyFrom(datatest::SourceDir() / "tests/datatable/fixtures");
  bench::TimeEachIteration(state, "us", [&] {
    Oakhollow::GameInfoTableFactory factory;
    Oakhollow::GameInfoTable* table = factory.CreateGameInfoTable("Stage", true);
    // The null test comes first, which guards the RecordCount call.
    if (!table || table->RecordCount() != 20) state.SkipWithError("fixture table did not load");
    benchmark::DoNotOptimize(table);
  });
}
BENCHMARK(BM_LoadSettingsAndTwentyRecordTable)->Unit(benchmark::kMicrosecond);

void BM_SaveAndLoadHundredKeyStore(benchmark::State& state) {
  engine::Harness h;
  datatest::TempResources res;
  UserDataTable store("Quillon", false);
  // The keys differ by index, which is what makes the count of 100 below hold; i = 2 stores "value
  // 15838 펠코" under KEY_2. The Korean suffix puts multi-byte text through both save and load.
  for (int i = 0; i < 100; ++i) store.SetString("KEY_" + std::to_string(i), "value " + std::to_string(i * 7919) + " 펠코");
  bench::TimeEachIteration(state, "us", [&] {
    if (!store.Save()) state.SkipWithError("save failed");
    // A second store under the same name, so the count tests what Load brought in and not what
    // `store` still holds in memory.
    UserDataTable back("Quillon", false);
    back.Load();
    if (back.KeyCount() != 100) state.SkipWithError("load lost keys");
  });
}
BENCHMARK(BM_SaveAndLoadHundredKeyStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
