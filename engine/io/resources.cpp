/*
 * Turns extensionless resource paths into files under the resource root and reads them whole. The
 * loaders go through Resolve, then ReadFile, and LoadText also decodes the bytes; both log a
 * failure and return nothing. ReadFile itself takes any file path and stays silent, leaving the
 * report to its caller.
 */
#include "engine/io/resources.h"

#include <fstream>
#include <iterator>

#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/text_encoding.h"

namespace engine {
namespace fs = std::filesystem;

std::optional<fs::path> Resources::Resolve(std::string_view path, std::initializer_list<std::string_view> extensions) {
  // Resource paths never climb out of the resource folder.
  if (path.empty() || path.find("..") != std::string_view::npos || path.front() == '/') return std::nullopt;
  fs::path base = Paths::ResourceRoot() / fs::path(std::string(path));
  std::error_code ec;
  // The order of the extensions is the priority, and a directory of the same name does not count.
  for (std::string_view ext : extensions) {
    fs::path candidate = base;
    // Appended, not replaced, so a dot in the name survives: "v1.2" with ".txt" becomes
    // "v1.2.txt".
    candidate += std::string(ext);
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

bool Resources::Exists(std::string_view path, std::initializer_list<std::string_view> extensions) {
  return Resolve(path, extensions).has_value();
}

std::optional<std::vector<uint8_t>> Resources::ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set bad(), so an empty file gives an empty vector, not
  // nothing.
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view path) {
  // LoadText tries another order: if both x.bytes and x.txt exist, this reads x.bytes and LoadText
  // reads x.txt.
  auto file = Resolve(path, {".bytes", ".txt", ".json", ""});
  if (!file) {
    Log::Warning("[Resources] not found : " + std::string(path));
    return std::nullopt;
  }
  auto bytes = ReadFile(*file);
  if (!bytes) Log::Warning("[Resources] cannot read : " + file->string());
  return bytes;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  auto file = Resolve(path, {".txt", ".json", ".bytes", ""});
  if (!file) {
    Log::Warning("[Resources] not found : " + std::string(path));
    return std::nullopt;
  }
  auto bytes = ReadFile(*file);
  if (!bytes) {
    Log::Warning("[Resources] cannot read : " + file->string());
    return std::nullopt;
  }
  return text::DecodeText(*bytes);
}

}  // namespace engine
