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

// The mix's levels, in dBFS: loudness (RMS of the loudest 50 ms of an effect, of the whole loop of a tune)
// and the cap on the peak. Interface clicks sit under the effects, the music 6 dB under them.
struct Level {
  double loudness, peakCap;
};
constexpr Level kEffect{-16, -7}, kInterface{-20, -11}, kMusic{-22, -7};

const Level& LevelOf(const ShippedSound& s) {
  if (s.IsMusic()) return kMusic;
  return s.path.rfind("Sounds/UI/", 0) == 0 ? kInterface : kEffect;
}

double Dbfs(double amplitude) { return Decibels(amplitude / 32767.0); }

double Loudness(const ShippedSound& s) {
  const std::vector<int16_t>& w = s.wav.samples;
  const size_t window = s.IsMusic() ? w.size() : std::min<size_t>(w.size(), 22050 / 20);
  double power = 0, loudest = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    power += double(w[i]) * w[i];
    if (i >= window) power -= double(w[i - window]) * w[i - window];
    if (i + 1 >= window) loudest = std::max(loudest, power);
  }
  return Dbfs(std::sqrt(loudest / double(window)));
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

TEST(SoundFiles, EachKindIsAsLoudAsTheOthersOfItsKindWithHeadroomAboveIt) {
  int counted = 0;
  for (const ShippedSound& s : ShippedSounds()) {
    if (!s.error.empty()) continue;
    SCOPED_TRACE(s.path);
    ++counted;
    const Level& level = LevelOf(s);
    const double peak = Dbfs(s.wav.Peak());
    // Vorbis moves a tune's samples a little off what the generator wrote.
    const double slack = s.IsMusic() ? 0.5 : 0.1;
    EXPECT_LE(peak, level.peakCap + slack) << "headroom for the sounds it plays over";
    // A sharp sound reaches its peak cap before its loudness: it stays at the cap.
    if (peak < level.peakCap - slack) EXPECT_NEAR(Loudness(s), level.loudness, slack);
    else EXPECT_LE(Loudness(s), level.loudness + slack);
  }
  EXPECT_GT(counted, 0) << "no sounds under " << SoundsFolder();
  EXPECT_NEAR(kEffect.loudness - kMusic.loudness, 6.0, 0.01) << "music about 6 dB under the effects";
}

TEST(SoundFiles, EffectsAreShortAndStartAndEndInSilence) {
  for (const ShippedSound& s : ShippedSounds()) {
    if (s.IsMusic() || !s.error.empty()) continue;
    SCOPED_TRACE(s.path);
    const int peak = s.wav.Peak();
    EXPECT_LT(s.wav.Seconds(), MaxSeconds(s));
    // A jump at either end is a click every time the effect plays.
    EXPECT_LT(std::abs(s.wav.samples.front()), peak / 50);
    EXPECT_LT(std::abs(s.wav.samples.back()), peak / 50);
  }
}

TEST(SoundFiles, MusicLoopsWithoutAClick) {
  int tunes = 0;
  for (const ShippedSound& s : ShippedSounds()) {
    if (!s.IsMusic() || !s.error.empty()) continue;
    SCOPED_TRACE(s.path);
    ++tunes;
    const std::vector<int16_t>& w = s.wav.samples;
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
