/*
 * Turns the sound files below the resource folder into records, taking an .ogg through a decoded
 * scratch WAV so that both kinds end in ReadWav. A file that can't be read still gets its record,
 * with the reason in its error, and so stays visible to the tests.
 */
#include "content_sounds/shipped_sounds.h"

#include <algorithm>

#include "support_engine/shell.h"

namespace fs = std::filesystem;

fs::path SoundsFolder() { return fs::path(SKYRUNG_SOURCE_DIR) / "resources" / "Sounds"; }

std::vector<std::string> SoundFilesUnder(const fs::path& root) {
  std::vector<std::string> paths;
  std::error_code ec;
  // With the error_code overloads a missing root ends the loop at once and gives an empty list
  // instead of an exception.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path ext = it->path().extension();
    if (it->is_regular_file() && (ext == ".wav" || ext == ".ogg"))
      paths.push_back(fs::relative(it->path(), root).generic_string());
  }
  // Directory iteration has no fixed order.
  std::sort(paths.begin(), paths.end());
  return paths;
}

namespace {

// A tune decoded to 16-bit PCM WAV by Debian's oggdec, then read as any WAV.
std::string ReadOgg(const fs::path& file, WavFile& out) {
  testsupport::TempFolder scratch("skyrung-ogg");
  fs::create_directories(scratch.path());
  const fs::path wav = scratch.path() / "decoded.wav";
  std::string log;
  if (testsupport::RunShell("oggdec -Q -b 16 -o '" + wav.string() + "' '" + file.string() + "'", log) != 0)
    return "oggdec could not decode it: " + log;
  return ReadWav(wav, out);
}

}  // namespace

const std::vector<ShippedSound>& ShippedSounds() {
  // Built on the first call and kept for the run, so no tune is decoded twice.
  static const std::vector<ShippedSound> sounds = [] {
    std::vector<ShippedSound> all;
    for (const std::string& file : SoundFilesUnder(SoundsFolder())) {
      ShippedSound s;
      s.path = "Sounds/" + fs::path(file).replace_extension().generic_string();
      const fs::path full = SoundsFolder() / file;
      s.error = full.extension() == ".ogg" ? ReadOgg(full, s.wav) : ReadWav(full, s.wav);
      all.push_back(std::move(s));
    }
    return all;
  }();
  return sounds;
}
