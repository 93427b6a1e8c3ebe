#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "content_sounds/shipped_sounds.h"

namespace fs = std::filesystem;

namespace {

// Runs a shell command and returns its exit status, with stdout and stderr in `output`.
int RunShell(const std::string& command, std::string& output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HavePython() {
  std::string ignored;
  return RunShell("python3 -c pass", ignored) == 0;
}

// Runs one of the audio tools' scripts with python3.
int RunAudioScript(const std::string& script, const std::string& arguments, std::string& output) {
  const fs::path file = fs::path(SKYRUNG_SOURCE_DIR) / "tools" / "audio" / script;
  return RunShell("python3 '" + file.string() + "' " + arguments, output);
}

struct TempFolder {
  fs::path path = fs::temp_directory_path() / ("skyrung-sounds-" + std::to_string(getpid()));
  TempFolder() { fs::remove_all(path); }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

}  // namespace

// The committed sounds are build output: if the sources or the synthesiser changed without a
// re-render (or someone edited a WAV by hand), this is where it shows.
TEST(SoundGenerator, ReproducesTheCommittedFilesByteForByte) {
  if (!HavePython()) GTEST_SKIP() << "python3 not found: cannot re-run tools/audio/generate.py";

  TempFolder out;
  std::string log;
  ASSERT_EQ(RunAudioScript("generate.py", "--quiet --out '" + out.path.string() + "'", log), 0) << log;

  const std::vector<std::string> made = WavPathsUnder(out.path);
  const std::vector<std::string> shipped = WavPathsUnder(SoundsFolder());
  EXPECT_EQ(made, shipped) << "the generator's files and the committed files differ in name";
  for (const std::string& rel : made) {
    if (!fs::exists(SoundsFolder() / (rel + ".wav"))) continue;
    EXPECT_TRUE(ReadFileBytes(out.path / (rel + ".wav")) == ReadFileBytes(SoundsFolder() / (rel + ".wav")))
        << rel << ".wav differs from a fresh render: run python3 tools/audio/generate.py and commit";
  }
}

// The source parser and the loop mixing have their own checks beside the synthesiser.
TEST(SoundGenerator, SourceFormatChecksPass) {
  if (!HavePython()) GTEST_SKIP() << "python3 not found: cannot run tools/audio/test_sources.py";
  std::string log;
  EXPECT_EQ(RunAudioScript("test_sources.py", "", log), 0) << log;
}
