#pragma once
// The last stage of the mix: a look-ahead peak limiter on the mixed float stream. Sounds that pile up
// (a coin trail over a missile warning over the music) add past full scale; instead of clipping, the
// limiter lowers the gain just before the peak and lets it recover. The gain is the minimum a peak asks
// for, held over the look-ahead and smoothed over it by a moving average, so it reaches what the peak
// needs by the time the peak leaves the delay line: the output never exceeds the ceiling, and the gain
// moves without steps. Fixed arrays, no allocation, a few operations a sample: it runs on the audio
// thread inside the mixer's callback.
#include <array>
#include <cstdint>

namespace engine {

class MixLimiter {
 public:
  static constexpr int kMaxChannels = 2;
  static constexpr int kMaxLookahead = 256;  // frames
  // -1 dBFS: room for the float-to-16-bit conversion after us.
  static constexpr float kCeiling = 0.891f;

  struct Stats {
    uint64_t frames = 0;         // frames processed
    uint64_t limitedFrames = 0;  // frames that left with less than unity gain
    float peakIn = 0;            // loudest input sample
    float peakOut = 0;           // loudest output sample
    float minGain = 1;           // deepest gain reduction
  };

  // Look-ahead 3 ms, recovery time constant 80 ms at `rate`; `channels` 1 or 2 (more are refused: the
  // stream then passes untouched and `active` is false).
  void Configure(int rate, int channels);
  bool active() const { return channels_ > 0; }
  // Interleaved float samples, in place; `samples` counts every channel's.
  void Process(float* samples, int count);
  void Reset();
  const Stats& stats() const { return stats_; }
  // The delay the look-ahead adds, in frames.
  int latency() const { return lookahead_; }

 private:
  void PushMinimum(float need);

  int channels_ = 0;
  int lookahead_ = 1;
  float release_ = 0;  // share of the way back to unity gain per frame
  // Delay line of whole frames.
  std::array<float, kMaxLookahead * kMaxChannels> delay_{};
  int delayAt_ = 0;
  // Gain each frame asks for, as a monotonic queue whose front is the minimum over the look-ahead.
  struct Need {
    float gain;
    int64_t until;  // last frame it still holds for
  };
  std::array<Need, kMaxLookahead + 2> queue_{};
  int head_ = 0, count_ = 0;
  int64_t frame_ = 0;
  float held_ = 1;  // held minimum after recovery
  // Moving average of `held_` over the look-ahead.
  std::array<float, kMaxLookahead> window_{};
  int windowAt_ = 0;
  double windowSum_ = 0;
  int belowUnity_ = 0;  // frames of the window under unity gain
  Stats stats_;
};

}  // namespace engine
