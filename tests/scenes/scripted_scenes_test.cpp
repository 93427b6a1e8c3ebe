// Scripted play reaches the menu scenes: each runs on its own like the play scene, its report names the
// scene running at the end with the selection, the owned count and the coins, and a run in another
// language leaves the player's stored choice as it was.
#include <gtest/gtest.h>

#include "tooling/scripted_play/scripted_play.h"
#include "services/strings/string_table.h"
#include "engine/io/preferences.h"
#include "data/gamedata/game_data.h"
#include "data/save/user_data.h"
#include "play/scenes/gacha/gacha_scene.h"
#include "play/scenes/game/game_scene.h"
#include "play/scenes/intro/intro_scene.h"
#include "play/scenes/select/character_select_scene.h"
#include "scenes_fixture.h"

namespace {

using T = eCharacterType;

class ScriptedScenesTest : public ScenesTest {
 protected:
  // Plays one scene on the fixture's own engine and backend, so a save written by PrepareSave
  // beforehand is the one the scene finds. The script is parsed against the harness's frame length
  // and the duration is turned into frames with the same figure, which keeps script times and run
  // length in step. An empty script means no input, and Unknown means no language is asked for.
  nlohmann::ordered_json Run(const std::string& scene, double seconds, const std::string& script = "",
                             eLanguage language = eLanguage::Unknown) {
    InputScript input;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void and this one
    // returns the report.
    EXPECT_TRUE(InputScript::Parse(script, game->frameSeconds(), input, error)) << error;
    ScriptedRun run(game->engine(), game->backend(),
                    {scene, FramesForSeconds(seconds, game->frameSeconds()), game->frameSeconds(), 1, language},
                    std::move(input));
    run.Run();
    return run.Report();
  }
};

TEST_F(ScriptedScenesTest, TheIntroReportNamesThePlaySceneItMovedOnTo) {
  // Four seconds must cover the whole intro, since the report names the scene running at the end
  // and not the one asked for.
  nlohmann::ordered_json report = Run(kIntroSceneName, 4);
  EXPECT_EQ(report["scene"], kGameSceneName);
  EXPECT_TRUE(report.contains("game"));
}

// A bug report says what ended the climb: a player who starts and then stands still meets the river.
TEST_F(ScriptedScenesTest, ThePlayReportNamesWhatEndedTheClimb) {
  UserData user;
  user.Load();
  user.SetPlayedTutorial(true);
  ASSERT_TRUE(user.Save());
  nlohmann::ordered_json report = Run(kGameSceneName, 2, "0.5 tap");
  EXPECT_EQ(report["game"]["cause"], "none") << "still climbing";
  report = Run(kGameSceneName, 40, "0.5 tap");
  ASSERT_EQ(report["game"]["state"], "GameOver");
  EXPECT_EQ(report["game"]["cause"], "river");
}

TEST_F(ScriptedScenesTest, TheCharacterScreenReportsTheSelectionTheOwnedAndTheCoins) {
  PrepareSave(321, {T::Zombie, T::Pig}, {}, T::Zombie);
  nlohmann::ordered_json report = Run(kCharacterSelectSceneName, 1);
  EXPECT_EQ(report["scene"], kCharacterSelectSceneName);
  const auto& section = report["character_select"];
  EXPECT_EQ(section["selected"], "Zombie");
  // Three is the default character plus the two given to PrepareSave.
  EXPECT_EQ(section["owned"], 3);
  EXPECT_EQ(section["coins"], 321);
  EXPECT_FALSE(report.contains("gacha"));

  // The back key leaves for the play scene, and the report follows.
  report = Run(kCharacterSelectSceneName, 1, "0.3 back");
  EXPECT_EQ(report["scene"], kGameSceneName);
  // The section belongs to the scene at the end of the run, so it goes once the back key has left
  // the character screen.
  EXPECT_FALSE(report.contains("character_select"));
}

TEST_F(ScriptedScenesTest, TheDrawReportsItsOutcome) {
  Open(kGachaSceneName);
  const int price = GameData::BM::CoinForNewCharacter();
  // Written after the scene above has opened, so that opening cannot touch these coins. The save
  // holds exactly one price: the draw succeeds, leaves 0 coins, and brings the owned count to 2
  // with the default character.
  PrepareSave(price);
  // The back key means nothing while the draw runs.
  nlohmann::ordered_json report = Run(kGachaSceneName, 3, "0.5 back; 2 back");
  EXPECT_EQ(report["scene"], kGachaSceneName);
  const auto& section = report["gacha"];
  EXPECT_EQ(section["outcome"], "Success");
  EXPECT_TRUE(section.contains("drawn"));
  EXPECT_EQ(section["owned"], 2);
  EXPECT_EQ(section["coins"], 0);

  // This run finds the save the first draw left, with 0 coins, so it is refused and has no drawn
  // character to report.
  report = Run(kGachaSceneName, 2);
  EXPECT_EQ(report["gacha"]["outcome"], "NotEnoughCoins");
  EXPECT_FALSE(report["gacha"].contains("drawn"));
}

TEST_F(ScriptedScenesTest, AnotherLanguagePlaysWithoutChangingTheStoredChoice) {
  struct Case {
    eLanguage stored;  // Unknown: none stored yet
    eLanguage played;
  };
  // The pairs cover a stored choice overridden by another language, a language played with nothing
  // stored, and a stored choice with no language asked for.
  for (const Case& c : {Case{eLanguage::Korean, eLanguage::Japanese}, Case{eLanguage::Unknown, eLanguage::Russian},
                        Case{eLanguage::English, eLanguage::Unknown}}) {
    SCOPED_TRACE(static_cast<int>(c.played));
    // Cleared for each case, or the Korean stored by the first would still be there in the second,
    // which needs the key to be absent.
    engine::Preferences::DeleteKey("LANGUAGE");
    if (c.stored != eLanguage::Unknown) engine::Preferences::SetInt("LANGUAGE", static_cast<int>(c.stored));
    Run(kCharacterSelectSceneName, 0.5, "", c.played);
    const eLanguage shown = SceneDirector::String().Language();
    if (c.played != eLanguage::Unknown) {
      EXPECT_EQ(shown, c.played);
    } else {
      EXPECT_EQ(shown, c.stored);
    }
    if (c.stored != eLanguage::Unknown) {
      EXPECT_EQ(engine::Preferences::GetInt("LANGUAGE"), static_cast<int>(c.stored));
    } else {
      EXPECT_FALSE(engine::Preferences::HasKey("LANGUAGE")) << "the language played is not stored";
    }
    // Once the run is over, scenes read the stored choice again.
    Open(kCharacterSelectSceneName);
    // With nothing stored there is no choice to compare with, so the language shown then is left
    // unchecked.
    if (c.stored != eLanguage::Unknown) {
      EXPECT_EQ(SceneDirector::String().Language(), c.stored);
    }
  }
}

TEST(ScriptedLanguageNames, TheFourLanguagesByNameAndNothingElse) {
  struct Case {
    const char* text;
    bool known;
    eLanguage language;
  };
  for (const Case& c : {Case{"Korean", true, eLanguage::Korean}, Case{"English", true, eLanguage::English},
                        Case{"Japanese", true, eLanguage::Japanese}, Case{"Russian", true, eLanguage::Russian},
                        Case{"russian", false, eLanguage::Unknown}, Case{"", false, eLanguage::Unknown},
                        Case{"Klingon", false, eLanguage::Unknown}}) {
    // Starts as Unknown, so the rejected names also show that no language comes out of a failed
    // parse. The lower-case "russian" row pins that case matters.
    eLanguage out = eLanguage::Unknown;
    EXPECT_EQ(ParseLanguageName(c.text, out), c.known) << c.text;
    EXPECT_EQ(out, c.language) << c.text;
  }
}

}  // namespace
