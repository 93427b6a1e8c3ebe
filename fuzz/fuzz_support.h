#pragma once
// Shared by the fuzz targets: a quiet engine pointed at the shipped resources and a throw-away data
// folder, and a check whose failure is a finding.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"

namespace fuzzing {

inline std::filesystem::path SourceDir() { return SKYRUNG_SOURCE_DIR; }

// A property the input broke: abort, so libFuzzer saves the input and reports it.
inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

inline const std::filesystem::path& DataFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() / ("skyrung-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    return p;
  }();
  return folder;
}

// Once per process: the game's resources, a private data folder, the console log silent (a log line per
// input would be all libFuzzer printed).
inline void Setup() {
  static bool done = [] {
    engine::Log::SetConsoleEnabled(false);
    engine::Paths::SetResourceRoot(SourceDir() / "resources");
    engine::Paths::SetPersistentDataPath(DataFolder());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(DataFolder(), ec);
    });
    return true;
  }();
  (void)done;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// A file's text as the game reads its resources: a byte-order mark picks the encoding.
inline std::string FileText(const uint8_t* data, size_t size) {
  return engine::text::DecodeText(std::vector<uint8_t>(data, data + size));
}

inline std::string ReadSource(const std::string& path) {
  auto bytes = engine::Resources::ReadFile(SourceDir() / path);
  return bytes ? engine::text::DecodeText(*bytes) : std::string();
}

}  // namespace fuzzing
