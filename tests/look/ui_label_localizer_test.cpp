/*
 * Checks a component that fills text labels from a string table, picks their font by language and
 * updates both when a language change is broadcast. The fixture stores English and builds two
 * labels, one whose key the sample table holds and one whose key it lacks. The tests step the
 * harness, send notifications and read the labels back; the font choice is also tested directly,
 * without the fixture.
 */
#include "services/strings/ui_label_localizer.h"

#include <gtest/gtest.h>

#include "services/bus/notifications.h"
#include "engine/io/preferences.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "look_test_support.h"

using engine::GameObject;

namespace {

class LocalizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Preferences::SetInt("LANGUAGE", static_cast<int>(eLanguage::English));
    CreateDirectorObject<SceneDirector>("Director");

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    greeting = GameObject::Create("Greeting", &canvas->transform())->AddComponent<engine::Text>();
    untranslated = GameObject::Create("Untranslated", &canvas->transform())->AddComponent<engine::Text>();
    untranslated->SetText("as designed");
    // Differs from the English font, so the first test can tell that the font was replaced
    // although the text was kept.
    untranslated->font = "Fonts/Russian";

    // Created inactive so that the table name and label list are in place before SetActive(true)
    // starts the localizer.
    GameObject* screen = GameObject::Create("Screen", &canvas->transform(), false);
    localizer = screen->AddComponent<UILabelLocalizer>();
    localizer->StringTableName = "Sample";
    localizer->LocalizeInfoList = {{greeting->handle<engine::Text>(), "HELLO"},
                                   {untranslated->handle<engine::Text>(), "NOT_IN_THE_TABLE"}};
    screen->SetActive(true);
  }

  engine::Harness harness;
  ResourceRootScope resources{LookFixtureRoot()};
  engine::Text* greeting = nullptr;
  engine::Text* untranslated = nullptr;
  UILabelLocalizer* localizer = nullptr;
};

}  // namespace

TEST_F(LocalizerTest, FillsLabelsBeforeTheFirstFrameAndFollowsLanguageChanges) {
  harness.Step();
  EXPECT_EQ(greeting->text, "Hello there");
  EXPECT_EQ(greeting->font, "Fonts/BMHANNA_11yrs_ttf");
  EXPECT_EQ(untranslated->text, "as designed") << "a missing key leaves the designed text";
  EXPECT_EQ(untranslated->font, "Fonts/BMHANNA_11yrs_ttf") << "but the font still follows the language";

  SceneDirector::Notification().Send(Notifications::ChangeLanguage, {eLanguage::Japanese});
  EXPECT_EQ(greeting->text, "こんにちは");
  EXPECT_EQ(greeting->font, "Fonts/cinecaption226");
  EXPECT_EQ(untranslated->text, "as designed");
  EXPECT_EQ(untranslated->font, "Fonts/cinecaption226");
  EXPECT_EQ(engine::Preferences::GetInt("LANGUAGE"), 3) << "the choice is stored for the next screen";
}

TEST_F(LocalizerTest, DestroyedScreenIgnoresLaterLanguageChanges) {
  harness.Step();
  GameObject::Destroy(&localizer->gameObject());
  GameObject::Destroy(&greeting->gameObject());
  // Lets the destruction take effect before the message goes out. The untranslated label survives
  // as the witness: a localizer still listening would turn its font to Fonts/Russian.
  harness.Step();
  SceneDirector::Notification().Send(Notifications::ChangeLanguage, {eLanguage::Russian});
  EXPECT_EQ(untranslated->font, "Fonts/BMHANNA_11yrs_ttf");
}

TEST(UILabelLocalizerFont, FontPerLanguage) {
  engine::LogCapture log;
  EXPECT_EQ(UILabelLocalizer::GetFont(eLanguage::Korean), "Fonts/BMHANNA_11yrs_ttf");
  EXPECT_EQ(UILabelLocalizer::GetFont(eLanguage::English), "Fonts/BMHANNA_11yrs_ttf");
  EXPECT_EQ(UILabelLocalizer::GetFont(eLanguage::Japanese), "Fonts/cinecaption226");
  EXPECT_EQ(UILabelLocalizer::GetFont(eLanguage::Russian), "Fonts/Russian");
  EXPECT_TRUE(log.lines().empty());
  // A value without a font of its own falls back to the Korean and English font and logs its
  // number; the four languages above must log nothing.
  EXPECT_EQ(UILabelLocalizer::GetFont(static_cast<eLanguage>(7)), "Fonts/BMHANNA_11yrs_ttf");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[UILabelLocalizer]Unknown language - 7"));
}
