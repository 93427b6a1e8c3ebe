// The long tunes stream from their encoded bytes: what the device hears must be the whole file's samples,
// seamlessly looped, at the voice's gain, however the device slices its buffers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/music_streams.h"
#include "engine/audio/vorbis_stream.h"
#include "engine/backend/headless/harness.h"
#include "engine/io/paths.h"
#include "engine/scene/game_object.h"

using namespace engine;

namespace {

constexpr int kRate = 22050;
// 10.67 s of mono Vorbis at the game's rate.
constexpr int kGameOverFrames = 235200;

// Reads the encoded file as it is on disk. A file that cannot be opened gives an empty vector, not
// an error, so the first test asserts that it is not empty.
std::vector<uint8_t> GameOverTune() {
  std::ifstream in(Paths::ResourceRoot() / "Sounds/BGM/GameOver.ogg", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The reference the mixes are compared with, decoded by one Read. The buffer has 4096 samples to
// spare, so a stream that gave more than kGameOverFrames would show in the size instead of being
// cut to fit; the resize then trims it to the count Read returned.
std::vector<float> DecodedWhole(const std::vector<uint8_t>& encoded) {
  VorbisStream whole;
  EXPECT_TRUE(whole.Open(encoded));
  std::vector<float> samples(kGameOverFrames + 4096);
  samples.resize(static_cast<size_t>(whole.Read(samples.data(), static_cast<int>(samples.size()))));
  return samples;
}

}  // namespace

TEST(VorbisStream, ReadsAGameTuneToItsLastSample) {
  const std::vector<uint8_t> tune = GameOverTune();
  ASSERT_FALSE(tune.empty());
  VorbisStream s;
  ASSERT_TRUE(s.Open(tune));
  EXPECT_EQ(s.rate(), kRate);
  EXPECT_EQ(s.channels(), 1);
  EXPECT_EQ(DecodedWhole(tune).size(), static_cast<size_t>(kGameOverFrames));

  // The first 200 bytes are the start of a real Ogg file that breaks off, while the other is long
  // enough but holds no Ogg data. The stream is still open on the good tune when they are tried,
  // so the check on open() also shows that a failed Open leaves it closed, without the earlier
  // tune.
  const std::vector<uint8_t> damaged(tune.begin(), tune.begin() + 200);
  const std::vector<uint8_t> notVorbis(4096, 'x');
  EXPECT_FALSE(s.Open(damaged));
  EXPECT_FALSE(s.Open(notVorbis));
  EXPECT_FALSE(s.open());
  EXPECT_EQ(s.Read(nullptr, 10), 0) << "a closed stream gives nothing";
}

TEST(MusicStreams, TheDeviceHearsTheWholeTuneLoopedAtItsGainInAnySlices) {
  const std::vector<uint8_t> tune = GameOverTune();
  const std::vector<float> whole = DecodedWhole(tune);
  ASSERT_EQ(whole.size(), static_cast<size_t>(kGameOverFrames));
  struct Case {
    int channels;
    int slice;
  };
  // The seam at frame 235200 falls inside a slice for the larger sizes: with 333 it comes 102
  // frames into the slice that starts at 235098. Slices of 1 put it exactly on a boundary. The
  // stereo cases also check that the mono tune reaches both channels.
  for (const Case c : {Case{1, 1024}, Case{1, 333}, Case{2, 4096}, Case{2, 1}}) {
    MusicStreams streams;
    streams.Configure(kRate, c.channels);
    const int slot = streams.Start(tune, true, 0.5f);
    ASSERT_GE(slot, 0);
    // Past the loop's seam, into the second time round.
    const size_t frames = kGameOverFrames + 30000;
    // Filled with 0.25 and not zero, so a Mix that overwrote the buffer instead of adding to it
    // would fail every comparison.
    std::vector<float> heard(frames * static_cast<size_t>(c.channels), 0.25f);
    for (size_t at = 0; at < frames; at += static_cast<size_t>(c.slice)) {
      // The last slice is what remains: with 1024, 258 full slices leave 1008 of the 265200
      // frames.
      const size_t n = std::min(frames - at, static_cast<size_t>(c.slice));
      // Mix counts samples, not frames, so 4096 stereo frames are passed as 8192.
      streams.Mix(heard.data() + at * static_cast<size_t>(c.channels), static_cast<int>(n) * c.channels);
    }
    // Mismatches are counted and reported once per case, not for each sample. The comparison is
    // exact, and the modulo carries it over the seam: frame 235200 must equal sample 0 again.
    int wrong = 0;
    for (size_t f = 0; f < frames; ++f)
      for (int ch = 0; ch < c.channels; ++ch)
        wrong += heard[f * static_cast<size_t>(c.channels) + static_cast<size_t>(ch)] != 0.25f + 0.5f * whole[f % whole.size()];
    EXPECT_EQ(wrong, 0) << c.channels << " channels in slices of " << c.slice;
    EXPECT_TRUE(streams.Playing(slot));
  }
}

TEST(MusicStreams, PauseHoldsTheTuneAndAnEndedOneFreesNothingUntilStopped) {
  const std::vector<uint8_t> tune = GameOverTune();
  const std::vector<float> whole = DecodedWhole(tune);
  MusicStreams streams;
  streams.Configure(kRate, 1);
  const int slot = streams.Start(tune, false, 1);
  std::vector<float> out(1000, 0);
  streams.Mix(out.data(), 1000);
  // 1000 frames have been heard, so the tune is held with sample 1000 next. The buffer is cleared
  // because Mix adds to what is there.
  streams.SetPaused(slot, true);
  std::fill(out.begin(), out.end(), 0.f);
  streams.Mix(out.data(), 1000);
  EXPECT_EQ(std::count(out.begin(), out.end(), 0.f), 1000) << "paused, it adds nothing";
  EXPECT_TRUE(streams.Playing(slot)) << "a paused tune still sounds";
  streams.SetPaused(slot, false);
  streams.Mix(out.data(), 1000);
  EXPECT_EQ(out[0], whole[1000]) << "it goes on where it was held";

  // 2000 frames are already gone, so a buffer as long as the tune takes its last 233200 samples
  // and then 2000 of silence. The tune's final sample lands at index 233199.
  std::vector<float> rest(kGameOverFrames, 0);
  streams.Mix(rest.data(), kGameOverFrames);
  EXPECT_FALSE(streams.Playing(slot)) << "played to its end without looping";
  // 2000 frames were heard before; what follows the tune's last one is silence.
  EXPECT_EQ(std::count(rest.end() - 2000, rest.end(), 0.f), 2000) << "silence after the end";
  EXPECT_EQ(rest[kGameOverFrames - 2000 - 1], whole.back());
  streams.Stop(slot);
  EXPECT_TRUE(streams.anyFree());
}

TEST(MusicStreams, SlotsRunOutAndUnfitFilesAreRefused) {
  const std::vector<uint8_t> tune = GameOverTune();
  MusicStreams streams;
  streams.Configure(kRate, 2);
  EXPECT_TRUE(streams.Fits(kRate, 1)) << "mono spreads over both channels";
  EXPECT_TRUE(streams.Fits(kRate, 2));
  EXPECT_FALSE(streams.Fits(44100, 1)) << "another rate is converted as a chunk instead";
  EXPECT_FALSE(streams.Fits(kRate, 6));
  const std::vector<uint8_t> garbage(4096, 'x');
  EXPECT_EQ(streams.Start(garbage, true, 1), -1);
  EXPECT_TRUE(streams.anyFree()) << "a file that fails takes no slot";
  // Slots are handed out from 0 upwards, and starting the same tune again takes another slot.
  for (int i = 0; i < MusicStreams::kSlots; ++i) EXPECT_EQ(streams.Start(tune, true, 1), i);
  EXPECT_FALSE(streams.anyFree());
  EXPECT_EQ(streams.Start(tune, true, 1), -1);
  // With every slot taken, 2 is the only one that can come back.
  streams.Stop(2);
  EXPECT_EQ(streams.Start(tune, true, 1), 2) << "a stopped slot is taken again";
}

TEST(AudioDevice, LongTunesStreamAndEffectsStayChunks) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // An empty root is also what SoundFolder puts back, so this test does not read from a temporary
  // folder.
  Paths::SetResourceRoot({});
  Harness h;
  Audio& audio = Audio::Get();
  audio.SetDeviceAllowed(true);
  GameObject* g = GameObject::Create("music");
  auto* music = g->AddComponent<AudioSource>();
  music->SetClip(audio.LoadClip("Sounds/BGM/Title"));
  music->SetLoop(true);
  music->Play();
  ASSERT_TRUE(audio.deviceOpen());
  EXPECT_TRUE(music->clip()->streamed());
  EXPECT_EQ(music->clip()->chunk(), nullptr) << "no decoded copy of a tune";
  EXPECT_FALSE(audio.streams().Playing(1));
  // The first stream takes slot 0, which the checks below rely on.
  EXPECT_TRUE(audio.streams().Playing(0));

  auto coin = audio.LoadClip("Sounds/SFX/coin_pocketed");
  ASSERT_TRUE(coin && coin->LoadAudioData());
  EXPECT_FALSE(coin->streamed());
  EXPECT_NE(coin->chunk(), nullptr);

  music->Pause();
  // A few frames pass so that the regular update has a chance to drop a voice that is not
  // advancing; the paused one must keep its slot.
  h.Step(3);
  EXPECT_TRUE(music->isPaused());
  EXPECT_TRUE(audio.streams().Playing(0)) << "held, not stopped";
  // Resumed first, so Stop meets a running voice; the slot is free at once, with no frame stepped.
  music->Resume();
  music->Stop();
  EXPECT_FALSE(audio.streams().Playing(0));
  EXPECT_TRUE(audio.streams().anyFree());
}
