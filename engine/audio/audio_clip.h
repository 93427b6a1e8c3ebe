#pragma once
// A sound loaded from the resource folder (WAV or OGG). Its length is known without an audio device, so
// the headless backend can tell when a one-shot ends; the sample data for the mixer is loaded on demand.
#include <filesystem>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {
struct MixerLibrary;
}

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

  // Reads the samples for the mixer now instead of at first play. False when there is no device or the
  // file cannot be decoded; the clip then plays silent.
  bool LoadAudioData();
  bool audioDataLoaded() const { return chunk_ != nullptr; }
  // Whether the samples were asked for, so a device that opens later reads them.
  bool audioDataWanted() const { return wanted_; }

  // The mixer's copy of the samples (null without a device).
  Mix_Chunk* chunk() const { return chunk_; }
  // Called by the audio subsystem before it closes the device.
  void ReleaseAudioData();

  // Length in seconds of a WAV or Ogg Vorbis file by its headers; 0 when it cannot be told.
  static float ProbeLength(const std::filesystem::path& file);

 private:
  std::string resourcePath_;
  std::string name_;
  std::filesystem::path file_;
  float length_;
  Mix_Chunk* chunk_ = nullptr;
  // The mixer that made the chunk, to free it with.
  const MixerLibrary* mix_ = nullptr;
  bool decodeFailed_ = false;
  bool wanted_ = false;
};

}  // namespace engine
