#pragma once
#include <string>
#include <vector>

// Exit codes: 0 done, 1 bad input (one line on stderr says why), 2 bad usage.
inline constexpr int kDataToolUsage = 2;
int RunDataTool(int argc, char** argv);
// "save list|get KEY|set KEY VALUE|delete KEY [--data-dir DIR] [--user ID]"; kDataToolUsage for bad words.
int RunSaveCommand(std::vector<std::string> args);
// One line on stderr, exit code 1.
int DataToolFail(const std::string& reason);
