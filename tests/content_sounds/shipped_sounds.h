#pragma once
// Every sound under resources/Sounds, read once for all the checks: the effects' WAVs as they are, the
// tunes' OGGs decoded (Debian's oggdec) into the same form.
#include <filesystem>
#include <string>
#include <vector>

#include "content_sounds/wav_file.h"

struct ShippedSound {
  std::string path;  // resource path as the game loads it: "Sounds/SFX/coin_pocketed"
  std::string error;  // why the file could not be read, empty when it could
  WavFile wav;
  bool IsMusic() const { return path.rfind("Sounds/BGM/", 0) == 0; }
};

std::filesystem::path SoundsFolder();
// Relative paths with extension of every .wav and .ogg below `root`, sorted.
std::vector<std::string> SoundFilesUnder(const std::filesystem::path& root);
const std::vector<ShippedSound>& ShippedSounds();
