#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "content_sounds/shipped_sounds.h"

namespace {

// Effects allowed past half a second, with their own limit. The logo sound starts 0.5 s into the
// intro, which moves on at 2.5 s.
struct LongEffect {
  const char* path;
  double maxSeconds;
};
constexpr LongEffect kLongEffects[] = {{"Sounds/SFX/Quillon", 1.9}};

double MaxSeconds(const ShippedSound& s) {
  for (const LongEffect& e : kLongEffects)
    if (s.path == e.path) return e.maxSeconds;
  return 0.5;
}

// Loop lengths: theme tunes 20-40 s; the title alike; game over short; the ending a fanfare.
std::pair<double, double> LoopRange(const std::string& path) {
  if (path == "Sounds/BGM/GameOver") return {4.0, 20.0};
  if (path == "Sounds/BGM/Ending") return {10.0, 40.0};
  return {20.0, 40.0};
}

double Decibels(double ratio) { return 20.0 * std::log10(ratio); }

int EffectPeak() {
  std::vector<int> peaks;
  for (const ShippedSound& s : ShippedSounds())
    if (!s.IsMusic() && s.error.empty()) peaks.push_back(s.wav.Peak());
  if (peaks.empty()) return 0;
  std::nth_element(peaks.begin(), peaks.begin() + peaks.size() / 2, peaks.end());
  return peaks[peaks.size() / 2];
}

bool Clips(const WavFile& w) {
  return std::any_of(w.samples.begin(), w.samples.end(), [](int16_t s) { return s == 32767 || s == -32768; });
}

}  // namespace

TEST(SoundFiles, AreSixteenBitMonoAt22050) {
  ASSERT_FALSE(ShippedSounds().empty()) << "no WAV files under " << SoundsFolder();
  for (const ShippedSound& s : ShippedSounds()) {
    SCOPED_TRACE(s.path);
    ASSERT_EQ(s.error, "");
    EXPECT_EQ(s.wav.format, 1);
    EXPECT_EQ(s.wav.channels, 1);
    EXPECT_EQ(s.wav.sampleRate, 22050u);
    EXPECT_EQ(s.wav.bitsPerSample, 16);
    EXPECT_EQ(s.wav.blockAlign, 2);
    EXPECT_EQ(s.wav.byteRate, 44100u);
    EXPECT_FALSE(s.wav.samples.empty());
  }
}

TEST(SoundFiles, EffectsAreShortEquallyLoudAndStartAndEndInSilence) {
  const int peak = EffectPeak();
  ASSERT_GT(peak, 20000) << "effects should sit close to full scale";
  for (const ShippedSound& s : ShippedSounds()) {
    if (s.IsMusic() || !s.error.empty()) continue;
    SCOPED_TRACE(s.path);
    EXPECT_LT(s.wav.Seconds(), MaxSeconds(s));
    EXPECT_NEAR(s.wav.Peak(), peak, peak * 0.01) << "peak-normalised like every other effect";
    EXPECT_FALSE(Clips(s.wav));
    // A jump at either end is a click every time the effect plays.
    EXPECT_LT(std::abs(s.wav.samples.front()), peak / 50);
    EXPECT_LT(std::abs(s.wav.samples.back()), peak / 50);
  }
}

TEST(SoundFiles, MusicSitsSixDecibelsUnderEffectsAndLoopsWithoutAClick) {
  const int effectPeak = EffectPeak();
  ASSERT_GT(effectPeak, 0);
  int tunes = 0;
  for (const ShippedSound& s : ShippedSounds()) {
    if (!s.IsMusic() || !s.error.empty()) continue;
    SCOPED_TRACE(s.path);
    ++tunes;
    const std::vector<int16_t>& w = s.wav.samples;
    EXPECT_NEAR(Decibels(double(s.wav.Peak()) / effectPeak), -6.0, 0.5);
    EXPECT_FALSE(Clips(s.wav));
    auto [low, high] = LoopRange(s.path);
    EXPECT_GE(s.wav.Seconds(), low);
    EXPECT_LE(s.wav.Seconds(), high);

    // Played on loop the last sample is followed by the first: that step must be no bigger than
    // the steps the music itself takes around it, or the seam clicks once per loop.
    const size_t n = w.size();
    const size_t window = std::min<size_t>(2048, n / 4);
    int largest = 0;
    for (size_t i = 0; i + 1 < window; ++i) {
      largest = std::max(largest, std::abs(w[i + 1] - w[i]));
      largest = std::max(largest, std::abs(w[n - 1 - i] - w[n - 2 - i]));
    }
    EXPECT_LE(std::abs(w.front() - w.back()), largest) << "seam step against the largest step nearby";
  }
  EXPECT_GT(tunes, 0);
}
