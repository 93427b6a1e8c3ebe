/*
 * Runs the sound manager on short WAV files in a temporary folder, stepping a headless harness so
 * that fades advance by frames and not by the wall clock. Music moves between two channels: a
 * fade-in loads the new tune on the reserved one, starts it once the current one has dropped below
 * half, and swaps the two roles at the end. The tests read the outcome from the channels' volumes
 * and clips, the play mode, and the audio layer's record of started sounds and count of active
 * voices. Fade speeds are volume per second, so 0.5 takes two seconds from full to silent.
 */
#include <gtest/gtest.h>

#include "services/sound/sound_manager.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "sound_fixtures.h"

using namespace engine;
using sound_test::SoundFolder;

namespace {

// The member order matters: the folder sets the resource root before the harness starts, and the
// manager and audio references are taken once the harness exists. Destruction runs the other way,
// so the files outlive the harness.
class SoundManagerTest : public ::testing::Test {
 protected:
  SoundFolder sounds;
  Harness h;
  SoundManager& sm = SoundManager::Instance();
  Audio& audio = Audio::Get();

  // Gives the clip's short name, such as "Title" for "Sounds/BGM/Title", or an empty string when
  // the channel holds no clip.
  std::string CurrentClip() const { return sm.currentBGM()->clip() ? sm.currentBGM()->clip()->name() : ""; }
  // Counts starts, by full resource path. A tune that is still playing after several requests must
  // count 1; a silent restart would make it 2.
  int PlaysOf(const std::string& path) const {
    int n = 0;
    for (auto& p : audio.played()) n += p.clip == path;
    return n;
  }
};

}  // namespace

TEST_F(SoundManagerTest, OneManagerWithItsThreeChannelsSurvivesSceneChanges) {
  SceneManager::Register("SoundTestA", [] {});
  // This scene builds a second manager while the first is alive, which is the duplicate the test
  // wants removed.
  SceneManager::Register("SoundTestB", [] { GameObject::Create("SoundManager")->AddComponent<SoundManager>(); });
  EXPECT_EQ(h.Find("SoundManager/CurrentBGM")->GetComponent<AudioSource>(), sm.currentBGM());
  EXPECT_NE(h.Find("SoundManager/ReservedBGM"), nullptr);
  EXPECT_NE(h.Find("SoundManager/EffectSoundWithoutPosition"), nullptr);
  EXPECT_EQ(&SoundManager::Instance(), &sm);

  sm.PlayBGM("Sounds/BGM/Title", true, 1);
  h.LoadScene("SoundTestA");
  h.Step(10);
  // A scene that brings its own manager: the newcomer removes itself.
  h.LoadScene("SoundTestB");
  h.Step(2);
  EXPECT_EQ(&SoundManager::Instance(), &sm);
  EXPECT_TRUE(sm.currentBGM()->isPlaying());
  EXPECT_EQ(PlaysOf("Sounds/BGM/Title"), 1) << "music carries on across scenes";
  // Both scenes are searched, since the survivor and a newcomer need not be roots of the same one.
  int managers = 0;
  for (auto& root : h.engine().persistentScene().roots()) managers += root->GetComponent<SoundManager>() != nullptr;
  for (auto& root : h.engine().activeScene().roots()) managers += root->GetComponent<SoundManager>() != nullptr;
  EXPECT_EQ(managers, 1);
}

TEST_F(SoundManagerTest, SameMusicIsNeverRestarted) {
  sm.PlayBGM("Sounds/BGM/Title", true, 1);
  h.StepSeconds(1);
  // No frame is stepped between this reading and the comparison, so the position must match
  // exactly; a restart would put it back to the beginning.
  float at = sm.currentBGM()->time();
  sm.PlayBGM("Sounds/BGM/Title", true, 0.3f);
  sm.PlayBGMWithFadeIn("Sounds/BGM/Title", true, 1, 0.5f);  // nothing waits; the check lives in PlayBGM
  EXPECT_EQ(PlaysOf("Sounds/BGM/Title"), 1);
  EXPECT_EQ(sm.currentBGM()->time(), at);
  EXPECT_EQ(sm.currentBGM()->volume(), 1) << "not even the volume changes";

  sm.PlayBGM("Sounds/BGM/GameOver", true, 1);
  EXPECT_EQ(CurrentClip(), "GameOver");
  EXPECT_EQ(audio.activeVoiceCount(), 1) << "the old music stopped";
}

