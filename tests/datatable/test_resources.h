#pragma once
// A throw-away resource folder for data tests: write table texts into it (UTF-16 with BOM, as shipped, or
// raw bytes) and the engine reads resources from it until the object goes away.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/io/paths.h"
#include "engine/io/text_encoding.h"
#include "data/tables/encrypt_helper.h"

namespace datatest {

inline std::filesystem::path SourceDir() { return SKYRUNG_SOURCE_DIR; }

class TempResources {
 public:
  TempResources() {
    // The real cipher settings are read before the resource folder moves.
    std::filesystem::path real = SourceDir() / "resources";
    engine::Paths::SetResourceRoot(real);
    EncryptHelper::ReloadDefaultKey();
    EncryptHelper::DefaultKey();
    std::mt19937_64 rng(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    root_ = std::filesystem::temp_directory_path() / ("skyrung-data-test-" + std::to_string(rng()));
    std::filesystem::create_directories(root_);
    engine::Paths::SetResourceRoot(root_);
  }
  ~TempResources() {
    engine::Paths::SetResourceRoot({});
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempResources(const TempResources&) = delete;
  TempResources& operator=(const TempResources&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // `resourcePath` includes the extension, e.g. "GameInfoTable/Map.txt".
  void WriteText(const std::string& resourcePath, const std::string& utf8) const {
    WriteBytes(resourcePath, engine::text::Utf8ToUtf16LeBytes(utf8, true));
  }
  void WriteBytes(const std::string& resourcePath, const std::vector<uint8_t>& bytes) const {
    std::filesystem::path file = root_ / resourcePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void CopyFrom(const std::filesystem::path& folder) const {
    std::filesystem::copy(folder, root_, std::filesystem::copy_options::recursive |
                                             std::filesystem::copy_options::overwrite_existing);
  }

 private:
  std::filesystem::path root_;
};

}  // namespace datatest
