/*
 * Runs shell commands with their output collected, and keeps temporary folder paths that are
 * unique to a process and a counter.
 */
#include "support_engine/shell.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace testsupport {

int RunShell(const std::string& command, std::string& output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  // A command ended by a signal has no exit status and gives -1, like a pipe that failed to open.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HavePython() {
  std::string ignored;
  return RunShell("python3 -c pass", ignored) == 0;
}

TempFolder::TempFolder(const std::string& prefix) {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::error_code ec;
  // Clears what an earlier process with the same id may have left. The error_code form does not
  // throw on a filesystem error.
  std::filesystem::remove_all(path_, ec);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace testsupport
