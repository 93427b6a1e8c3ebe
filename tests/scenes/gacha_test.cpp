// The draw scene as a player meets it: a draw a second after opening, the count and the reveal, a new
// character or a duplicate with its consolation coins, another draw when the coins allow, and the way
// back to the play scene with the drawn character or the former one.
#include <gtest/gtest.h>

#include "data/tables/enum_registry.h"
#include "engine/audio/audio.h"
#include "data/gamedata/game_data.h"
#include "world/player/character.h"
#include "play/directors/game_scene_director.h"
#include "play/scenes/gacha/gacha_scene.h"
#include "play/scenes/game/game_scene.h"
#include "play/scenes/select/character_select_ui.h"
#include "scenes_fixture.h"

namespace {

using T = eCharacterType;
using Outcome = GachaSceneDirector::eOutcome;

class GachaTest : public ScenesTest {
 protected:
  // The draw's price, read the way the scene reads it.
  int Price() {
    Open(kGachaSceneName);
    return GameData::BM::CoinForNewCharacter();
  }
  void OpenGacha() {
    Open(kGachaSceneName);
    director = GachaSceneDirector::Current();
    ASSERT_NE(director, nullptr);
  }
  // From the opening to the moment the exit buttons stand: the draw at 1 s, the result 4 s later, the
  // buttons 1.5 s after that.
  void WaitForButtons() {
    game->StepSeconds(6.7f);
    ASSERT_TRUE(Shown("Canvas/StartButton"));
    ASSERT_TRUE(Shown("Canvas/CloseButton"));
  }
  int CountPlayed(const std::string& clip) {
    int n = 0;
    for (const auto& p : engine::Audio::Get().played()) n += p.clip == clip;
    return n;
  }

  void DrawThenAnswer(bool again);

