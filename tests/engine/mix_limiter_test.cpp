#include "engine/audio/mix_limiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::MixLimiter;

namespace {

constexpr int kRate = 22050;

// `seconds` of a tone at `level`, on every channel, with a louder stretch from `loudFrom` to `loudTo`.
std::vector<float> Tone(int channels, float seconds, float level, float loud, float loudFrom, float loudTo) {
  const int frames = static_cast<int>(seconds * kRate);
  std::vector<float> out(static_cast<size_t>(frames * channels));
  for (int f = 0; f < frames; ++f) {
    const float t = static_cast<float>(f) / kRate;
    const float a = t >= loudFrom && t < loudTo ? loud : level;
    for (int c = 0; c < channels; ++c)
      out[static_cast<size_t>(f * channels + c)] = a * std::sin(6.2831853f * (440.f + 110.f * c) * t);
  }
  return out;
}

// Processed in the mixer's odd-sized buffers, as the audio thread hands them over.
std::vector<float> Limit(MixLimiter& limiter, std::vector<float> samples) {
  for (size_t at = 0; at < samples.size(); at += 1000)
    limiter.Process(samples.data() + at, static_cast<int>(std::min<size_t>(1000, samples.size() - at)));
  return samples;
}

}  // namespace

TEST(MixLimiter, BelowTheCeilingTheMixOnlyComesLaterByTheLookahead) {
  MixLimiter limiter;
  limiter.Configure(kRate, 2);
  const auto in = Tone(2, 0.5f, 0.8f, 0.8f, 0, 0);
  const auto out = Limit(limiter, in);
  const size_t delay = static_cast<size_t>(limiter.latency()) * 2;
  ASSERT_GT(delay, 0u);
  for (size_t i = 0; i < delay; ++i) EXPECT_EQ(out[i], 0.f);
  for (size_t i = delay; i < in.size(); ++i) ASSERT_EQ(out[i], in[i - delay]) << "sample " << i;
  EXPECT_EQ(limiter.stats().limitedFrames, 0u);
  EXPECT_EQ(limiter.stats().minGain, 1.f);
}

TEST(MixLimiter, APileUpStaysUnderTheCeilingWithoutStepsAndRecovers) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    MixLimiter limiter;
    limiter.Configure(kRate, channels);
    // Twice full scale for a quarter of a second, then back to a level that needs nothing.
    const auto in = Tone(channels, 2.0f, 0.5f, 2.0f, 0.25f, 0.5f);
    const auto out = Limit(limiter, in);
    const size_t delay = static_cast<size_t>(limiter.latency() * channels);
    float loudest = 0, worstStep = 0, lastGain = 1;
    for (size_t i = delay; i < out.size(); i += static_cast<size_t>(channels)) {
      loudest = std::max(loudest, std::fabs(out[i]));
      const float x = in[i - delay];
      if (std::fabs(x) < 0.2f) continue;  // the gain reads clearly only off the tone's flanks
      const float gain = out[i] / x;
      worstStep = std::max(worstStep, std::fabs(gain - lastGain));
      lastGain = gain;
    }
    EXPECT_LE(loudest, MixLimiter::kCeiling);
    EXPECT_GT(loudest, 0.85f) << "the limiter turns peaks down to the ceiling, not far below it";
    EXPECT_NEAR(limiter.stats().peakIn, 2.0f, 0.01f);
    EXPECT_LE(limiter.stats().peakOut, MixLimiter::kCeiling);
    EXPECT_NEAR(limiter.stats().minGain, MixLimiter::kCeiling / 2.0f, 0.02f);
    EXPECT_LT(worstStep, 0.1f) << "the gain glides rather than jumps";
    // A second after the pile-up the tone comes through exactly as it went in.
    const size_t settled = static_cast<size_t>(1.5f * kRate) * static_cast<size_t>(channels);
    for (size_t i = settled; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - delay]) << "sample " << i;
  }
}

TEST(MixLimiter, ALoneSpikeIsCaughtEvenAtTheStartOfABuffer) {
  MixLimiter limiter;
  limiter.Configure(kRate, 1);
  std::vector<float> quiet(735, 0.1f);
  limiter.Process(quiet.data(), static_cast<int>(quiet.size()));
  std::vector<float> spike(735, 0.1f);
  spike[0] = 3.f;  // one sample three times full scale
  limiter.Process(spike.data(), static_cast<int>(spike.size()));
  std::vector<float> after(735, 0.1f);
  limiter.Process(after.data(), static_cast<int>(after.size()));
  for (const auto* buffer : {&spike, &after})
    for (float x : *buffer) EXPECT_LE(std::fabs(x), MixLimiter::kCeiling);
  EXPECT_FLOAT_EQ(spike[static_cast<size_t>(limiter.latency())], MixLimiter::kCeiling);
}

TEST(MixLimiter, AChannelCountItCannotTakePassesTheStreamUntouched) {
  MixLimiter limiter;
  limiter.Configure(kRate, 6);
  EXPECT_FALSE(limiter.active());
  std::vector<float> samples(600, 1.5f);
  limiter.Process(samples.data(), static_cast<int>(samples.size()));
  for (float x : samples) EXPECT_EQ(x, 1.5f);
}
