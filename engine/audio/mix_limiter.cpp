#include "engine/audio/mix_limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kLookaheadSeconds = 0.003f;
constexpr float kReleaseSeconds = 0.08f;
}  // namespace

void MixLimiter::Configure(int rate, int channels) {
  channels_ = channels >= 1 && channels <= kMaxChannels && rate > 0 ? channels : 0;
  lookahead_ = std::clamp(static_cast<int>(std::lround(static_cast<float>(rate) * kLookaheadSeconds)), 1, kMaxLookahead);
  release_ = rate > 0 ? 1.f - std::exp(-1.f / (kReleaseSeconds * static_cast<float>(rate))) : 1.f;
  Reset();
}

void MixLimiter::Reset() {
  delay_.fill(0);
  delayAt_ = 0;
  head_ = count_ = 0;
  frame_ = 0;
  held_ = 1;
  window_.fill(1);
  windowAt_ = 0;
  windowSum_ = lookahead_;
  belowUnity_ = 0;
  stats_ = Stats{};
}

void MixLimiter::PushMinimum(float need) {
  const int size = static_cast<int>(queue_.size());
  // Needs no stricter than the new one can never be the minimum again.
  while (count_ > 0 && queue_[(head_ + count_ - 1) % size].gain >= need) --count_;
  // Held one frame past the look-ahead: the average that reaches the peak's frame spans the L frames after it.
  queue_[(head_ + count_) % size] = {need, frame_ + lookahead_};
  ++count_;
  while (queue_[head_].until < frame_) {
    head_ = (head_ + 1) % size;
    --count_;
  }
}

void MixLimiter::Process(float* samples, int count) {
  if (!active()) return;
  const int frames = count / channels_;
  for (int f = 0; f < frames; ++f) {
    float* frame = samples + f * channels_;
    float loudest = 0;
    for (int c = 0; c < channels_; ++c) loudest = std::max(loudest, std::fabs(frame[c]));
    stats_.peakIn = std::max(stats_.peakIn, loudest);
    PushMinimum(loudest > kCeiling ? kCeiling / loudest : 1.f);

    // Down at once to the held minimum, back up slowly.
    const float need = queue_[head_].gain;
    held_ = need < held_ ? need : held_ + (need - held_) * release_;
    // The recovery only ever approaches unity (and stalls short of it in float): a ten-thousandth short
    // is unity, and the mix passes as is.
    if (held_ > 0.9999f && need == 1.f) held_ = 1;
    windowSum_ += static_cast<double>(held_) - window_[windowAt_];
    belowUnity_ += (held_ < 1.f) - (window_[windowAt_] < 1.f);
    window_[windowAt_] = held_;
    windowAt_ = (windowAt_ + 1) % lookahead_;
    // A window all at unity is exactly unity: the sum's rounding is dropped with it.
    if (belowUnity_ == 0) windowSum_ = lookahead_;
    const float gain = belowUnity_ == 0 ? 1.f : std::min(1.f, static_cast<float>(windowSum_ / lookahead_));

    float* delayed = delay_.data() + delayAt_ * channels_;
    float out = 0;
    for (int c = 0; c < channels_; ++c) {
      const float in = frame[c];
      // The average's rounding must never let a peak through.
      frame[c] = std::clamp(delayed[c] * gain, -kCeiling, kCeiling);
      delayed[c] = in;
      out = std::max(out, std::fabs(frame[c]));
    }
    delayAt_ = (delayAt_ + 1) % lookahead_;
    ++frame_;

    ++stats_.frames;
    if (gain < 1.f) ++stats_.limitedFrames;
    stats_.minGain = std::min(stats_.minGain, gain);
    stats_.peakOut = std::max(stats_.peakOut, out);
  }
}

}  // namespace engine
