/*
 * Measures a clip's length from its file alone, then reads its sound once the audio subsystem has
 * a device open. Loading ends with either a decoded chunk or the file's encoded bytes, and the
 * probed length helps choose between them. A failed decode is remembered, so later loads give up
 * at once.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/io/log.h"
#include "engine/io/resources.h"

namespace engine {
namespace {

float WavLength(const std::filesystem::path& file) {
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &spec, &data, &bytes)) return 0;
  SDL_FreeWAV(data);
  // Bytes per sample times channels: 16-bit stereo gives 4, so 176400 bytes at 44100 Hz last 1
  // second.
  int frame = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
  return frame > 0 && spec.freq > 0 ? static_cast<float>(bytes) / static_cast<float>(frame) / static_cast<float>(spec.freq) : 0;
}

// The top byte is widened first, since shifting it as an int could reach the sign bit.
uint32_t ReadLe32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct OggFormat {
  uint32_t rate = 0;
  int channels = 0;
};

// Both sit in the Vorbis identification header, near the file's start.
OggFormat ReadOggFormat(const std::vector<uint8_t>& bytes) {
  static const uint8_t kVorbis[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
  // The 7-byte marker and a 4-byte version come first, so channels sit at 11 and the rate at 12 to
  // 15; hence the 16 bytes required.
  for (size_t i = 0; i + 16 <= bytes.size() && i < 4096; ++i)
    if (std::memcmp(&bytes[i], kVorbis, sizeof kVorbis) == 0) return {ReadLe32(&bytes[i + 12]), bytes[i + 11]};
  return {};
}

// The last page's granule position counts the samples of the whole stream.
float OggLength(const std::filesystem::path& file) {
  const std::vector<uint8_t> bytes = ReadBytes(file);
  const uint32_t rate = ReadOggFormat(bytes).rate;
  if (rate == 0 || bytes.size() < 27) return 0;
  // Searches backwards from the last spot where a 27-byte page header still fits, which keeps the
  // granule bytes (6 to 13) in range.
  for (size_t i = bytes.size() - 27 + 1; i-- > 0;) {
    if (bytes[i] == 'O' && bytes[i + 1] == 'g' && bytes[i + 2] == 'g' && bytes[i + 3] == 'S') {
      uint64_t granule = 0;
      for (int b = 7; b >= 0; --b) granule = (granule << 8) | bytes[i + 6 + static_cast<size_t>(b)];
      return static_cast<float>(static_cast<double>(granule) / rate);
    }
  }
  return 0;
}

}  // namespace

AudioClip::AudioClip(std::string resourcePath, std::filesystem::path file, float lengthSeconds)
    : resourcePath_(std::move(resourcePath)), file_(std::move(file)), length_(lengthSeconds) {
  // Reads the member, as the parameter has already been moved from.
  name_ = std::string(Resources::LeafName(resourcePath_));
}

AudioClip::~AudioClip() { ReleaseAudioData(); }

bool AudioClip::LoadAudioData() {
  if (chunk_) return true;
  if (decodeFailed_) return false;
  Engine* e = Engine::Current();
  if (!e) return false;
  Audio& audio = e->GetSubsystem<Audio>();
  // Set before the device check, so a clip refused now is loaded when the waiting device opens.
  wanted_ = true;
  if (!audio.EnsureDevice()) return false;
  // An unknown length is 0, so such a clip is decoded whole.
  if (file_.extension() == ".ogg" && length_ >= kStreamFromSeconds) {
    std::vector<uint8_t> bytes = ReadBytes(file_);
    const OggFormat format = ReadOggFormat(bytes);
    if (audio.streams().Fits(static_cast<int>(format.rate), format.channels)) {
      encoded_ = std::move(bytes);
      return true;
    }
  }
  // The final 1 makes the mixer close the file handle, even on failure.
  chunk_ = Mix_LoadWAV_RW(SDL_RWFromFile(file_.string().c_str(), "rb"), 1);
  if (!chunk_) {
    decodeFailed_ = true;
    Log::Warning("[Audio] cannot decode audio clip : " + resourcePath_ + " - " + Mix_GetError());
    return false;
  }
  if (length_ <= 0) {
    // The headers did not tell; the decoded samples do.
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The chunk is already in the mixer's format, so that format measures it: float stereo at
    // 44100 Hz takes 352800 bytes a second.
    if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0)
      length_ = static_cast<float>(chunk_->alen) / static_cast<float>(SDL_AUDIO_BITSIZE(format) / 8 * channels * freq);
  }
  return true;
}

// Clearing both forms makes a repeat call harmless, as when the destructor runs after the audio
// subsystem released the clip.
void AudioClip::ReleaseAudioData() {
  if (chunk_) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
  encoded_ = {};
}

void AudioClip::MarkUndecodable(const std::string& why) {
  encoded_ = {};
  decodeFailed_ = true;
  Log::Warning("[Audio] cannot decode audio clip : " + resourcePath_ + " - " + why);
}

float AudioClip::ProbeLength(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  if (ext == ".ogg") return OggLength(file);
  return WavLength(file);
}

}  // namespace engine