TEST_F(SoundManagerTest, MissingMusicIsLoggedAndEndsTheFade) {
  sm.PlayBGM("Sounds/BGM/Title", true, 1);
  // The fade is asked for while Title plays. The failed load must put the mode back to Normal and
  // leave Title on its channel.
  sm.PlayBGMWithFadeIn("Sounds/BGM/Nowhere", true, 1, 0.5f);
  EXPECT_TRUE(h.log().Contains(LogLevel::Info, "[SoundManager] Sound not found : Sounds/BGM/Nowhere"));
  EXPECT_EQ(sm.playMode(), SoundManager::EPlayMode::Normal);
  EXPECT_EQ(CurrentClip(), "Title");
  EXPECT_EQ(sm.PlayEffectSound("Sounds/SFX/nothing"), nullptr);
  sm.LoadEffectSound("Sounds/SFX/nothing");
  EXPECT_TRUE(h.log().Contains(LogLevel::Info, "[SoundManager]Not found audio clip - Sounds/SFX/nothing"));
}

// With no music to fade from, the new tune goes straight to its target of 0.8 on the current
// channel. The mode still reads StartWithFadeIn until the next frame settles it.
TEST_F(SoundManagerTest, FadeInWithoutMusicStartsAtOnceAndEndsNextFrame) {
  sm.PlayBGMWithFadeIn("Sounds/BGM/Castle", true, 0.8f, 0.5f);
  EXPECT_TRUE(sm.currentBGM()->isPlaying());
  EXPECT_FLOAT_EQ(sm.currentBGM()->volume(), 0.8f);
  EXPECT_EQ(sm.playMode(), SoundManager::EPlayMode::StartWithFadeIn);
  h.Step();
  EXPECT_EQ(sm.playMode(), SoundManager::EPlayMode::Normal);
}

TEST_F(SoundManagerTest, CrossFadeStartsTheNewMusicAtHalfAndSwapsAfterAboutThreeSeconds) {
  sm.PlayBGM("Sounds/BGM/Title", true, 1);
  AudioSource* oldChannel = sm.currentBGM();
  sm.PlayBGMWithFadeIn("Sounds/BGM/Castle", true, 1, 0.5f);
  // The pointer is kept because the channels change roles later: this same source must end up as
  // the current one.
  AudioSource* waiting = sm.reservedBGM();
  EXPECT_EQ(waiting->clip()->name(), "Castle");
  EXPECT_FALSE(waiting->isPlaying());

  // -1 means not seen yet. If the swap never comes, the loop ends after 150 frames and the value
  // fails the checks below instead of hanging the test.
  float startedAt = -1, swappedAt = -1, oldVolumeAtStart = -1;
  for (int frame = 1; frame <= 150 && swappedAt < 0; ++frame) {
    h.Step();
    float t = static_cast<float>(frame) * h.frameSeconds();
    if (startedAt < 0 && waiting->isPlaying()) {
      startedAt = t;
      oldVolumeAtStart = oldChannel->volume();
    }
    if (sm.playMode() == SoundManager::EPlayMode::Normal) swappedAt = t;
  }
  // At 0.5 a second the old tune falls from 1 to half in about 1 s, when the new one starts. The
  // swap follows some 2 s later, as long as a full rise from 0 to 1 takes at that speed.
  EXPECT_NEAR(startedAt, 1.0f, 0.07f);
  // Read on the first frame the new tune is heard, so the old volume is only just under half: the
  // start waits for it to go below 0.5.
  EXPECT_LT(oldVolumeAtStart, 0.5f);
  EXPECT_GT(oldVolumeAtStart, 0.45f);
  EXPECT_NEAR(swappedAt, 3.0f, 0.15f);

  EXPECT_EQ(sm.currentBGM(), waiting);
  EXPECT_EQ(CurrentClip(), "Castle");
  EXPECT_EQ(sm.currentBGM()->volume(), 1);
  // The object names follow the roles, so a lookup by name finds the right channel after a swap.
  EXPECT_EQ(sm.currentBGM()->gameObject().name(), "CurrentBGM");
  EXPECT_EQ(sm.reservedBGM(), oldChannel) << "the faded channel waits, emptied, for the next music";
  EXPECT_EQ(sm.reservedBGM()->clip(), nullptr);
  EXPECT_FALSE(sm.reservedBGM()->isPlaying());
  h.Step();
  EXPECT_EQ(h.Find("SoundManager/CurrentBGM")->GetComponent<AudioSource>(), waiting);
  EXPECT_EQ(h.Find("SoundManager/ReservedBGM")->GetComponent<AudioSource>(), oldChannel);
  EXPECT_EQ(sm.transform().childCount(), 3) << "the channels trade places; none is made or freed";
  EXPECT_EQ(PlaysOf("Sounds/BGM/Castle"), 1);
  EXPECT_EQ(audio.activeVoiceCount(), 1);
}

