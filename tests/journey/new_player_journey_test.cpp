// A new player's first minutes, touch by touch: the logo, the play scene, the lesson, the first run to its
// end, the character screen from the game-over screen, and back to a second run that skips the lesson.
#include <gtest/gtest.h>

#include <string>

#include "tooling/scripted_play/scripted_play.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "data/gamedata/game_data.h"
#include "data/save/user_data.h"
#include "play/directors/game_scene_director.h"
#include "support/game_harness.h"

namespace {

using State = GameSceneDirector::eGameState;

class NewPlayerJourney : public ::testing::Test {
 protected:
  GameHarness game;

  std::string Scene() const { return engine::SceneManager::ActiveSceneName(); }
  void StepUntil(const std::function<bool()>& done, float seconds, const char* what) {
    for (float t = 0; t < seconds && !done(); t += game->frameSeconds()) game->Step();
    ASSERT_TRUE(done()) << "waited " << seconds << " s of scene time for " << what;
  }
  // A touch on an interface button where the player sees it.
  void Press(const char* name) {
    engine::GameObject* button = engine::GameObject::Find(name);
    ASSERT_NE(button, nullptr) << name << " is not on screen";
    auto* rect = button->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr) << name;
    game->Tap(rect->ScreenCenter());
  }
  // The lesson as a finger plays it, frame by frame from the play scene's first frame.
  void PlayScript(const std::string& text, float seconds) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::Parse(text, game->frameSeconds(), script, error)) << error;
    const int frames = static_cast<int>(seconds / game->frameSeconds());
    for (int frame = 0; frame < frames; ++frame) {
      script.Feed(frame, game->backend());
      game->Step();
    }
  }
};

TEST_F(NewPlayerJourney, IntroGameLessonRunCharactersAndASecondRunWithoutTheLesson) {
  game->LoadScene("Intro");
  StepUntil([&] { return Scene() == "Game"; }, 4.f, "the logo to give way to the play scene");
  game->Step();
  ASSERT_NE(GameSceneDirector::Current(), nullptr);
  EXPECT_EQ(GameSceneDirector::GameState(), State::ReadyToGame);

  PlayScript("0.5 tap; 1.5 tap; 3.0 press; 7.0 release; 8 left; 9 right; 10 right; 11 left; 12.5 down; 14 tap; 15.5 tap", 17.f);
  EXPECT_TRUE(GameSceneDirector::Current()->User().PlayedTutorial()) << "the lesson is over and saved";
  StepUntil([&] { return GameSceneDirector::GameState() == State::GameOver; }, 90.f, "the river to end the first run");
  game->StepSeconds(2.f);  // the game-over screen comes down

  UserData& user = GameSceneDirector::Current()->User();
  EXPECT_EQ(user.PlayCount(), 1u);
  EXPECT_GE(user.Coin(), GameData::BM::CoinForNewUser()) << "the new player's coins";
  EXPECT_EQ(user.CharacterCount(), 5) << "the five basic characters";

  Press("CharacterButton");
  StepUntil([&] { return Scene() == "CharacterSelect"; }, 3.f, "the character screen");
  game->StepSeconds(1.f);
  Press("StartButton");
  StepUntil([&] { return Scene() == "Game"; }, 3.f, "the play scene again");
  game->StepSeconds(0.5f);
  ASSERT_NE(GameSceneDirector::Current(), nullptr);
  EXPECT_EQ(GameSceneDirector::GameState(), State::ReadyToGame);
  game->Tap({360, 640});
  game->StepSeconds(0.4f);
  EXPECT_EQ(GameSceneDirector::GameState(), State::PlayingGame) << "the second run starts without the lesson";
  EXPECT_EQ(GameSceneDirector::Current()->User().PlayCount(), 1u);
}

}  // namespace