  GachaSceneDirector* director = nullptr;
};

TEST_F(GachaTest, WithTooFewCoinsThereIsNoDrawAndNoConsolation) {
  for (bool adNetwork : {true, false}) {
    SCOPED_TRACE(adNetwork ? "with an ad network" : "without one");
    game->backend().SetAdNetwork(adNetwork);
    const int price = Price();
    PrepareSave(price - 1);
    OpenGacha();
    game->StepSeconds(1.2f);
    EXPECT_EQ(director->Outcome(), Outcome::NotEnoughCoins);
    // Only where an advertisement could follow is one offered.
    ASSERT_TRUE(Shown(adNetwork ? "Canvas/MessagePopup/YesOrNoGroup" : "Canvas/MessagePopup/ConfirmButton"));
    EXPECT_EQ(director->Popup.MessageLabel->text,
              director->String().Get("UI", adNetwork ? "MESSAGE_SHORT_MONEY_TO_GET_CHARACTER" : "MESSAGE_SHORT_MONEY"));
    auto saved = Saved();
    EXPECT_EQ(saved->Coin(), price - 1);
    EXPECT_EQ(saved->CharacterCount(), 1);

    Click(adNetwork ? "Canvas/MessagePopup/YesOrNoGroup/NoButton" : "Canvas/MessagePopup/ConfirmButton");
    game->Step();
    EXPECT_EQ(Scene(), kGameSceneName);
    EXPECT_EQ(Saved()->Coin(), price - 1);
  }
}

TEST_F(GachaTest, ExactlyThePriceDrawsANewCharacterAndStartPlaysWithItAtOnce) {
  const int price = Price();
  PrepareSave(price, {}, {}, T::Pelko);
  UserData::SetRandomCharacter();
  OpenGacha();
  EXPECT_FALSE(Shown("Canvas/StartButton"));
  EXPECT_FALSE(Shown("SelectedCharacter")) << "the figure waits for the draw";
  game->StepSeconds(0.9f);
  EXPECT_EQ(director->Outcome(), Outcome::Pending);
  game->StepSeconds(0.2f);

  // Owning only the default character, every character in the draw is new.
  ASSERT_EQ(director->Outcome(), Outcome::Success);
  const T drawn = director->Drawn();
  EXPECT_NE(drawn, T::Pelko);
  auto saved = Saved();
  EXPECT_EQ(saved->Coin(), 0);
  EXPECT_TRUE(saved->HasCharacter(drawn)) << "the draw is saved at once";
  EXPECT_TRUE(Shown("SelectedCharacter"));
  EXPECT_FALSE(Shown("Canvas/SelectedCharacterName"));

  // The count runs down to the reveal, one beep a number.
  game->StepSeconds(3.f);
  EXPECT_EQ(CountPlayed("Sounds/SFX/countdown_beep"), 3);
  game->StepSeconds(1.f);
  EXPECT_FALSE(Shown("Canvas/CountDownLabel"));
  EXPECT_TRUE(Shown("Canvas/SpeechBaloon"));
  EXPECT_FALSE(Shown("Canvas/SelectedCharacterName")) << "the name follows the speech";
  game->StepSeconds(0.6f);
  ASSERT_TRUE(Shown("Canvas/SelectedCharacterName"));
  EXPECT_EQ(director->UI->SelectedCharacterName->text,
            director->String().Get("Character", GameData::CharacterInfo(drawn)->GetFieldData<std::string>("CharacterName")));
  EXPECT_EQ(director->ResultLabel->text, director->String().Get("UI", "UI_GACHA_NEW"));
  EXPECT_TRUE(Shown("BackLight"));
  EXPECT_FALSE(Shown("Canvas/StartButton"));
  game->Back();
  game->Step();
  EXPECT_EQ(Scene(), kGachaSceneName) << "the back key waits for the start button";

  game->StepSeconds(1.f);
  ASSERT_TRUE(Shown("Canvas/StartButton"));
  Click("Canvas/StartButton");
  EXPECT_FALSE(Shown("Canvas/MessagePopup")) << "no coins left, so no second draw is offered";
  game->Step();
  ASSERT_EQ(Scene(), kGameSceneName);
  EXPECT_EQ(GameSceneDirector::Current()->SelectedCharacter(), drawn);
  EXPECT_FALSE(UserData::IsRandomCharacterSelectionMode());
}

TEST_F(GachaTest, ADuplicateCostsThePriceAndConsolesWithCoinsFromTheTable) {
  const int price = Price();
  Oakhollow::GameInfoRecord* bm = GameData::BM::DefaultBmData();
  const int low = bm->GetFieldData<int>("MinCoinForGachaFail");
  const int high = bm->GetFieldData<int>("MaxCoinForGachaFail");
  PrepareSave(price + 5, AllCharacters(), {}, T::Knight);
  OpenGacha();
  WaitForButtons();
  ASSERT_EQ(director->Outcome(), Outcome::Duplicate);
  EXPECT_EQ(director->UI->SpeechLabel->text, director->String().Get("UI", "GACHA_FAIL_NEW_CHARACTER_SPEECH"));
  EXPECT_EQ(director->UI->SkillDescLabel->text, director->String().Get("UI", "GACHA_FAIL_NEW_CHARACTER_DESC"));
  EXPECT_EQ(director->ResultLabel->text, director->String().Get("UI", "UI_GACHA_DUPLICATE"));
  EXPECT_EQ(Saved()->Coin(), 5);

  // Close first shows the consolation; too few coins for another draw, so confirming leaves.
  Click("Canvas/CloseButton");
  ASSERT_TRUE(Shown("Canvas/CoinPopup"));
  const int consolation = director->ConsolationCoins();
  EXPECT_GE(consolation, low);
  EXPECT_LE(consolation, high);
  EXPECT_EQ(director->CoinPopup.CoinCountLabel->text, std::to_string(consolation));
  EXPECT_EQ(director->CoinPopup.MessageLabel->text, director->String().Get("UI", "GACHA_FAIL_CHEER_UP"));
  EXPECT_EQ(Saved()->Coin(), 5 + consolation);
  Click("Canvas/CoinPopup/ConfirmButton");
  game->Step();
  ASSERT_EQ(Scene(), kGameSceneName);
  EXPECT_EQ(GameSceneDirector::Current()->SelectedCharacter(), T::Knight) << "close keeps the former selection";
}

// With coins for another draw, start asks first: yes reloads the scene for a fresh draw, no plays.
void GachaTest::DrawThenAnswer(bool again) {
  const int price = Price();
  PrepareSave(2 * price, {}, {}, T::Pelko);
  OpenGacha();
  WaitForButtons();
  ASSERT_EQ(director->Outcome(), Outcome::Success);
  const T drawn = director->Drawn();
  Click("Canvas/StartButton");
  Click("Canvas/StartButton");  // the second press finds the button already spent
  ASSERT_TRUE(Shown("Canvas/MessagePopup/YesOrNoGroup"));
  EXPECT_EQ(director->Popup.MessageLabel->text,
            std::to_string(price) + "-coin draw, once more? A new friend might be next!");
  Click(again ? "Canvas/MessagePopup/YesOrNoGroup/YesButton" : "Canvas/MessagePopup/YesOrNoGroup/NoButton");
  game->Step();
  if (again) {
    ASSERT_EQ(Scene(), kGachaSceneName);
    EXPECT_EQ(GachaSceneDirector::Current()->Outcome(), Outcome::Pending) << "a fresh scene, a fresh draw";
    game->StepSeconds(1.1f);
    EXPECT_NE(GachaSceneDirector::Current()->Outcome(), Outcome::Pending);
    EXPECT_EQ(Saved()->Coin(), 0);
  } else {
    ASSERT_EQ(Scene(), kGameSceneName);
    EXPECT_EQ(GameSceneDirector::Current()->SelectedCharacter(), drawn);
    EXPECT_EQ(Saved()->Coin(), price);
  }
}

TEST_F(GachaTest, YesToAnotherDrawReloadsTheScene) { DrawThenAnswer(true); }
TEST_F(GachaTest, NoToAnotherDrawPlaysWithTheDrawnCharacter) { DrawThenAnswer(false); }

}  // namespace