TEST_F(SoundManagerTest, SecondCrossFadeReplacesTheWaitingMusic) {
  sm.PlayBGM("Sounds/BGM/Title", true, 1);
  sm.PlayBGMWithFadeIn("Sounds/BGM/Castle", true, 1, 0.5f);
  h.StepSeconds(1.5f);  // Castle has started
  // After 1.5 s at 0.5 a second the old tune is near 0.25, already below the half that lets a
  // waiting tune start.
  float oldVolume = sm.currentBgmVolume();
  sm.PlayBGMWithFadeIn("Sounds/BGM/GameOver", true, 1, 0.5f);
  EXPECT_EQ(sm.reservedBGM()->clip()->name(), "GameOver");
  EXPECT_FALSE(sm.reservedBGM()->isPlaying()) << "a new clip stops the waiting channel";
  h.Step();
  EXPECT_LT(sm.currentBgmVolume(), oldVolume) << "the running fade carries on";
  EXPECT_TRUE(sm.reservedBGM()->isPlaying()) << "the new waiting music starts at once, the old one being below half";
  // Enough for the replacement to finish: a full rise takes 2 s, and the old tune has only about a
  // quarter left to lose.
  h.StepSeconds(3);
  EXPECT_EQ(CurrentClip(), "GameOver");
  EXPECT_TRUE(sm.currentBGM()->isPlaying());
}

TEST_F(SoundManagerTest, FadeOutFromFullStopsJustAfterTwoSeconds) {
  sm.PlayBGM("Sounds/BGM/Title", true, 1);
  sm.StopBGMWithFadeOut(0.5f);
  // From 1 at 0.5 a second the volume is close to zero after exactly 2 s, but the channel is not
  // stopped yet. The next 0.1 s covers the frame that ends the fade.
  h.StepSeconds(2.0f);
  EXPECT_TRUE(sm.currentBGM()->isPlaying());
  EXPECT_LT(sm.currentBGM()->volume(), 0.02f);
  h.StepSeconds(0.1f);
  EXPECT_FALSE(sm.currentBGM()->isPlaying());
  EXPECT_EQ(sm.playMode(), SoundManager::EPlayMode::Normal);
  EXPECT_EQ(sm.currentBgmVolume(), 0);
}

TEST_F(SoundManagerTest, FadeOutAfterACrossFadeStillFades) {
  sm.PlayBGM("Sounds/BGM/Title", true, 1);
  sm.PlayBGMWithFadeIn("Sounds/BGM/Castle", true, 1, 0.5f);
  // The cross fade needs about 3 s, so by now the channels have swapped. The fade-out must act on
  // the new current source and start from its full volume: one second later it is near 0.5.
  h.StepSeconds(3.5f);
  ASSERT_EQ(CurrentClip(), "Castle");
  sm.StopBGMWithFadeOut(0.5f);
  h.StepSeconds(1);
  EXPECT_TRUE(sm.currentBGM()->isPlaying());
  EXPECT_NEAR(sm.currentBGM()->volume(), 0.5f, 0.03f);
}

TEST_F(SoundManagerTest, FadesHoldWhileTheGameIsPaused) {
  sm.PlayBGM("Sounds/BGM/Title", true, 1);
  sm.StopBGMWithFadeOut(0.5f);
  h.StepSeconds(1);
  float v = sm.currentBGM()->volume();
  // Fades run on scaled time. At scale 0 the frames still step, yet the volume must stay exactly
  // the same through 5 s, longer than the whole fade would take.
  Time::SetTimeScale(0);
  sm.PauseBGM();
  h.StepSeconds(5);
  EXPECT_EQ(sm.currentBGM()->volume(), v);
  EXPECT_TRUE(sm.currentBGM()->isPaused());
  sm.ResumeBGM();
  // The time scale is global state, so it goes back to 1 before the test ends.
  Time::SetTimeScale(1);
  EXPECT_TRUE(sm.currentBGM()->isPlaying());
}

TEST_F(SoundManagerTest, StopBGMStopsBothChannelsFromAnyMode) {
  sm.PlayBGM("Sounds/BGM/Title", true, 1);
  sm.PlayBGMWithFadeIn("Sounds/BGM/Castle", true, 1, 0.5f);
  // At 1.5 s both channels sound: the new tune started at about 1 s and the old one would last
  // until about 2 s. StopBGM has to silence the two and clear both volumes.
  h.StepSeconds(1.5f);
  sm.StopBGM();
  EXPECT_EQ(sm.playMode(), SoundManager::EPlayMode::Normal);
  EXPECT_FALSE(sm.currentBGM()->isPlaying());
  EXPECT_FALSE(sm.reservedBGM()->isPlaying());
  EXPECT_EQ(sm.currentBgmVolume(), 0);
  EXPECT_EQ(sm.reserveBgmVolume(), 0);
}

