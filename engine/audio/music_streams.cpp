/*
 * Mixes a few streamed tunes into the device's float buffer, under one lock shared by the game and
 * audio threads. Start claims a free slot, Mix moves it to ended when its data runs out, and Stop
 * alone makes it free again. An ended tune therefore still occupies its slot until its owner stops
 * it.
 */
#include "engine/audio/music_streams.h"

#include <algorithm>

namespace engine {

void MusicStreams::Configure(int rate, int channels) {
  std::lock_guard hold(lock_);
  rate_ = rate;
  channels_ = channels;
}

bool MusicStreams::Fits(int rate, int channels) const {
  std::lock_guard hold(lock_);
  // The limit of two channels keeps a full chunk within decoded_, which has room for 512 frames of
  // two.
  return rate == rate_ && (channels == channels_ || channels == 1) && channels <= 2;
}

int MusicStreams::Start(std::span<const uint8_t> encoded, bool loop, float gain) {
  std::lock_guard hold(lock_);
  for (int i = 0; i < kSlots; ++i) {
    Slot& s = slots_[static_cast<size_t>(i)];
    if (s.state != State::kFree) continue;
    // The state is set after Open succeeds, so a file that fails leaves the slot free.
    if (!s.decoder.Open(encoded)) return -1;
    s.state = State::kPlaying;
    s.loop = loop;
    s.gain = gain;
    return i;
  }
  return -1;
}

void MusicStreams::Stop(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  std::lock_guard hold(lock_);
  Slot& s = slots_[static_cast<size_t>(slot)];
  s.decoder.Close();
  s.state = State::kFree;
}

void MusicStreams::SetPaused(int slot, bool paused) {
  if (slot < 0 || slot >= kSlots) return;
  std::lock_guard hold(lock_);
  Slot& s = slots_[static_cast<size_t>(slot)];
  // Only playing and paused swap places, so resuming cannot revive an ended or free slot.
  if (paused && s.state == State::kPlaying) s.state = State::kPaused;
  if (!paused && s.state == State::kPaused) s.state = State::kPlaying;
}

void MusicStreams::SetGain(int slot, float gain) {
  if (slot < 0 || slot >= kSlots) return;
  std::lock_guard hold(lock_);
  slots_[static_cast<size_t>(slot)].gain = gain;
}

bool MusicStreams::anyFree() const {
  std::lock_guard hold(lock_);
  return std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.state == State::kFree; });
}

bool MusicStreams::Playing(int slot) const {
  if (slot < 0 || slot >= kSlots) return false;
  std::lock_guard hold(lock_);
  const State s = slots_[static_cast<size_t>(slot)].state;
  // A paused tune counts as playing: it has not finished.
  return s == State::kPlaying || s == State::kPaused;
}

void MusicStreams::Mix(float* out, int samples) {
  std::lock_guard hold(lock_);
  // 1024 samples on a stereo device are 512 frames.
  const int frames = samples / std::max(channels_, 1);
  for (Slot& s : slots_)
    if (s.state == State::kPlaying) MixSlot(s, out, frames);
}

void MusicStreams::MixSlot(Slot& s, float* out, int frames) {
  const int from = s.decoder.channels();
  // Allows one rewind between successful reads; without it a looping file that decodes to nothing
  // would spin here forever, holding the lock.
  bool rewound = false;
  while (frames > 0) {
    const int got = s.decoder.Read(decoded_.data(), std::min(frames, kChunkFrames));
    if (got <= 0) {
      // A loop starts over; a file that gives nothing even from its start has ended for good.
      if (s.loop && !rewound && s.decoder.Rewind()) {
        rewound = true;
        continue;
      }
      s.state = State::kEnded;
      return;
    }
    rewound = false;
    for (int f = 0; f < got; ++f)
      for (int c = 0; c < channels_; ++c)
        out[f * channels_ + c] += decoded_[static_cast<size_t>(f * from + (from == 1 ? 0 : c))] * s.gain;
    out += static_cast<ptrdiff_t>(got) * channels_;
    frames -= got;
  }
}

void MusicStreams::Hook(void* streams, uint8_t* stream, int bytes) {
  static_cast<MusicStreams*>(streams)->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

}  // namespace engine
