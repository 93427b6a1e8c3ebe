/*
 * Drives AdsControl against a desktop platform that records each request as a line of text, so the
 * tests read what the control asked for from counts, from the first and last request and from the
 * ids in them. The fixture installs that platform before a test places a control, because placing
 * one already creates and loads an interstitial. The id the control holds changes with each
 * showing, which the tests follow through the destroy and load requests.
 */
#include <gtest/gtest.h>

#include "services/ads/ads_control.h"
#include "services/ads/ads_platform.h"
#include "engine/backend/headless/harness.h"
#include "engine/scene/game_object.h"

namespace {

struct AdsControlTest : ::testing::Test {
  engine::Harness h;
  DesktopAdsPlatform ads;
  void SetUp() override {
    AdsPlatform::Install(&ads);
    // The counter is static and would carry over from the test before; at 1 the next showAds()
    // counts as the first game over.
    AdsControl::interstitialCounter = 1;
  }
  void TearDown() override { AdsPlatform::Install(nullptr); }
  AdsControl* Place() { return engine::GameObject::Create("Ads")->AddComponent<AdsControl>(); }
};

TEST_F(AdsControlTest, TheFirstGameOverOnlyCountsAndEveryLaterOneShowsAnInterstitial) {
  AdsControl* control = Place();
  ASSERT_EQ(AdsControl::Instance(), control);
  EXPECT_EQ(ads.CountOf("create interstitial"), 1);
  EXPECT_EQ(ads.CountOf("load interstitial"), 1);
  EXPECT_EQ(ads.Requests().front(), "create interstitial 1 skyrung-interstitial-android");

  control->showAds();
  EXPECT_EQ(ads.CountOf("show interstitial"), 0);
  EXPECT_EQ(ads.CountOf("show banner"), 1);
  EXPECT_EQ(ads.CountOf("rate me"), 1);
  EXPECT_EQ(AdsControl::interstitialCounter, 2);

  for (int gameOver = 2; gameOver <= 4; ++gameOver) {
    // The id is read before showAds(), as the control holds a new one by the time the call
    // returns.
    const AdsPlatform::AdId shown = control->interstitial();
    control->showAds();
    // One behind the banners: at gameOver = 2 there was one interstitial and there were two
    // banners, at 4 three and four.
    EXPECT_EQ(ads.CountOf("show interstitial"), gameOver - 1);
    EXPECT_EQ(ads.CountOf("show banner"), gameOver);
    // Closed at once on the desktop: the next one is already loaded, and it is a new one.
    EXPECT_NE(control->interstitial(), shown);
    EXPECT_EQ(ads.CountOf("destroy interstitial " + std::to_string(shown)), 1);
    EXPECT_EQ(ads.Requests().back(), "load interstitial " + std::to_string(control->interstitial()));
  }
  EXPECT_EQ(ads.CountOf("create banner"), 1) << "one banner serves every game over";
  control->HideBannerAds();
  EXPECT_EQ(ads.CountOf("hide banner"), 1);
  EXPECT_FALSE(control->GetRewardAvailable());
}

TEST_F(AdsControlTest, TheAdsObjectSurvivesScenesAndASecondOneGoes) {
  AdsControl* first = Place();
  EXPECT_EQ(first->gameObject().scene(), &h.engine().persistentScene());
  AdsControl* second = Place();
  EXPECT_TRUE(second->gameObject().isDestroyed());
  EXPECT_EQ(AdsControl::Instance(), first);
  EXPECT_EQ(ads.CountOf("create interstitial"), 1);
  // Destroy only marks an object until the step; the second one's end must not clear the instance
  // the first one holds.
  h.Step();
  EXPECT_EQ(AdsControl::Instance(), first);
}

// An engine a run (the bot's runs, the soak) makes an ads object a run; none may stay with the platform.
TEST_F(AdsControlTest, AnAdsObjectThatGoesTakesItsInterstitialAlong) {
  AdsControl* control = Place();
  const AdsPlatform::AdId interstitial = control->interstitial();
  engine::GameObject::Destroy(&control->gameObject());
  h.Step();
  ASSERT_EQ(AdsControl::Instance(), nullptr);
  EXPECT_EQ(ads.CountOf("destroy interstitial " + std::to_string(interstitial)), 1);
  // Its closed handler went with it: showing the old one afterwards makes no new interstitial.
  ads.ShowInterstitial(interstitial);
  EXPECT_EQ(ads.CountOf("create interstitial"), 1);
}

TEST(DesktopAdsPlatform, KeepsTheNewestRequestsOnly) {
  DesktopAdsPlatform ads;
  // With room for 10 this would load banners 1 to 25, and 16 to 25 would remain: the front is room
  // + 6, the back 2 * room + 5.
  for (int i = 1; i <= static_cast<int>(2 * DesktopAdsPlatform::kRequestsKept) + 5; ++i) ads.LoadBanner(i);
  EXPECT_EQ(ads.Requests().size(), DesktopAdsPlatform::kRequestsKept);
  EXPECT_EQ(ads.Requests().back(), "load banner " + std::to_string(2 * DesktopAdsPlatform::kRequestsKept + 5));
  EXPECT_EQ(ads.Requests().front(), "load banner " + std::to_string(DesktopAdsPlatform::kRequestsKept + 6));
}

}  // namespace
