/*
 * Runs the data tool through the shell with its resources pointed at the source tree, and returns
 * the exit code and output together.
 */
#include "support/data_tool_run.h"

#include "support_engine/shell.h"

std::filesystem::path DataToolPath() {
  // On Linux this link names the running test binary, so the working directory does not matter.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "skyrung-data";
}

ToolRun RunDataTool(const std::string& args, const std::string& env) {
  const std::filesystem::path resources = std::filesystem::path(SKYRUNG_SOURCE_DIR) / "resources";
  ToolRun run;
  run.exitCode = testsupport::RunShell(env + "SKYRUNG_RESOURCES='" + resources.string() + "' '" +
                                           DataToolPath().string() + "' " + args,
                                       run.output);
  return run;
}
