// The busiest moment of a climb, heard through a real mixer: SDL's disk driver writes what the device
// would play to a file, and not one sample of it may reach full scale. The game is stepped on its fixed
// frame and waits for the mixer to have mixed each frame's worth of sound, so the sounds the frames start
// overlap in the capture as they do in play.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "services/bus/notifications.h"
#include "services/sound/sound_manager.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/ui_testing.h"
#include "world/items/item.h"
#include "world/player/player.h"
#include "play/directors/scene_director.h"
#include "support/play_scene_fixture.h"
#include "support_engine/shell.h"

namespace {

constexpr int kRate = 22050;  // the game's mix format: float, mono

// Sets an environment variable for the fixture's life and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class BusiestMix : public PlaySceneFixture {
 protected:
  testsupport::TempFolder folder{"skyrung-mix"};
  std::string capture = (folder.path() / "mix.f32").string();
  ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv file{"SDL_DISKAUDIOFILE", capture};
  uint64_t pacedFrom_ = 0, framesStepped_ = 0;
  bool paced_ = false;

  void SetUp() override {
    std::filesystem::create_directories(folder.path());
    SaveReturningPlayer();
    engine::Audio::Get().SetDeviceAllowed(true);
    Load();
    ASSERT_TRUE(engine::Audio::Get().deviceOpen()) << "the disk driver did not open";
    pacedFrom_ = engine::Audio::Get().mixStats().frames;
    paced_ = true;
  }

  // One frame, then until the mixer has caught up with it. The disk driver writes at the pace a device
  // would play, so this waits about a frame's time; a mixer that stops is told apart after ten seconds.
  void Frame() {
    game->Step();
    ++framesStepped_;
    const uint64_t due = pacedFrom_ + framesStepped_ * static_cast<uint64_t>(kRate) / 30;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (engine::Audio::Get().mixStats().frames < due) {
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "waiting for the mixer to mix frame " << framesStepped_;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Seconds(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 30)); ++i) {
      Frame();
      if (HasFatalFailure()) return;
    }
  }
  bool Click(const std::string& path) { return engine::ClickButton(game.harness(), "InGameUI_CANVAS/" + path); }

  std::vector<float> Captured() const {
    std::ifstream in(capture, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
  }
  // Sounds started from `fromFrame` on whose path starts with `prefix`.
  static int Played(const std::string& prefix, int fromFrame) {
    int n = 0;
    for (const auto& p : engine::Audio::Get().played()) n += p.clip.rfind(prefix, 0) == 0 && p.frame >= fromFrame;
    return n;
  }
};

}  // namespace

TEST_F(BusiestMix, CoinsMissilesClicksAndMusicTogetherNeverClip) {
  // The run starts with its click and the character's tune fades in over the title's.
  const int start = engine::Time::frameCount();
  game->Tap(kCentre);
  Seconds(3.5f);
  ASSERT_EQ(GameSceneDirector::GameState(), State::PlayingGame);
  SoundManager& sound = SoundManager::Instance();
  ASSERT_TRUE(sound.currentBGM()->isPlaying());
  ASSERT_EQ(sound.currentBgmVolume(), 1.f) << "the tune at its full volume";

  // Two coin pockets caught as two missile signs flash beside the character, a jump, and the pause
  // button pressed while it all rings; then resumed, its countdown over the coins still arriving.
  const int from = engine::Time::frameCount();
  const engine::Vec3 here = player()->transform().position();
  SceneDirector::Notification().Send(Notifications::ItemLooted, {eItemType::CoinPocket, 5});
  SceneDirector::Notification().Send(Notifications::SideAttackerShooted, {here + engine::Vec3{0, 1, 0}});
  Frame();
  SceneDirector::Notification().Send(Notifications::ItemLooted, {eItemType::CoinPocket, 5});
  SceneDirector::Notification().Send(Notifications::SideAttackerShooted, {here + engine::Vec3{0, 2, 0}});
  game->Tap(kCentre);
  Seconds(0.3f);
  ASSERT_TRUE(Click("HUD/Root/PauseButton"));
  Seconds(0.4f);
  ASSERT_TRUE(Click("HUD/Root/ResumeButton"));
  Seconds(4.f);
  ASSERT_FALSE(HasFatalFailure());

  // The moment was as busy as it says.
  EXPECT_GE(Played("Sounds/SFX/coin_pocketed", from), 10);
  EXPECT_EQ(Played("Sounds/SFX/LevelObjects/MissileBeep", from), 2);
  EXPECT_EQ(Played("Sounds/UI/", start), 1) << "the pause button's click";
  EXPECT_GE(Played("Sounds/SFX/countdown_beep", from), 3);

  const engine::MixLimiter::Stats mix = engine::Audio::Get().mixStats();
  const std::vector<float> samples = Captured();
  ASSERT_GE(samples.size(), mix.frames * 9 / 10) << "the capture holds what was mixed";
  int clipped = 0;
  float loudest = 0;
  double power = 0;
  for (float x : samples) {
    clipped += std::fabs(x) >= 1.f;
    loudest = std::max(loudest, std::fabs(x));
    power += double(x) * x;
  }
  const double rms = std::sqrt(power / double(samples.size()));
  EXPECT_EQ(clipped, 0) << "samples at full scale in " << capture;
  EXPECT_LE(loudest, engine::MixLimiter::kCeiling);
  // Sound, not silence: about the music's own level over the whole capture, and peaks well above it.
  EXPECT_GT(20 * std::log10(rms), -30.0);
  EXPECT_GT(loudest, 0.3f);
  std::printf("capture: %zu samples, peak %.3f (%.1f dBFS), RMS %.1f dBFS; into the limiter %.3f, %llu of %llu frames turned down, deepest gain %.3f\n",
              samples.size(), loudest, 20 * std::log10(loudest), 20 * std::log10(rms), mix.peakIn,
              static_cast<unsigned long long>(mix.limitedFrames), static_cast<unsigned long long>(mix.frames), mix.minGain);
}
