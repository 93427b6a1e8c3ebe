#pragma once
// A strict reader for the game's shipped WAV files: RIFF/WAVE with a PCM "fmt " chunk and a
// "data" chunk; other chunks are skipped. Anything malformed comes back as an error text.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct WavFile {
  uint16_t format = 0;  // 1 = PCM
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint32_t byteRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  std::vector<int16_t> samples;  // only filled for 16-bit PCM

  double Seconds() const { return sampleRate ? double(samples.size()) / sampleRate : 0.0; }
  int Peak() const;
};

// The whole file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file);

// Empty error text on success.
std::string ReadWav(const std::filesystem::path& file, WavFile& out);
