// The play scene's screens between the bus and the player: counters that count, the game-over screen's
// buttons that vary from run to run, the record line, the overlays, and the gift box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "services/bus/notifications.h"
#include "engine/app/random.h"
#include "engine/audio/audio.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_testing.h"
#include "data/gamedata/game_data.h"
#include "world/items/item.h"
#include "world/player/player.h"
#include "data/save/file_time.h"
#include "data/save/time_service.h"
#include "data/save/user_data.h"
#include "play/directors/game_scene_director.h"
#include "play/scenes/game/game_scene.h"
#include "ui_game/interface_fixture.h"
#include "play/hud/best_record_line.h"
#include "play/hud/in_game_ui.h"
#include "play/widgets/ui_text.h"

namespace {

// The tests send bus messages, call the interface directly or click its buttons, then step frames
// where time matters and compare what is shown with the stored coins, records and settings. The
// time service is pointed at a local address before the scene loads, so that a time request fails
// without leaving the machine; the gift box test depends on that. Tests that load the scene again
// fetch the interface anew from the current director. Ad network and cloud support are switched on
// by the tests that need them and otherwise taken as absent.
class ScreensTest : public InterfaceFixture {
 protected:
  void SetUp() override {
    // Nothing listens there: every time request fails at once, on this machine alone.
    setenv(TimeService::HostEnvironment, "http://127.0.0.1:1", 1);
    // The base loads the scene, so the address must already be in place for whatever asks for the
    // time during loading.
    InterfaceFixture::SetUp();
  }
  void TearDown() override { unsetenv(TimeService::HostEnvironment); }
};

TEST_F(ScreensTest, ACoinPocketCountsUpCoinByCoinAndEndsOnTheSum) {
  ui->SetCoin(100);
  SceneDirector::Notification().Send(Notifications::ItemLooted, {eItemType::CoinPocket, 5});
  std::string seen = TextOf(ui->InGameHUD.CoinLabel);
  for (int frame = 0; frame < 30; ++frame) {
    game->Step();
    const std::string shown = TextOf(ui->InGameHUD.CoinLabel);
    // The last shown text is the tail of seen, so a repeat adds nothing and a change adds the new
    // number. Taking the tail by length works because 100 to 105 all have three digits.
    if (shown != seen.substr(seen.size() - shown.size())) seen += " " + shown;
  }
  EXPECT_EQ(seen, "100 101 102 103 104 105");
  EXPECT_EQ(ui->InGameHUD.CoinCount(), 105) << "a coin taken meanwhile adds to the full count";
}

TEST_F(ScreensTest, TheRewardButtonsVaryWithThePlayCount) {
  // A platform that can honour every button.
  game->backend().SetAdNetwork(true);
  game->backend().SetCloudSave(true);
  struct Case {
    uint32_t count;
    bool gift, ads, cloud, adsInGiftsPlace;
  };
  // After the play count come whether gift, ads and cloud show, then whether ads stands in the
  // gift's place. At 10 ads is alone and takes that place; at 6 and 7 it has a neighbour and keeps
  // its own.
  const Case cases[] = {
      {6, false, true, true, false}, {7, true, true, false, false}, {9, true, false, false, false},
      {10, false, true, false, true}, {11, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Each count starts from a freshly loaded scene, so a button moved or hidden for the last
    // count can't carry over.
    game->LoadScene(kGameSceneName);
    game->Step();
    ui = GameSceneDirector::Current()->GameUI.get();
    engine::GameObject* ads = ui->GameOverUI.AdsButtonObject.get();
    engine::GameObject* gift = ui->GameOverUI.GiftButtonObject.get();
    const engine::Vec3 giftPlace = gift->transform().localPosition();
    ui->GameOverUI.SetPlayCount(c.count);
    EXPECT_EQ(gift->activeSelf(), c.gift);
    EXPECT_EQ(ads->activeSelf(), c.ads);
    EXPECT_EQ(ui->GameOverUI.CloudButtonObject.get()->activeSelf(), c.cloud);
    EXPECT_EQ(ads->transform().localPosition() == giftPlace, c.adsInGiftsPlace);
  }
}

TEST_F(ScreensTest, WithoutAnAdNetworkOrACloudTheirButtonsAreNeverShownAndTheGiftStandsInTheMiddle) {
  for (uint32_t count : {6u, 7u, 9u, 10u, 11u}) {
    SCOPED_TRACE(count);
    game->LoadScene(kGameSceneName);
    game->Step();
    ui = GameSceneDirector::Current()->GameUI.get();
    ui->GameOverUI.SetPlayCount(count);
    EXPECT_FALSE(ui->GameOverUI.AdsButtonObject.get()->activeSelf());
    EXPECT_FALSE(ui->GameOverUI.CloudButtonObject.get()->activeSelf());
    engine::GameObject* gift = ui->GameOverUI.GiftButtonObject.get();
    // With an ad network the count 7 shows ads next to the gift. Here the gift is alone whenever
    // it shows, so it must stand at x 0.
    if (gift->activeSelf()) {
      EXPECT_EQ(gift->transform().localPosition().x, 0.f) << "no empty slot beside it";
    }
  }
}

TEST_F(ScreensTest, TheNewCharacterButtonSaysHowManyCoinsAreMissingUntilThereAreEnough) {
  const int price = GameData::BM::CoinForNewCharacter();
  // Ten coins short, which is the figure the button has to name. The gift of 10 sent below brings
  // the count exactly to the price, and that is already enough.
  ui->GameOverUI.SetCoin(price - 10);
  const int hud = ui->InGameHUD.CoinCount();
  EXPECT_FALSE(ui->GameOverUI.NewCharacterButtonText.get()->gameObject().activeSelf());
  EXPECT_TRUE(ui->GameOverUI.NewCharacterForCoinGroup.get()->activeSelf());
  EXPECT_EQ(TextOf(ui->GameOverUI.CoinTextToNewCharacter), "10");
  SceneDirector::Notification().Send(Notifications::ItemLooted, {eItemType::RewardCoin, 10});
  EXPECT_TRUE(ui->GameOverUI.NewCharacterButtonText.get()->gameObject().activeSelf());
  EXPECT_FALSE(ui->GameOverUI.NewCharacterForCoinGroup.get()->activeSelf());
  EXPECT_EQ(ui->InGameHUD.CoinCount(), hud + 10) << "the HUD counts the gift too";
}

TEST_F(ScreensTest, ShortOfCoinsTheNewCharacterButtonAsksTheShortOfCoinsQuestion) {
  game->backend().SetAdNetwork(true);
  director->User().UseCoin(director->User().Coin());
  ui->OnNewCharacter();
  EXPECT_EQ(TextOf(director->Popup.MessageLabel), SceneDirector::String().Get("UI", "MESSAGE_SHORT_MONEY_TO_GET_CHARACTER"));
  game.ClearEvents();
  ASSERT_TRUE(Click("MessagePopup/YesOrNoGroup/YesButton"));
  EXPECT_EQ(game.Codes(Notifications::RewardAdsRequested, Notifications::RewardAdsRequested).size(), 1u);
  EXPECT_TRUE(Shown("MessagePopup/ConfirmButton")) << "the director answers that the feature is not offered";

  // From 0, this brings the balance to exactly the price of a character, so the same call now asks
  // the buying question instead.
  director->User().AddCoin(GameData::BM::CoinForNewCharacter());
  ASSERT_TRUE(Click("MessagePopup/ConfirmButton"));
  ui->OnNewCharacter();
  const std::string asked = TextOf(director->Popup.MessageLabel);
  // A result of 0 from rfind at position 0 means the text starts with the string, so this checks
  // the opening words and leaves the rest of the question open.
  EXPECT_EQ(asked.rfind(SceneDirector::String().Get("UI", "MESSAGE_NEW_CHARACTER1") + " ", 0), 0u) << asked;
  ASSERT_TRUE(Click("MessagePopup/YesOrNoGroup/NoButton"));
  EXPECT_EQ(GameSceneDirector::Current(), director) << "no does nothing";
}

// Without an advertising network nothing offers an advertisement: short of coins, and waiting for the
// gift, the player is only told so.
TEST_F(ScreensTest, WithoutAnAdNetworkNoMessageOffersAnAdvertisement) {
  director->User().UseCoin(director->User().Coin());
  ui->OnNewCharacter();
  ASSERT_TRUE(Shown("MessagePopup/ConfirmButton"));
  EXPECT_EQ(TextOf(director->Popup.MessageLabel), SceneDirector::String().Get("UI", "MESSAGE_SHORT_MONEY"));
  game.ClearEvents();
  ASSERT_TRUE(Click("MessagePopup/ConfirmButton"));
  EXPECT_EQ(game.Count(Notifications::RewardAdsRequested), 0);
  EXPECT_FALSE(Shown("MessagePopup"));
  for (const char* key : {"MESSAGE_SHORT_MONEY", "NEXT_GIFT_NOT_READY"})
    EXPECT_EQ(SceneDirector::String().Get("UI", key).find(SceneDirector::String().Get("UI", "NOT_SUPPORTED_FEATURE")),
              std::string::npos);
}

TEST_F(ScreensTest, TheSocialButtonIsShownOnlyWhereAnAddressCanBeOpened) {
  for (bool can : {true, false}) {
    SCOPED_TRACE(can);
    // The platform's answer is set before OnSetting, so the popup has it when it opens and the
    // button can differ from one round to the next.
    game->backend().SetCanOpenURL(can);
    ui->OnSetting();
    EXPECT_EQ(Shown("SettingPopup/FunctionButtons/SocialButton"), can);
    if (can) {
      ASSERT_TRUE(Click("SettingPopup/FunctionButtons/SocialButton"));
      EXPECT_EQ(game->backend().openedUrls().size(), 1u);
    }
    ASSERT_TRUE(Click("SettingPopup/CloseButton"));
  }
}

TEST_F(ScreensTest, TheBestRecordLineStandsAtTheRecordFloorFromTheThirdFloorOn) {
  auto* line = engine::GameObject::Find(kCanvas + "BestRecordLine")->GetComponent<BestRecordLine>();
  auto* label = line->GetComponent<engine::Text>();
  EXPECT_FALSE(label->enabled()) << "a new player has no record to show";
  // The floor 2 lies just under the threshold and 3 on it, so the pair fixes where the line begins
  // to show.
  line->SetLineString(2);
  EXPECT_FALSE(label->enabled());
  line->SetLineString(3);
  ASSERT_TRUE(label->enabled());
  EXPECT_FLOAT_EQ(line->BestFloorPosition().y, director->GetFloorHeight(3));
  EXPECT_NE(label->text.find("BEST : 3F"), std::string::npos) << label->text;
  // The line gets a frame to follow the camera. Its world position is then projected to the
  // screen, and the label's height has to match it to within half a unit.
  game->Step();
  const engine::Vec3 screen = director->LinkedMainCamera->WorldToScreenPoint(line->BestFloorPosition());
  EXPECT_NEAR(label->GetComponent<engine::RectTransform>()->ScreenPosition().y, screen.y, 0.5f);

  SceneDirector::String().ChangeLanguage(eLanguage::Korean);
  SceneDirector::Notification().Send(Notifications::ChangeLanguage, {eLanguage::Korean});
  EXPECT_NE(label->text.find(SceneDirector::String().Get("UI", "BEST_RECORD") + " : 3" +
                             SceneDirector::String().Get("UI", "FLOOR_UNIT")),
            std::string::npos);
}

TEST_F(ScreensTest, TheLoadingTextGainsADotEveryHalfSecondAndStartsOver) {
  ui->ToggleLoadingScreen(true, "Loading");
  EXPECT_TRUE(Shown("LoadingScreen"));
  std::string seen = TextOf(ui->LoadingScreen.LoadingText);
  // Dots come at 0.5, 1.0 and 1.5 s and the text starts over at 2.0 s, so 2.1 s takes in one full
  // round.
  for (float t = 0; t < 2.1f; t += game->frameSeconds()) {
    game->Step();
    const std::string shown = TextOf(ui->LoadingScreen.LoadingText);
    // The length test comes first because a tail longer than seen can't be taken: at the first dot
    // seen has 7 characters and shown has 8. Going from three dots back to none counts as a
    // change, since the last 7 characters are then "ding..." and not "Loading".
    if (seen.size() < shown.size() || seen.substr(seen.size() - shown.size()) != shown) seen += "|" + shown;
  }
  EXPECT_EQ(seen, "Loading|Loading.|Loading..|Loading...|Loading");
  ui->ToggleLoadingScreen(false, "");
  EXPECT_FALSE(Shown("LoadingScreen"));
  // A pause of 0.6 s is longer than one half-second step, so an animation still running would have
  // added a dot.
  game->StepSeconds(0.6f);
  EXPECT_EQ(TextOf(ui->LoadingScreen.LoadingText), "Loading") << "a closed screen's animation is over";
}

TEST_F(ScreensTest, TheGiftBoxShowsTheLoadingScreenAndOnAFailureSaysTheNetworkIsBad) {
  StartRun();
  SceneDirector::Notification().Send(Notifications::GameOver);
  game->StepSeconds(2.1f);  // dropped in and settled
  ASSERT_TRUE(Shown("GameOverUI/GiftButton"));
  // The game over's own request may still be under way; it fails just the same.
  for (int i = 0; i < 200 && director->User().IsRequestingTime(); ++i) game->Step();
  ASSERT_TRUE(Click("GameOverUI/GiftButton"));
  // The loading screen may be gone again by the time the popup shows, so having seen it is
  // remembered from the click onwards.
  bool sawLoading = Shown("LoadingScreen");
  // The wait ends with the popup or after 600 frames, so a request that never returns fails the
  // check below instead of hanging the test.
  for (int i = 0; i < 600 && !Shown("MessagePopup"); ++i) {
    game->Step();
    sawLoading = sawLoading || Shown("LoadingScreen");
  }
  EXPECT_TRUE(sawLoading);
  ASSERT_TRUE(Shown("MessagePopup/ConfirmButton"));
  EXPECT_EQ(TextOf(director->Popup.MessageLabel), SceneDirector::String().Get("UI", "NEWORK_STATE_BAD"));
  EXPECT_FALSE(Shown("LoadingScreen"));
}

TEST_F(ScreensTest, TheGiftCountdownTicksOncePerSecondAndDropsWholeDays) {
  // 2 h 5 min 9 s is 7509 s, turned into ticks. With the day added 26 hours remain, and the label
  // has to read 02, not 26.
  const int64_t left = (2 * 3600 + 5 * 60 + 9) * FileTime::TicksPerSecond;
  director->ElapseTimeToNextReward(left + 24 * FileTime::TicksPerHour);
  EXPECT_EQ(TextOf(ui->GameOverUI.RemainTimeTextToNextGift), "02 : 05 : 09");
  // A hair over one second makes one tick. The 60 s that follow bring it to 61 ticks, and 02 : 05
  // : 09 less 61 s is 02 : 04 : 08.
  game->StepSeconds(1.01f);
  EXPECT_EQ(TextOf(ui->GameOverUI.RemainTimeTextToNextGift), "02 : 05 : 08");
  game->StepSeconds(60.f);
  EXPECT_EQ(TextOf(ui->GameOverUI.RemainTimeTextToNextGift), "02 : 04 : 08");
}

TEST_F(ScreensTest, StageClearShowsTheMessageAndTheRewardPopupWhoseConfirmEndsTheRun) {
  StartRun();
  const int before = ui->InGameHUD.CoinCount();
  SceneDirector::Notification().Send(Notifications::StageClear);
  EXPECT_TRUE(Shown("HUD/Root/NotifyingLabel"));
  EXPECT_EQ(TextOf(ui->InGameHUD.NotifyingLabel).rfind(SceneDirector::String().Get("UI", "END_100F_MODE1") + "\n", 0), 0u);
  // The reward is in the HUD count as soon as the stage is cleared; the popup that comes with the
  // tap reports the same sum.
  EXPECT_EQ(ui->InGameHUD.CoinCount(), before + director->RecentStageClearReward());
  game->Tap(kCentre);
  ASSERT_TRUE(Shown("BonusCoinPopup"));
  EXPECT_FALSE(Shown("HUD/Root/NotifyingLabel"));
  EXPECT_EQ(TextOf(ui->BonusCoinPopup.CoinCountLabel), ui::GroupedNumber(director->RecentStageClearReward()));
  ASSERT_TRUE(Click("BonusCoinPopup/ConfirmButton"));
  EXPECT_FALSE(Shown("BonusCoinPopup"));
  EXPECT_EQ(GameSceneDirector::GameState(), State::GameOver);
  EXPECT_EQ(game.Codes(Notifications::GameOver, Notifications::GameOver).size(), 1u);
}

TEST_F(ScreensTest, BeatingTheBestIsSeenOnTheHudAsItHappensAndCelebratedOnTheGameOverScreen) {
  struct Case {
    const char* name;
    int above;  // floors past the best the run ends on
    bool celebrated;
  };
  const Case cases[] = {{"two past the best", 2, true}, {"level with the best", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load();
    director->User().AddPlayRecord(5);  // a best to beat
    // The best is read back rather than taken as 5, because the saved player or the round before
    // may have left a higher one; the floor is counted from it.
    const int best = director->User().BestRecord();
    ASSERT_GE(best, 5);
    // The scene is loaded again so that its interface starts from the new record, and both
    // pointers are fetched afresh because the old ones belonged to the scene just left.
    game->LoadScene(kGameSceneName);
    game->Step();
    director = GameSceneDirector::Current();
    ui = director->GameUI.get();
    StartRun();
    const int floor = best + c.above;
    const float standing = director->CurrentPlayer()->IntervalFromFloor;
    director->SetPlayerPositionToFloor(floor);
    SceneDirector::Notification().Send(Notifications::PlayerLandedOnFloor, {director->GetFloorHeight(floor) + standing});
    EXPECT_EQ(TextOf(ui->InGameHUD.BestFloorLabel), BestRecordText(std::max(best, floor), 3)) << "the HUD's best follows";
    engine::Audio::Get().ClearPlayed();
    SceneDirector::Notification().Send(Notifications::GameOver);
    int sparksSeen = 0;
    for (float t = 0; t < 2.5f; t += game->frameSeconds()) {
      game->Step();
      // Sparks come and go, so the most seen in a single frame is kept. The burst is looked up
      // each frame, as there may be none at that moment.
      if (Oakhollow::PixelBurst* burst = ui->GameOverUI.NewBestBurst.get()) sparksSeen = std::max(sparksSeen, burst->visibleSparks());
    }
    EXPECT_EQ(sparksSeen > 0, c.celebrated) << "sparks with the ribbon";
    ASSERT_TRUE(Shown("GameOverUI"));
    EXPECT_EQ(Shown("GameOverUI/NewBestLabel"), c.celebrated);
    EXPECT_EQ(Played("Sounds/SFX/Skill/SkillActivated"), c.celebrated ? 1 : 0);
    if (c.celebrated) {
      EXPECT_EQ(engine::GameObject::Find(Path("GameOverUI/NewBestLabel"))->transform().localScale(), (engine::Vec3{1, 1, 1}));
    }
  }
}

TEST_F(ScreensTest, TheBlowThatKillsFlashesTheScreenRedAndSoundsTheHazard) {
  StartRun();
  engine::Audio::Get().ClearPlayed();
  SceneDirector::Notification().Send(Notifications::PlayerKilledBySideAttacker);
  ASSERT_TRUE(Shown("HUD/Dim"));
  const engine::Color flash = ui->InGameHUD.Dim.get()->color;
  // White has equal red and green, so it can't meet a red of more than twice the green.
  EXPECT_GT(flash.r, 2 * flash.g) << "red, not the skills' white";
  EXPECT_EQ(Played("Sounds/SFX/LevelObjects/StoneHit"), 1) << "a stone came down on the character";
  EXPECT_EQ(director->CurrentPlayer()->DeathCause(), eDeathCause::Stone);
  game->StepSeconds(0.6f);
  EXPECT_FALSE(Shown("HUD/Dim")) << "a flash, over before the game-over screen";
}

TEST_F(ScreensTest, WhilePlayingTheMenuButtonsOnlyClick) {
  StartRun();
  int called = 0;
  ui->OnLeaderBoardCallback = [&called] { ++called; };
  engine::Audio::Get().ClearPlayed();
  ui->OnSetting();
  ui->OnLeaderBoard();
  EXPECT_FALSE(ui->SettingPopup.IsShowing());
  EXPECT_EQ(called, 0);
  EXPECT_EQ(Played("Sounds/UI/NormalButtonClick"), 2) << "a click each, and nothing more";
}

TEST_F(ScreensTest, TheSettingsPopupTakesTheTouchAndItsSwitchesToggleBackAndForth) {
  ASSERT_TRUE(Click("ReadyUI/SettingButton"));
  game->Tap({20, 640});  // beside the panel, on the dim
  game->StepSeconds(0.3f);
  EXPECT_EQ(GameSceneDirector::GameState(), State::ReadyToGame) << "a touch on the popup starts nothing";

  // The first round mutes the music and the second unmutes it. Switching off plays the close sound
  // and switching on the normal click, and the icon follows the stored setting.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    game->StepSeconds(0.5f);
    engine::Audio::Get().ClearPlayed();
    ASSERT_TRUE(Click("SettingPopup/FunctionButtons/MusicButton"));
    const bool muted = round == 0;
    EXPECT_EQ(UserData::MutedBgmSound(), muted);
    EXPECT_EQ(ui->SettingPopup.BgmSoundDisabledIcon.get()->activeSelf(), muted);
    EXPECT_EQ(Played(muted ? "Sounds/UI/CloseButtonClick" : "Sounds/UI/NormalButtonClick"), 1);
  }
  ASSERT_TRUE(Click("SettingPopup/FunctionButtons/SoundButton"));
  EXPECT_TRUE(UserData::MutedSfxSound());
  ASSERT_TRUE(Click("SettingPopup/CloseButton"));
  // Sound was left muted and music was switched back on, so the reopened popup has to show the two
  // icons differently.
  ui->OnSetting();
  EXPECT_TRUE(ui->SettingPopup.SfxSoundDisabledIcon.get()->activeSelf()) << "reopened, it shows the stored switches";
  EXPECT_FALSE(ui->SettingPopup.BgmSoundDisabledIcon.get()->activeSelf());

  ASSERT_TRUE(Click("SettingPopup/FunctionButtons/StaffButton"));
  EXPECT_TRUE(ui->SettingPopup.IsActiveStaffRoll());
  EXPECT_EQ(TextOf(ui->SettingPopup.StaffRollLabel).rfind("SKYRUNG", 0), 0u);
  // The close button steps back from the staff roll to the function buttons first and leaves the
  // popup open.
  ASSERT_TRUE(Click("SettingPopup/CloseButton"));
  EXPECT_TRUE(Shown("SettingPopup/FunctionButtons"));
}

}  // namespace
