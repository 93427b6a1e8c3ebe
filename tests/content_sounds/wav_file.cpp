/*
 * Reads a WAV file whole into memory, then walks its chunks until the data chunk has been turned
 * into samples. ReadWav fills the output as it goes, so after an error the header fields may
 * already be set.
 */
#include "content_sounds/wav_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The top byte is widened first because shifting an int of 128 or more by 24 would overflow it.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

}  // namespace

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file) {
  // Opening at the end lets tellg give the file size, so the buffer is allocated once.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::vector<uint8_t> bytes(size_t(in.tellg()));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()))) return {};
  return bytes;
}

int WavFile::Peak() const {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

std::string ReadWav(const std::filesystem::path& file, WavFile& out) {
  const std::vector<uint8_t> bytes = ReadFileBytes(file);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return "not a RIFF/WAVE file";
  // The RIFF size leaves out the eight bytes of tag and size before it: a 44-byte file must say
  // 36.
  if (Le32(bytes.data() + 4) != bytes.size() - 8) return "RIFF size does not match the file size";
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    uint32_t size = Le32(chunk + 4);
    // Subtracting from the file size avoids overflow in pos + size, and the loop condition keeps
    // the result from going below zero.
    if (size > bytes.size() - pos - 8) return "chunk runs past the end of the file";
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return "fmt chunk too short";
      out.format = Le16(body);
      out.channels = Le16(body + 2);
      out.sampleRate = Le32(body + 4);
      out.byteRate = Le32(body + 8);
      out.blockAlign = Le16(body + 12);
      out.bitsPerSample = Le16(body + 14);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return "data chunk before fmt chunk";
      if (out.format != 1 || out.bitsPerSample != 16) return "not 16-bit PCM";
      if (size % 2 != 0) return "odd data size for 16-bit samples";
      out.samples.resize(size / 2);
      for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = int16_t(Le16(body + 2 * i));
      return "";
    }
    // A 5-byte chunk moves pos by 8 + 5 + 1 = 14.
    pos += 8 + size + (size & 1);  // chunks are padded to even sizes
  }
  return haveFormat ? "no data chunk" : "no fmt chunk";
}
