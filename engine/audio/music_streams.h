#pragma once
// The long tunes, decoded as the device plays them instead of held whole. A few slots, enough for a
// cross-fade and a tune over it, each a decoder with its arena; the device's music hook mixes the playing
// ones under the effects' channels, at each one's gain, before the limiter sees the mix.
#include <array>
#include <cstdint>
#include <mutex>
#include <span>

#include "engine/audio/vorbis_stream.h"

namespace engine {

class MusicStreams {
 public:
  static constexpr int kSlots = 4;

  // The device's channel count; a mono file is spread over every channel.
  void Configure(int rate, int channels);
  // Whether a file of `rate` and `channels` can stream into this device without conversion.
  bool Fits(int rate, int channels) const;

  // A slot playing `encoded` from its start, or -1 when it cannot be decoded or every slot is taken.
  // `encoded` must stay until the slot is stopped.
  int Start(std::span<const uint8_t> encoded, bool loop, float gain);
  void Stop(int slot);
  void SetPaused(int slot, bool paused);
  void SetGain(int slot, float gain);
  bool anyFree() const;
  // False once a tune that does not loop has played to its end, or after Stop.
  bool Playing(int slot) const;

  // The audio thread: adds the playing tunes into `out`, `samples` floats interleaved at the device's
  // channel count.
  void Mix(float* out, int samples);
  // SDL2_mixer's music hook, with the streams as its argument.
  static void Hook(void* streams, uint8_t* stream, int bytes);

 private:
  enum class State : uint8_t { kFree, kPlaying, kPaused, kEnded };
  struct Slot {
    VorbisStream decoder;
    State state = State::kFree;
    bool loop = false;
    float gain = 1;
  };
  void MixSlot(Slot& slot, float* out, int frames);

  // Held briefly by the game thread to change a slot, and by the audio thread for one mix.
  mutable std::mutex lock_;
  std::array<Slot, kSlots> slots_;
  int rate_ = 0;
  int channels_ = 1;
  // One decoded packet's worth at a time, at most two channels.
  static constexpr int kChunkFrames = 512;
  std::array<float, kChunkFrames * 2> decoded_{};
};

}  // namespace engine
