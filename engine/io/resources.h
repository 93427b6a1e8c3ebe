#pragma once
// Resources by path relative to the resource folder, without extension ("Strings/en/UI",
// "Sounds/SFX/coin_pocketed"). A missing resource is logged and answered with nothing.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
 public:
  // The file behind `path` with the first of `extensions` that exists (an extension may be "").
  static std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                      std::initializer_list<std::string_view> extensions);
  static bool Exists(std::string_view path, std::initializer_list<std::string_view> extensions);

  // A text resource (.txt, .json, .bytes or no extension), decoded to UTF-8 from UTF-8 or UTF-16 with BOM.
  static std::optional<std::string> LoadText(std::string_view path);
  // A raw byte resource (.bytes, .txt, .json or no extension).
  static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view path);

  // The last segment of a resource path ("Sounds/BGM/Title" -> "Title").
  static std::string_view LeafName(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
  }

  // Reads a whole regular file; nothing when it cannot be read, with the reason in `why` when given. Never
  // throws and never blocks on a special file (a FIFO, a device).
  static std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& file, std::string* why = nullptr);

};

}  // namespace engine
