#pragma once
// Running the content generators and tools from tests, and throwaway folders for their output.
#include <filesystem>
#include <string>

namespace testsupport {

// Runs a shell command; returns its exit status (-1 when it could not run), stdout and stderr in `output`.
int RunShell(const std::string& command, std::string& output);
bool HavePython();

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "skyrung-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
