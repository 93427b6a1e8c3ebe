// The level data: a text that is not level data leaves the groups as they were.
#include "fuzz_support.h"
#include "world/levelgen/level_data.h"

namespace {

// Enough of the groups to tell them apart.
std::string Describe(const LevelData& data) {
  std::string out;
  for (const LevelObjectGroup& g : data.LevelGroupList)
    out += g.Description + "|" + std::to_string(g.UserAverageLevel) + "|" + std::to_string(g.LevelObjectList.size()) + ";";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  static const LevelData shipped = LevelData::LoadShipped();
  const std::string text = fuzzing::FileText(data, size);
  LevelData level = shipped;
  const std::string before = Describe(level);
  try {
    level.FromJson(text);
  } catch (const std::exception&) {
    fuzzing::Check(Describe(level) == before, "a text that is not level data changed the groups");
    return 0;
  }
  LevelData again;
  try {
    again.FromJson(text);
  } catch (const std::exception&) {
    fuzzing::Check(false, "level data that read once fails the second time");
  }
  fuzzing::Check(Describe(again) == Describe(level), "the same level data read twice differs");
  return 0;
}
