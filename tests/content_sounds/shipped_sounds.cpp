/*
 * Walks the sound folder and reads each .wav into one list, built on the first call to
 * ShippedSounds and shared by later callers. A file that fails to read stays in the list with its
 * error text.
 */
#include "content_sounds/shipped_sounds.h"

#include <algorithm>

namespace fs = std::filesystem;

fs::path SoundsFolder() { return fs::path(SKYRUNG_SOURCE_DIR) / "resources" / "Sounds"; }

std::vector<std::string> WavPathsUnder(const fs::path& root) {
  std::vector<std::string> paths;
  std::error_code ec;
  // Errors from opening or advancing the walk land in ec and end the loop, so a missing folder
  // gives an empty list.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".wav")
      paths.push_back(fs::relative(it->path(), root).replace_extension().generic_string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

const std::vector<ShippedSound>& ShippedSounds() {
  static const std::vector<ShippedSound> sounds = [] {
    std::vector<ShippedSound> all;
    for (const std::string& rel : WavPathsUnder(SoundsFolder())) {
      ShippedSound s;
      s.path = "Sounds/" + rel;
      s.error = ReadWav(SoundsFolder() / (rel + ".wav"), s.wav);
      all.push_back(std::move(s));
    }
    return all;
  }();
  return sounds;
}