TEST_F(SoundManagerTest, MutedEffectsPlayAtVolumeZeroAndPositionedOnesAreSkipped) {
  sm.MuteEffectSound(true);
  auto clip = sm.PlayEffectSound("Sounds/SFX/coin");
  ASSERT_TRUE(clip);
  // The muted effect is still started and recorded, only at volume 0. The positioned one below
  // adds no entry, so the count stays at 1.
  ASSERT_EQ(audio.played().size(), 1u);
  EXPECT_EQ(audio.played()[0].source, "EffectSoundWithoutPosition");
  EXPECT_EQ(audio.played()[0].volume, 0);
  EXPECT_EQ(sm.PlayEffectSound("Sounds/SFX/coin", {1, 2, 0}), clip) << "the clip comes back even when skipped";
  EXPECT_EQ(audio.played().size(), 1u);

  sm.MuteEffectSound(false);
  sm.PlayEffectSound("Sounds/SFX/coin");
  sm.PlayEffectSound("Sounds/SFX/coin", {0, 0, 0});
  ASSERT_EQ(audio.played().size(), 3u);
  EXPECT_EQ(audio.played()[1].volume, 1);
  EXPECT_TRUE(audio.played()[2].positioned);
  // No frame is stepped in this test, so none of the 0.3 s sounds has had time to end.
  EXPECT_EQ(audio.activeVoiceCount(), 3) << "effects overlap, the silent one too";
}

TEST_F(SoundManagerTest, MuteBGMMutesBothMusicChannelsAndTheNextWaitingOne) {
  sm.PlayBGM("Sounds/BGM/Title", true, 1);
  sm.MuteBGM(true);
  EXPECT_TRUE(sm.currentBGM()->mute());
  EXPECT_TRUE(sm.reservedBGM()->mute());
  EXPECT_TRUE(sm.muteEffect()) << "the one flag both mutes share";
  sm.PlayBGMWithFadeIn("Sounds/BGM/Castle", true, 1, 0.5f);
  // Long enough to pass the swap, so the mute is checked with the channels in each other's roles.
  h.StepSeconds(3.5f);
  EXPECT_TRUE(sm.currentBGM()->mute());
  EXPECT_TRUE(sm.reservedBGM()->mute());
  sm.MuteBGM(false);
  EXPECT_FALSE(sm.currentBGM()->mute());
}

// The name builds both the resource path, Sound/Effect/wind, and the object's name,
// LoopSound_wind. It is also what identifies a running loop, so a second request for it starts
// nothing.
TEST_F(SoundManagerTest, LoopedEffectsRunOncePerNameUntilSwitchedOff) {
  sm.PlayLoopEffectSound("wind", {1, 2, 0});
  sm.PlayLoopEffectSound("wind", {1, 2, 0});
  GameObject* loop = h.Find("LoopSound_wind");
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->transform().position(), Vec3(1, 2, 0));
  EXPECT_EQ(PlaysOf("Sound/Effect/wind"), 1);
  EXPECT_TRUE(sm.IsLoopEffectRunning("wind"));
  // The file lasts 1 s, so a sound still playing after 3 s must have looped.
  h.StepSeconds(3);
  EXPECT_TRUE(loop->GetComponent<AudioSource>()->isPlaying());

  sm.OffLoopEffectSound("rain");  // not running: nothing
  sm.OffLoopEffectSound("wind");
  // One frame passes before the object is looked up again, and its voice must be gone with it.
  h.Step();
  EXPECT_EQ(h.Find("LoopSound_wind"), nullptr);
  EXPECT_FALSE(sm.IsLoopEffectRunning("wind"));
  EXPECT_EQ(audio.activeVoiceCount(), 0);

  sm.PlayLoopEffectSound("rain", {});
  EXPECT_TRUE(h.log().Contains("[SoundManager] Sound not found : Sound/Effect/rain"));
}

TEST_F(SoundManagerTest, EffectChannelMovesToTheListener) {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->transform().SetPosition({0, 12, -10});
  auto* listener = camera->AddComponent<AudioListener>();
  // The channel takes the listener's position during the call itself, without a frame being
  // stepped.
  sm.SetAudioListener(*listener);
  EXPECT_EQ(sm.effectSoundWithoutPosition()->transform().position(), Vec3(0, 12, -10));
}

TEST_F(SoundManagerTest, PreloadedEffectIsCachedForLaterPlay) {
  sm.LoadEffectSound("Sounds/SFX/Character/Pig_Dead");
  auto clip = audio.LoadClip("Sounds/SFX/Character/Pig_Dead");
  // Compares clip pointers: the preload, the direct load and the later play must all share one
  // clip object.
  EXPECT_EQ(sm.PlayEffectSound("Sounds/SFX/Character/Pig_Dead"), clip);
}
