#pragma once
// Tiny sound files written into a temporary resource folder for the audio tests.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/io/paths.h"

namespace sound_test {

namespace fs = std::filesystem;

// A 16-bit mono WAV of a quiet square wave.
inline void WriteWav(const fs::path& file, float seconds, int rate = 8000) {
  fs::create_directories(file.parent_path());
  uint32_t samples = static_cast<uint32_t>(seconds * static_cast<float>(rate));
  uint32_t dataBytes = samples * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 20) % 2 ? 2000 : -2000));
}

// A resource folder of its own for one test, with the sounds the tests ask for.
class SoundFolder {
 public:
  SoundFolder() {
    static std::atomic<int> counter{0};
    root_ = fs::temp_directory_path() / ("skyrung-sounds-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    WriteWav(root_ / "Sounds/BGM/Title.wav", 5);
    WriteWav(root_ / "Sounds/BGM/Castle.wav", 5);
    WriteWav(root_ / "Sounds/BGM/GameOver.wav", 5);
    WriteWav(root_ / "Sounds/SFX/coin.wav", 0.3f);
    WriteWav(root_ / "Sounds/SFX/Character/Pig_Dead.wav", 0.4f);
    WriteWav(root_ / "Sound/Effect/wind.wav", 1);
    engine::Paths::SetResourceRoot(root_);
  }
  ~SoundFolder() {
    engine::Paths::SetResourceRoot({});
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  SoundFolder(const SoundFolder&) = delete;
  SoundFolder& operator=(const SoundFolder&) = delete;
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

}  // namespace sound_test
