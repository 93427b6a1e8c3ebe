#pragma once
// The audio subsystem: the clip cache, a fixed pool of voices (one mixer channel each) and the device.
// Voices advance on unscaled time, so pausing the game by its time scale does not stop sound; fades are
// the caller's business. The same voice bookkeeping runs with or without a device: the headless backend
// never opens one, and a machine without sound keeps playing silently. Every start is recorded, so tests
// can ask what played.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/app/subsystem.h"
#include "engine/audio/mix_limiter.h"
#include "engine/audio/music_streams.h"
#include "engine/audio/played_log.h"
#include "engine/math/vec.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;

class Audio : public Subsystem {
 public:
  static constexpr int kVoiceCount = 32;

  using Played = PlayedLog::Played;

  Audio();
  ~Audio() override;
  int order() const override { return 50; }
  void LateUpdate() override;

  static Audio& Get();

  // "Sounds/SFX/coin" as .wav or .ogg, cached by path. Null when there is no such file.
  std::shared_ptr<AudioClip> LoadClip(std::string_view path);

  // The mixer's sample rate and channel count, for devices opened from now on (44.1 kHz stereo unless
  // set). Clips made at that rate and count load without conversion; others are converted as they load.
  static void SetMixFormat(int rate, int channels);
  // Opens the device on first need. False in headless mode, when not allowed, or when it failed (logged once).
  // Before a window's first present it only notes the need and opens the device in the frame after; the
  // clips made ready and the voices started meanwhile then reach the mixer.
  bool EnsureDevice();
  // The long tunes that play from their encoded bytes (AudioClip::streamed).
  MusicStreams& streams() { return streams_; }
  const MusicStreams& streams() const { return streams_; }
  bool deviceOpen() const { return deviceOpen_; }
  // Whether a device may be opened at all; off by default on the headless backend.
  void SetDeviceAllowed(bool allowed) { deviceAllowed_ = allowed; }

  // What the mix has put out since the device opened, as the audio thread last published it: frames
  // mixed, frames the limiter turned down, the loudest sample in and out, the deepest gain.
  MixLimiter::Stats mixStats() const;

  // The record of what played; kept on the headless backend, or when asked for.
  const PlayedLog& played() const { return played_; }
  void ClearPlayed() { played_.clear(); }
  void SetRecording(bool record) { recording_ = record; }
  // A name the record will hold (a clip's path, a playing object's), kept ahead so recording it in play
  // allocates nothing; clips and sources keep theirs as they are made.
  void KeepName(std::string_view name) { played_.KeepName(name); }
  // Voices sounding now (started, not finished or stopped; paused ones count).
  int activeVoiceCount() const;

  // Voice control used by AudioSource. A voice id stays unique, so a stale one does nothing.
  using VoiceId = uint32_t;
  static constexpr VoiceId kNoVoice = 0;
  VoiceId Start(AudioSource* owner, const std::shared_ptr<AudioClip>& clip, bool loop, float scale, bool main,
                const Vec3* position = nullptr);
  void Stop(VoiceId id);
  bool IsSounding(VoiceId id) const;
  bool IsPaused(VoiceId id) const;
  float Time(VoiceId id) const;
  // Every voice of `owner`.
  void StopAll(AudioSource* owner);
  void SetPaused(AudioSource* owner, bool paused);
  void RefreshGains(AudioSource* owner);
  void RefreshAllGains();

  // Listener state, reached through AudioListener.
  AudioListener* listener() const { return listener_; }
  void SetListener(AudioListener* listener) { listener_ = listener; }
  float listenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);

 private:
  struct Voice {
    VoiceId id = kNoVoice;
    AudioSource* owner = nullptr;
    std::shared_ptr<AudioClip> clip;
    float scale = 1;
    float spatial = 1;
    bool loop = false;
    bool main = false;
    bool paused = false;
    double time = 0;
    // Where it sounds: a mixer channel, or a stream slot for a streamed tune; -1 when neither.
    int channel = -1;
    int stream = -1;
    uint64_t startOrder = 0;
  };
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  float Gain(const Voice& v) const;
  int MixerVolume(const Voice& v) const;
  float MixerGain(const Voice& v) const;
  void ApplyGain(Voice& v);
  void Release(Voice& v);
  void PlayOnChannel(Voice& v);
  static bool OnMixer(const Voice& v) { return v.channel >= 0 || v.stream >= 0; }
  void OpenWantedDevice();

  static void PostMix(void* self, uint8_t* stream, int bytes);

  std::array<Voice, kVoiceCount> voices_{};
  // Written on the audio thread only; its figures are published through the atomics below.
  MixLimiter limiter_;
  MusicStreams streams_;
  std::atomic<uint64_t> mixedFrames_{0}, limitedFrames_{0};
  std::atomic<float> peakIn_{0}, peakOut_{0}, minGain_{1};
  uint32_t nextId_ = 1;
  uint64_t startCounter_ = 0;
  struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Looked up by string_view, so playing a cached clip allocates nothing.
  std::unordered_map<std::string, std::shared_ptr<AudioClip>, PathHash, std::equal_to<>> clips_;
  PlayedLog played_;
  AudioListener* listener_ = nullptr;
  float listenerVolume_ = 1;
  bool deviceAllowed_;
  bool recording_;
  bool triedDevice_ = false;
  bool deviceWanted_ = false;
  bool audioStarted_ = false;
  bool deviceOpen_ = false;
};

}  // namespace engine
