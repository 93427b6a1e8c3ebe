/*
 * Checks the audio layer on two levels. The fixture's tests run headless without a device: voices
 * advance with the harness's steps, and the list of played sounds tells which volume and source
 * each start had. The AudioDevice tests allow a device and choose the SDL driver through the
 * environment, which has to be set before the first sound opens it. They cover opening on demand,
 * waiting for a window's first present, and going on silently when there is no device.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include <SDL_mixer.h>
#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "sound_fixtures.h"

using namespace engine;
using sound_test::SoundFolder;

namespace {

// The order of the members matters: the sound folder is there before the harness starts and is
// removed only after the harness has gone.
class AudioChannels : public ::testing::Test {
 protected:
  SoundFolder sounds;
  Harness h;
  Audio& audio = Audio::Get();

  AudioSource* Channel(const std::string& name, const std::string& clip = "") {
    GameObject* g = GameObject::Create(name);
    auto* s = g->AddComponent<AudioSource>();
    if (!clip.empty()) s->SetClip(audio.LoadClip(clip));
    return s;
  }
};

}  // namespace

TEST_F(AudioChannels, ClipsLoadOnDemandAndAreCached) {
  auto coin = audio.LoadClip("Sounds/SFX/coin");
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->name(), "coin");
  EXPECT_EQ(coin->resourcePath(), "Sounds/SFX/coin");
  EXPECT_NEAR(coin->length(), 0.3f, 1e-3f);
  EXPECT_EQ(audio.LoadClip("Sounds/SFX/coin"), coin);
  EXPECT_EQ(audio.LoadClip("Sounds/SFX/none"), nullptr);
  // A path that climbs out of the sound folder gives no clip, just as a missing one does.
  EXPECT_EQ(audio.LoadClip("../outside"), nullptr);
  EXPECT_FALSE(audio.deviceOpen()) << "headless never opens a device";
  // Without a device there is nothing to decode for, so the clip has a length but no audio data.
  EXPECT_FALSE(coin->LoadAudioData());
}

TEST_F(AudioChannels, OggLengthComesFromItsHeaders) {
  // Two pages: the identification header (44100 Hz) and a last page whose granule is 88200 samples.
  std::vector<uint8_t> bytes;
  // Writes one Ogg page: the mark, version and flags, the granule as 8 bytes with the lowest
  // first, 12 zero bytes, then a segment count of 1 and that segment's size. One segment holds a
  // whole packet only up to 254 bytes, which is ample here.
  auto page = [&](uint64_t granule, const std::vector<uint8_t>& packet) {
    const uint8_t head[] = {'O', 'g', 'g', 'S', 0, 0};
    bytes.insert(bytes.end(), head, head + 6);
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(granule >> (8 * i)));
    bytes.insert(bytes.end(), 12, 0);  // serial, sequence, checksum
    bytes.push_back(1);
    bytes.push_back(static_cast<uint8_t>(packet.size()));
    bytes.insert(bytes.end(), packet.begin(), packet.end());
  };
  // The rate stands lowest byte first after the version and the channel count: 0x44, 0xAC is
  // 0xAC44, or 44100.
  page(0, {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 1, 0x44, 0xAC, 0, 0, 0, 0, 0, 0});
  page(88200, {0, 0, 0, 0});
  auto file = sounds.root() / "Sounds/BGM/Ogg.ogg";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  auto clip = audio.LoadClip("Sounds/BGM/Ogg");
  ASSERT_TRUE(clip);
  // 88200 samples at 44100 a second make 2 seconds.
  EXPECT_NEAR(clip->length(), 2.0f, 1e-4f);
}

TEST_F(AudioChannels, PlayRunsForTheClipLengthOnUnscaledTime) {
  AudioSource* s = Channel("sfx", "Sounds/SFX/coin");
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  Time::SetTimeScale(0);  // a paused game does not hold sounds
  h.StepSeconds(0.2f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.2f, 0.04f);
  // 0.4 s in all, past the clip's 0.3 s.
  h.StepSeconds(0.2f);
  EXPECT_FALSE(s->isPlaying());
  Time::SetTimeScale(1);

  s->SetLoop(true);
  s->Play();
  h.StepSeconds(1);
  EXPECT_TRUE(s->isPlaying()) << "a loop keeps going";
  // After a second the position has wrapped several times and stays within the clip's length.
  EXPECT_LT(s->time(), 0.3f);
}

TEST_F(AudioChannels, PauseHoldsTheClipAndResumeGoesOn) {
  AudioSource* s = Channel("music", "Sounds/BGM/Title");
  s->Play();
  h.StepSeconds(1);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  float at = s->time();
  h.StepSeconds(10);
  // Exactly equal, since a paused channel's position does not move at all.
  EXPECT_EQ(s->time(), at);
  s->Resume();
  EXPECT_TRUE(s->isPlaying());
  h.StepSeconds(1);
  EXPECT_NEAR(s->time(), at + 1, 0.05f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio.activeVoiceCount(), 0);
}

TEST_F(AudioChannels, OneShotsOverlapOnOneChannelAndFollowItsVolume) {
  AudioSource* s = Channel("EffectSoundWithoutPosition");
  auto coin = audio.LoadClip("Sounds/SFX/coin");
  s->PlayOneShot(coin);
  s->PlayOneShot(coin, 0.5f);
  EXPECT_EQ(audio.activeVoiceCount(), 2);
  EXPECT_FALSE(s->isPlaying()) << "one-shots are not the channel's own clip";
  ASSERT_EQ(audio.played().size(), 2u);
  EXPECT_EQ(audio.played()[1].volume, 0.5f);
  EXPECT_TRUE(audio.played()[1].oneShot);
  EXPECT_EQ(audio.played()[1].source, "EffectSoundWithoutPosition");

  s->SetVolume(0);
  s->PlayOneShot(coin);
  EXPECT_EQ(audio.played().back().volume, 0) << "still played, at volume 0";
  // Longer than the 0.3 s clip, so all three one-shots have run out.
  h.StepSeconds(0.5f);
  EXPECT_EQ(audio.activeVoiceCount(), 0);
}

TEST_F(AudioChannels, ChannelStateChangesStopWhatPlays) {
  struct Case {
    const char* what;
    void (*change)(AudioSource&);
    // A new clip ends only the channel's own clip and lets its one-shot ring out; the other three
    // changes end both.
    int oneShotsLeft;
  };
  const Case cases[] = {
      {"new clip", [](AudioSource& s) { s.SetClip(Audio::Get().LoadClip("Sounds/BGM/Castle")); }, 1},
      {"disabled", [](AudioSource& s) { s.SetEnabled(false); }, 0},
      {"object deactivated", [](AudioSource& s) { s.gameObject().SetActive(false); }, 0},
      {"stop", [](AudioSource& s) { s.Stop(); }, 0},
  };
  for (const Case& c : cases) {
    AudioSource* s = Channel(c.what, "Sounds/BGM/Title");
    s->Play();
    s->PlayOneShot(audio.LoadClip("Sounds/SFX/coin"));
    c.change(*s);
    EXPECT_FALSE(s->isPlaying()) << c.what;
    EXPECT_EQ(audio.activeVoiceCount(), c.oneShotsLeft) << c.what;
    // Ends the one-shot that the new clip left playing, or the next case would count it as its
    // own.
    s->Stop();
  }
  // An inactive channel does not start.
  AudioSource* off = Channel("off", "Sounds/BGM/Title");
  off->gameObject().SetActive(false);
  off->Play();
  EXPECT_FALSE(off->isPlaying());
}

TEST_F(AudioChannels, DestroyedChannelLeavesNoVoice) {
  AudioSource* s = Channel("doomed", "Sounds/BGM/Title");
  // A loop never ends by itself, so a voice count of 0 can only come from the channel's
  // destruction.
  s->SetLoop(true);
  s->Play();
  GameObject::Destroy(&s->gameObject());
  h.Step();
  EXPECT_EQ(audio.activeVoiceCount(), 0);
}

TEST_F(AudioChannels, SoundsAtAPointFallOffWithDistanceFromTheListener) {
  GameObject* camera = GameObject::Create("camera");
  // Level with the first sound but for 0.5 units, and 10 units away in depth. The sounds are 0.5,
  // 4 and 90 units off in height, which gives 1, 0.25 and exactly 0.
  camera->transform().SetPosition({0, 10, -10});
  camera->AddComponent<AudioListener>();
  auto coin = audio.LoadClip("Sounds/SFX/coin");
  AudioSource::PlayClipAtPoint(coin, {0, 10.5f, 0});
  AudioSource::PlayClipAtPoint(coin, {0, 14, 0});
  AudioSource::PlayClipAtPoint(coin, {0, 100, 0});
  ASSERT_EQ(audio.played().size(), 3u);
  EXPECT_EQ(audio.played()[0].volume, 1) << "depth does not count";
  EXPECT_NEAR(audio.played()[1].volume, 0.25f, 1e-4f);
  EXPECT_EQ(audio.played()[2].volume, 0);
  EXPECT_TRUE(audio.played()[0].positioned);
  EXPECT_EQ(audio.played()[0].source, "");
}

TEST_F(AudioChannels, ListenerVolumeScalesChannelsThatFollowIt) {
  AudioSource* music = Channel("music", "Sounds/BGM/Title");
  AudioSource* ui = Channel("ui", "Sounds/SFX/coin");
  ui->SetIgnoreListenerVolume(true);
  AudioListener::SetVolume(0.5f);
  music->SetVolume(0.8f);
  music->Play();
  ui->Play();
  // The channel's 0.8 times the listener's 0.5; the ui channel ignores the listener and stays at
  // 1.
  EXPECT_FLOAT_EQ(audio.played()[0].volume, 0.4f);
  EXPECT_FLOAT_EQ(audio.played()[1].volume, 1.f);
  music->SetMute(true);
  music->Play();
  EXPECT_EQ(audio.played().back().volume, 0);
}

TEST(AudioDevice, OpensLazilyAndPlaysThroughTheMixer) {
  SoundFolder sounds;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  Harness h;
  Audio& audio = Audio::Get();
  // The harness allows no device by default, and even when allowed it opens only with the first
  // sound.
  audio.SetDeviceAllowed(true);
  EXPECT_FALSE(audio.deviceOpen()) << "nothing opened before the first sound";
  GameObject* g = GameObject::Create("music");
  auto* s = g->AddComponent<AudioSource>();
  s->SetClip(audio.LoadClip("Sounds/SFX/coin"));
  s->Play();
  EXPECT_TRUE(audio.deviceOpen());
  EXPECT_TRUE(s->clip()->audioDataLoaded());
  EXPECT_TRUE(s->isPlaying());
  h.StepSeconds(0.5f);
  EXPECT_FALSE(s->isPlaying());
}

TEST(AudioDevice, AWindowOpensItAfterItsFirstPresentWithWhatWasMadeReadyAndStarted) {
  SoundFolder sounds;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  Harness h;
  // Makes the headless backend act as a window that has shown no frame yet, which holds the device
  // back.
  h.backend().SetUnpresented();
  Audio& audio = Audio::Get();
  audio.SetDeviceAllowed(true);
  auto coin = audio.LoadClip("Sounds/SFX/coin");
  // Returns false as nothing can be loaded yet, but the request is remembered: the data is there
  // once the device opens.
  EXPECT_FALSE(coin->LoadAudioData()) << "made ready before the first present";
  GameObject* g = GameObject::Create("music");
  auto* s = g->AddComponent<AudioSource>();
  s->SetClip(audio.LoadClip("Sounds/BGM/Title"));
  // Looping keeps the voice alive until the device opens, whatever the clip's length.
  s->SetLoop(true);
  s->Play();
  EXPECT_FALSE(audio.deviceOpen());
  EXPECT_TRUE(s->isPlaying()) << "the voice is kept while the device waits";
  h.Step(2);
  ASSERT_TRUE(audio.deviceOpen());
  EXPECT_TRUE(coin->audioDataLoaded());
  EXPECT_TRUE(s->clip()->audioDataLoaded());
  // Which of the two channels the tune gets is left open.
  EXPECT_TRUE(Mix_Playing(0) || Mix_Playing(1)) << "the tune reached a mixer channel";
  EXPECT_TRUE(s->isPlaying());
}

TEST(AudioDevice, MissingDeviceIsLoggedOnceAndPlayGoesOnSilently) {
  SoundFolder sounds;
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    // A scope of its own, so the harness is gone before the driver is set back to one that works.
    Harness h;
    Audio& audio = Audio::Get();
    audio.SetDeviceAllowed(true);
    GameObject* g = GameObject::Create("music");
    auto* s = g->AddComponent<AudioSource>();
    s->SetClip(audio.LoadClip("Sounds/BGM/Title"));
    s->Play();
    // Each further start meets the missing device again; it must still be listed as played but add
    // no second warning.
    s->Play();
    s->PlayOneShot(audio.LoadClip("Sounds/SFX/coin"));
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio.played().size(), 3u);
    int warnings = 0;
    for (auto& line : h.log().lines()) warnings += line.message.find("[Audio] no audio device") != std::string::npos;
    EXPECT_EQ(warnings, 1);
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}
