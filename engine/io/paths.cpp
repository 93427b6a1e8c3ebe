#include "engine/io/paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/io/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

fs::path& DataOverride() {
  static fs::path p;
  return p;
}
fs::path& ResourceOverride() {
  static fs::path p;
  return p;
}

std::string& Name() {
  static std::string name = "app";
  return name;
}

// "$<NAME>_<suffix>", or nullptr when it is unset or empty.
const char* Variable(const char* suffix) {
  std::string variable;
  for (char c : Name()) variable += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
  variable += suffix;
  const char* value = std::getenv(variable.c_str());
  return value && *value ? value : nullptr;
}

fs::path ExecutableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

}  // namespace

void Paths::SetApplicationName(std::string name) {
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    Log::Warning("[Paths] not a folder name, keeping \"" + Name() + "\" : " + name);
    return;
  }
  Name() = std::move(name);
}

const std::string& Paths::applicationName() { return Name(); }

fs::path Paths::PersistentDataPath() {
  fs::path p = DataOverride();
  if (p.empty()) {
    if (const char* env = Variable("_DATA_DIR")) {
      p = env;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
      p = fs::path(xdg) / Name();
    } else if (const char* home = std::getenv("HOME"); home && *home) {
      p = fs::path(home) / ".local" / "share" / Name();
    } else {
      p = fs::temp_directory_path() / Name();
    }
  }
  std::error_code ec;
  fs::create_directories(p, ec);
  return p;
}

void Paths::SetPersistentDataPath(fs::path path) { DataOverride() = std::move(path); }

fs::path Paths::ResourceRoot() {
  if (!ResourceOverride().empty()) return ResourceOverride();
  if (const char* env = Variable("_RESOURCES")) return env;
  std::error_code ec;
  fs::path beside = ExecutableDir() / "resources";
  if (!ExecutableDir().empty() && fs::is_directory(beside, ec)) return beside;
  return ENGINE_RESOURCE_DIR;
}

void Paths::SetResourceRoot(fs::path path) { ResourceOverride() = std::move(path); }

bool Paths::WriteFileAtomically(const fs::path& target, const void* data, size_t size) {
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  fs::path temp = target;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Log::Error("[Paths] cannot write " + temp.string());
    return false;
  }
  const auto* bytes = static_cast<const char*>(data);
  size_t written = 0;
  while (written < size) {
    ssize_t n = ::write(fd, bytes + written, size - written);
    if (n <= 0) {
      ::close(fd);
      fs::remove(temp, ec);
      Log::Error("[Paths] write failed for " + temp.string());
      return false;
    }
    written += static_cast<size_t>(n);
  }
  bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced || std::rename(temp.c_str(), target.c_str()) != 0) {
    fs::remove(temp, ec);
    Log::Error("[Paths] cannot replace " + target.string());
    return false;
  }
  // The rename itself must reach the disk too, or a power cut could bring back the old file.
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

fs::path Paths::KeepAside(const fs::path& file) {
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    fs::path aside = file;
    aside += ".corrupt-" + std::to_string(n);
    if (fs::exists(aside, ec)) continue;
    fs::rename(file, aside, ec);
    if (ec) return {};
    return aside;
  }
  return {};
}

}  // namespace engine
