/*
 * Turns a resource path into a file under the resource root and reads it whole, as raw bytes or as
 * decoded text. LoadBytes and LoadText both go through Resolve and then ReadFile, and log a
 * warning when either gives nothing. ReadFile also takes paths outside the resource folder, as the
 * preferences do, and leaves the logging to its caller.
 */
#include "engine/io/resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/text_encoding.h"

namespace engine {
namespace fs = std::filesystem;

// Refuses ".." anywhere in the path, even inside a name such as "a..b". The extensions are tried
// in the order given, and the first regular file wins.
std::optional<fs::path> Resources::Resolve(std::string_view path, std::initializer_list<std::string_view> extensions) {
  // Resource paths never climb out of the resource folder.
  if (path.empty() || path.find("..") != std::string_view::npos || path.front() == '/') return std::nullopt;
  fs::path base = Paths::ResourceRoot() / fs::path(std::string(path));
  std::error_code ec;
  for (std::string_view ext : extensions) {
    fs::path candidate = base;
    // Appends to the file name itself, where "/" would start a new path segment: "Strings/en/UI"
    // becomes "Strings/en/UI.txt".
    candidate += std::string(ext);
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

bool Resources::Exists(std::string_view path, std::initializer_list<std::string_view> extensions) {
  return Resolve(path, extensions).has_value();
}

std::optional<std::vector<uint8_t>> Resources::ReadFile(const fs::path& file, std::string* why) {
  auto fail = [&](const std::string& reason) -> std::optional<std::vector<uint8_t>> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // Non-blocking, so a FIFO or a device planted under a file's name cannot hang whoever reads it; only a
  // regular file is read at all.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat st {};
  // Asks about the descriptor already open, so the check holds for the very file that is read,
  // even if the name has since moved to another.
  if (::fstat(fd, &st) != 0) {
    // Saved first, since close may overwrite errno.
    const int err = errno;
    ::close(fd);
    return fail(std::strerror(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(S_ISDIR(st.st_mode) ? "is a directory" : "not a regular file");
  }
  std::vector<uint8_t> bytes;
  // The size is only a hint for the allocation; the loop reads until the end of the file, whatever
  // was reported.
  bytes.reserve(st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0);
  uint8_t buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before any data came, so it is simply tried again.
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(std::strerror(err));
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view path) {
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
  // The order differs from LoadBytes: with both "a.txt" and "a.bytes" present, this takes the
  // first and LoadBytes the second.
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
