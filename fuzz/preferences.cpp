// The stored preferences file: whatever it holds, the engine starts; what it keeps, saved and read
// again, is saved the same.
#include <fstream>

#include "engine/io/preferences.h"
#include "fuzz_support.h"

namespace {

std::vector<uint8_t> FileBytes() {
  return engine::Resources::ReadFile(engine::Preferences::FilePath()).value_or(std::vector<uint8_t>{});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Setup();
  std::error_code ec;
  // Empties the folder but keeps the folder itself, which is created only once per process.
  for (const auto& f : std::filesystem::directory_iterator(fuzzing::DataFolder(), ec))
    std::filesystem::remove_all(f.path(), ec);
  {
    // The inner scope closes the stream, so the bytes are flushed before Reload.
    std::ofstream out(engine::Preferences::FilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::Preferences::Reload();
  // The value is ignored; the lookup only has to survive whatever the file held.
  engine::Preferences::GetInt("probe");
  fuzzing::Check(engine::Preferences::Save(), "the preferences cannot be saved");
  // The baseline is the first save, not the input, since saving may drop or reformat what was
  // read.
  const std::vector<uint8_t> once = FileBytes();
  engine::Preferences::Reload();
  fuzzing::Check(engine::Preferences::Save(), "the preferences cannot be saved a second time");
  fuzzing::Check(FileBytes() == once, "saved preferences, read and saved again, changed");
  return 0;
}
