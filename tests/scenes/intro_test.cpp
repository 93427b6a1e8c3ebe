// The first scene of the app: the studio's logo, its sound half a second in unless effect sounds are
// muted, the play scene after two and a half seconds, and the back key that quits.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "play/scenes/game/game_scene.h"
#include "play/scenes/intro/intro_scene.h"
#include "scenes_fixture.h"

namespace {

class IntroTest : public ScenesTest {
 protected:
  static int LogoSoundsPlayed() {
    int n = 0;
    for (const auto& p : engine::Audio::Get().played()) n += p.clip.find("Sounds/SFX/Quillon") == 0;
    return n;
  }
};

TEST_F(IntroTest, TheLogoSoundFollowsTheMuteSwitchAndThePlaySceneComesEitherWay) {
  for (bool muted : {false, true}) {
    SCOPED_TRACE(muted ? "muted" : "sounding");
    if (UserData::MutedSfxSound() != muted) UserData::ToggleSfxSound();
    engine::Audio::Get().ClearPlayed();
    Open(kIntroSceneName);
    ASSERT_NE(dynamic_cast<IntroSceneDirector*>(SceneDirector::Instance()), nullptr);
    EXPECT_TRUE(Shown("Canvas/StudioLogo"));
    EXPECT_FALSE(Shown("Canvas/LabelToWaiting"));

    game->StepSeconds(0.4f);
    EXPECT_EQ(LogoSoundsPlayed(), 0);
    game->StepSeconds(0.2f);
    EXPECT_EQ(LogoSoundsPlayed(), muted ? 0 : 1);

    game->StepSeconds(1.8f);
    EXPECT_EQ(Scene(), kIntroSceneName);
    game->StepSeconds(0.2f);
    EXPECT_EQ(Scene(), kGameSceneName);
    EXPECT_EQ(LogoSoundsPlayed(), muted ? 0 : 1);
  }
}

TEST_F(IntroTest, TheBackKeyQuitsAndOtherInputIsIgnored) {
  Open(kIntroSceneName);
  game->Tap({360, 640});
  game->Swipe({360, 640}, {100, 640});
  EXPECT_FALSE(game->backend().QuitRequested());
  EXPECT_EQ(Scene(), kIntroSceneName);
  game->Back();
  EXPECT_TRUE(game->backend().QuitRequested());
  game->backend().ClearQuit();

  // A platform that offers no quit (a browser page) stays on the logo and moves on as ever.
  Open(kIntroSceneName);
  game->backend().SetCanQuit(false);
  game->Back();
  EXPECT_FALSE(game->backend().QuitRequested());
  game->StepSeconds(2.7f);
  EXPECT_EQ(Scene(), kGameSceneName);
  game->backend().SetCanQuit(true);
}

}  // namespace
