#pragma once
// Running the data tool, built beside the test binaries, on the shipped resources.
#include <filesystem>
#include <string>

struct ToolRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

std::filesystem::path DataToolPath();
// `env` goes in front of the command line ("env -u NAME " to clear a variable).
ToolRun RunDataTool(const std::string& args, const std::string& env = "");
