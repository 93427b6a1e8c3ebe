#include <gtest/gtest.h>

#include "content_sounds/shipped_sounds.h"
#include "support_engine/shell.h"

namespace fs = std::filesystem;

using testsupport::HavePython;
using testsupport::RunShell;
using testsupport::TempFolder;

namespace {

// Runs one of the audio tools' scripts with python3.
int RunAudioScript(const std::string& script, const std::string& arguments, std::string& output) {
  const fs::path file = fs::path(SKYRUNG_SOURCE_DIR) / "tools" / "audio" / script;
  return RunShell("python3 '" + file.string() + "' " + arguments, output);
}

}  // namespace

// The committed sounds are build output: if the sources or the synthesiser changed without a
// re-render (or someone edited a WAV by hand), this is where it shows.
TEST(SoundGenerator, ReproducesTheCommittedFilesByteForByte) {
  if (!HavePython()) GTEST_SKIP() << "python3 not found: cannot re-run tools/audio/generate.py";

  TempFolder out("skyrung-sounds");
  std::string log;
  ASSERT_EQ(RunAudioScript("generate.py", "--quiet --out '" + out.path().string() + "'", log), 0) << log;

  const std::vector<std::string> made = SoundFilesUnder(out.path());
  const std::vector<std::string> shipped = SoundFilesUnder(SoundsFolder());
  EXPECT_EQ(made, shipped) << "the generator's files and the committed files differ in name";
  for (const std::string& rel : made) {
    if (!fs::exists(SoundsFolder() / rel)) continue;
    EXPECT_TRUE(ReadFileBytes(out.path() / rel) == ReadFileBytes(SoundsFolder() / rel))
        << rel << " differs from a fresh render: run python3 tools/audio/generate.py and commit";
  }
}

// The source parser and the loop mixing have their own checks beside the synthesiser.
TEST(SoundGenerator, SourceFormatChecksPass) {
  if (!HavePython()) GTEST_SKIP() << "python3 not found: cannot run tools/audio/test_sources.py";
  std::string log;
  EXPECT_EQ(RunAudioScript("test_sources.py", "", log), 0) << log;
}
