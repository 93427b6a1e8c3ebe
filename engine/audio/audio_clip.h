#pragma once
// A sound loaded from the resource folder (WAV or OGG). Its length is known without an audio device, so
// the headless backend can tell when a one-shot ends; the sample data for the mixer is loaded on demand.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string resourcePath, std::filesystem::path file, float lengthSeconds);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // The last element of the resource path ("coin" for "Sounds/SFX/coin").
  const std::string& name() const { return name_; }
  const std::string& resourcePath() const { return resourcePath_; }
  const std::filesystem::path& file() const { return file_; }
  // 0 when the file's length could not be read.
  float length() const { return length_; }

  // Reads the samples for the mixer now instead of at first play: a long Ogg tune in the device's rate
  // keeps its file's bytes and is decoded as it plays, anything else is decoded whole. False when there is
  // no device or the file cannot be read or decoded; the clip then plays silent.
  bool LoadAudioData();
  bool audioDataLoaded() const { return chunk_ != nullptr || !encoded_.empty(); }
  // Whether it plays from its encoded bytes (see streamed()) rather than from a chunk.
  bool streamed() const { return !encoded_.empty(); }
  std::span<const uint8_t> encoded() const { return encoded_; }
  // Told by the mixer when the file turns out to be undecodable as it starts, so it is not tried again.
  void MarkUndecodable(const std::string& why);
  // Whether the samples were asked for, so a device that opens later reads them.
  bool audioDataWanted() const { return wanted_; }

  // The mixer's copy of the samples (null without a device).
  Mix_Chunk* chunk() const { return chunk_; }
  // Called by the audio subsystem before it closes the device.
  void ReleaseAudioData();

  // Length in seconds of a WAV or Ogg Vorbis file by its headers; 0 when it cannot be told.
  static float ProbeLength(const std::filesystem::path& file);

  // Clips at least this long are streamed when their file allows it: every tune, no effect.
  static constexpr float kStreamFromSeconds = 5;

 private:
  std::string resourcePath_;
  std::string name_;
  std::filesystem::path file_;
  float length_;
  Mix_Chunk* chunk_ = nullptr;
  std::vector<uint8_t> encoded_;
  bool decodeFailed_ = false;
  bool wanted_ = false;
};

}  // namespace engine
