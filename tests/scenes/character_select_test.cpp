// The character screen as a player meets it: the grid shows who is owned, locked and cleared; choosing
// changes the big view; start plays with an owned character or unlocks a locked one for coins; random
// mode and the back key lead to the play scene.
#include <gtest/gtest.h>

#include "data/tables/enum_registry.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "data/gamedata/game_data.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "world/player/character.h"
#include "play/directors/game_scene_director.h"
#include "play/scenes/game/game_scene.h"
#include "play/scenes/select/character_select_scene.h"
#include "play/scenes/select/character_select_ui.h"
#include "scenes_fixture.h"
#include "play/widgets/ui_text.h"

namespace {

using T = eCharacterType;

// Tests usually write a save with PrepareSave, open the screen with OpenSelect and then act
// through clicks on object paths. The director and ui pointers belong to the scene opened last, so
// a test that opens the screen again must go through OpenSelect, and neither pointer may be used
// once play has moved to another scene.
class CharacterSelectTest : public ScenesTest {
 protected:
  // A failed ASSERT leaves only this helper, not the test that called it.
  void OpenSelect() {
    Open(kCharacterSelectSceneName);
    director = CharacterSelectSceneDirector::Current();
    ASSERT_NE(director, nullptr);
    ui = director->UI.get();
    ASSERT_NE(ui, nullptr);
  }
  // Finds a grid button by the enum name in its object name, and gives null when the object or its
  // component is absent.
  CharacterSelectButton* Button(T type) {
    engine::GameObject* g = Find("Canvas/Contents/Button_" + Oakhollow::EnumName(type));
    return g ? g->GetComponent<CharacterSelectButton>() : nullptr;
  }
  // An empty result stands for a missing button, image or sprite alike, so a comparison with a
  // real name fails instead of crashing.
  std::string PortraitOf(T type) {
    CharacterSelectButton* b = Button(type);
    const engine::Sprite* s = b && b->Potrait.get() ? b->Potrait->sprite : nullptr;
    return s ? s->name : "";
  }
  // The look is the first child under the figure's look root, or null when there is none. Tests
  // compare its address before and after a choice to tell whether the look was loaded again.
  engine::GameObject* Look() const {
    Character* figure = ui->SelectedCharacterObject.get();
    return figure && figure->LookObjectRoot->transform().childCount() > 0
               ? &figure->LookObjectRoot->transform().GetChild(0)->gameObject()
               : nullptr;
  }
  // One renderer with a material other than the figure's default is enough for true. False
  // therefore means that every renderer present uses the default material.
  bool LookIsGrey() const {
    Character* figure = ui->SelectedCharacterObject.get();
    for (const auto& r : figure->spriteRenderers())
      if (r.get() && r->sharedMaterial() != figure->defaultMaterial()) return true;
    return false;
  }
  void Choose(T type) {
    Click("Canvas/Contents/Button_" + Oakhollow::EnumName(type));
    game->Step();
  }

  CharacterSelectSceneDirector* director = nullptr;
  CharacterSelectUI* ui = nullptr;
};

TEST_F(CharacterSelectTest, WithItsDirectorGoneTheScreenReadsNoSave) {
  PrepareSave(0, {T::Cowboy}, {}, T::Cowboy);
  OpenSelect();
  // Ownership is confirmed while the director lives, so that the false answer further down can
  // only come from its absence.
  ASSERT_TRUE(ui->HasCharacter(T::Cowboy));
  // The save belongs to the director; the screen must not read it after the director is gone.
  engine::GameObject::Destroy(&director->gameObject());
  game->Step();
  EXPECT_EQ(ui->User(), nullptr);
  EXPECT_FALSE(ui->HasCharacter(T::Cowboy));
  ui->RefreshCoins();
  // Cowboy is still owned in the stored save, but the button asks without a director and so has to
  // fall back to the portrait for characters not owned.
  Button(T::Cowboy)->Set(T::Cowboy, CharacterSelectUI::PotraitAtlasPath);
  EXPECT_EQ(PortraitOf(T::Cowboy), PortraitName(T::Cowboy, true)) << "shown as not owned";
}

TEST_F(CharacterSelectTest, TheGridShowsEveryCharacterOwnedLockedOrClearedInRowsOfFour) {
  PrepareSave(0, {T::Cowboy, T::Ninja}, {T::Ninja}, T::Cowboy);
  OpenSelect();

  // The template holds the default character; nineteen copies follow it.
  EXPECT_EQ(ui->CharacterButtonTable().size(), 19u);
  engine::RectTransform* content = ui->ScrollViewContentsRect.get();
  EXPECT_FLOAT_EQ(content->sizeDelta.y, 455);
  const engine::Vec2 first = ui->SelectButtonToCopy->GetComponent<engine::RectTransform>()->anchoredPosition();
  const T last = GameData::SortedCharacterEnumArray().back();
  const engine::Vec2 lastAt = Button(last)->GetComponent<engine::RectTransform>()->anchoredPosition();
  // With twenty buttons the last has index 19: 19 % 4 = 3 is its column and 19 / 4 = 4 its row,
  // both counted from 0. That puts it 3 * 91 = 273 to the right of the first button.
  EXPECT_FLOAT_EQ(lastAt.x, first.x + 3 * 91) << "column 3";
  // Rows grow downwards, so y falls by 4 * 87 = 348.
  EXPECT_FLOAT_EQ(lastAt.y, first.y - 4 * 87) << "row 4";

  struct Case {
    T type;
    std::string portrait;
    bool lock, medal;
  };
  // Portrait names are written out because they do not follow from the enum names: Cowboy shows
  // "Cow", Ninja "Shinobi", and the grey ending differs in case between Dracula and Black. Pelko
  // is not in the prepared list, yet counts as owned, being the default character.
  for (const Case& c : {Case{T::Pelko, "Pelko", false, false}, Case{T::Cowboy, "Cow", false, false},
                        Case{T::Ninja, "Shinobi", false, true}, Case{T::Dracula, "Qura_GRAY", true, false},
                        Case{T::Black, "Black_Gray", true, false}}) {
    SCOPED_TRACE(Oakhollow::EnumName(c.type));
    ASSERT_NE(Button(c.type), nullptr);
    EXPECT_EQ(PortraitOf(c.type), c.portrait);
    EXPECT_EQ(Button(c.type)->LockObject->activeSelf(), c.lock);
    EXPECT_EQ(Button(c.type)->MedalObject->activeSelf(), c.medal);
  }
  // The saved choice opens chosen, in colour, with its frame.
  EXPECT_EQ(ui->SelectedType(), T::Cowboy);
  EXPECT_TRUE(Button(T::Cowboy)->FrameOnSelect->activeSelf());
  EXPECT_FALSE(Button(T::Pelko)->FrameOnSelect->activeSelf());
  EXPECT_FALSE(LookIsGrey());
  // Three are the default Pelko plus Cowboy and Ninja from the save.
  EXPECT_EQ(ui->CollectCountLabel->text, "3");
  EXPECT_EQ(ui->TotalCountLabel->text, "20");
}

TEST_F(CharacterSelectTest, ChoosingChangesTheViewButTheSameChoiceKeepsItsLook) {
  PrepareSave(0, {T::Viking});
  OpenSelect();
  Choose(T::Viking);
  EXPECT_EQ(ui->SelectedType(), T::Viking);
  EXPECT_EQ(ui->SelectedCharacterName->text, director->String().Get("Character", "NAME_VIKING"));
  EXPECT_EQ(ui->SkillDescLabel->text, director->String().Get("Character", "SKILL_VIKING"));
  EXPECT_EQ(ui->SpeechLabel->text, director->String().Get("Character", "SPEECH_VIKING"));
  EXPECT_TRUE(Button(T::Viking)->FrameOnSelect->activeSelf());
  EXPECT_FALSE(Button(T::Viking)->FrameOnDefault->activeSelf());
  EXPECT_TRUE(Shown("Canvas/StartButton/Arrow"));
  EXPECT_FALSE(Shown("Canvas/StartButton/LockIcon"));

  engine::GameObject* look = Look();
  // Choosing the character already in view must keep the very same look object, not merely one
  // that looks alike.
  Choose(T::Viking);
  EXPECT_EQ(Look(), look) << "the same choice again does not reload the look";

  // Zombie is not in the save, so this choice covers the locked side: a new look in grey, and a
  // lock and price on the start button in place of the arrow.
  Choose(T::Zombie);
  EXPECT_NE(Look(), look);
  EXPECT_TRUE(LookIsGrey()) << "a locked character is shown in grey";
  EXPECT_TRUE(Shown("Canvas/StartButton/LockIcon"));
  EXPECT_TRUE(Shown("Canvas/StartButton/PriceLabel"));
  EXPECT_FALSE(Shown("Canvas/StartButton/Arrow"));
  EXPECT_EQ(ui->PriceLabel->text, director->String().Get("UI", "BM_PRICE"));
  EXPECT_EQ(ui->PriceCoinLabel->text, std::to_string(CharacterSelectUI::UnlockPrice()));
}

TEST_F(CharacterSelectTest, ACharacterWithoutARecordIsLoggedAndLeavesTheViewAsItWas) {
  OpenSelect();
  const std::string name = ui->SelectedCharacterName->text;
  engine::GameObject* look = Look();
  // No character has the value 42, so the lookup fails. Name, look and selected type must all stay
  // together as they were, with Pelko still selected.
  ui->ChangeCharacter(static_cast<T>(42), true);
  EXPECT_TRUE(game->log().Contains(engine::LogLevel::Error, "[CharacterSelectUI]not found character info - 42"));
  EXPECT_EQ(ui->SelectedCharacterName->text, name);
  EXPECT_EQ(Look(), look);
  EXPECT_EQ(ui->SelectedType(), T::Pelko);
}

TEST_F(CharacterSelectTest, UnlockingAsksWithThePriceAndTakesItOnlyOnYesThenShowsTheCharacterInColour) {
  // The screen is opened once just to read the price, and again after the save is written so that
  // it shows the new coins.
  OpenSelect();
  const int price = CharacterSelectUI::UnlockPrice();
  ASSERT_EQ(price, GameData::BM::CoinForCharacterUnlock()) << "the price is the table's";
  // The 7 coins beyond the price leave a remainder that can be told from both zero and an
  // untouched purse.
  PrepareSave(price + 7);
  OpenSelect();

  Choose(T::Mummy);
  Click("Canvas/StartButton");
  EXPECT_FALSE(Shown("Canvas/StartButton")) << "hidden until the question is answered";
  ASSERT_TRUE(Shown("Canvas/MessagePopup/YesOrNoGroup"));
  EXPECT_EQ(director->Popup.MessageLabel->text, "Unlock this character? Price: " + ui::GroupedNumber(price) + " coins");
  // No is answered first, so the same save can show that refusing costs nothing before the second
  // round answers yes.
  Click("Canvas/MessagePopup/YesOrNoGroup/NoButton");
  EXPECT_TRUE(Shown("Canvas/StartButton"));
  EXPECT_FALSE(Saved()->HasCharacter(T::Mummy)) << "no spends nothing";
  EXPECT_EQ(Saved()->Coin(), price + 7);

  Click("Canvas/StartButton");
  Click("Canvas/MessagePopup/YesOrNoGroup/YesButton");
  ASSERT_TRUE(Shown("Canvas/MessagePopup/ConfirmButton"));
  EXPECT_EQ(director->Popup.MessageLabel->text, director->String().Get("UI", "BM_SUCCESS"));
  Click("Canvas/MessagePopup/ConfirmButton");
  // The save is fetched anew after the purchase. It must hold the character, the selection and the
  // reduced coins together: price + 7 less the price leaves 7.
  auto saved = Saved();
  EXPECT_TRUE(saved->HasCharacter(T::Mummy));
  EXPECT_EQ(saved->SelectedCharacter(), T::Mummy);
  EXPECT_EQ(saved->Coin(), 7);
  EXPECT_EQ(Scene(), kCharacterSelectSceneName);
  EXPECT_TRUE(Shown("Canvas/StartButton/Arrow"));
  EXPECT_FALSE(Shown("Canvas/StartButton/LockIcon"));
  EXPECT_EQ(PortraitOf(T::Mummy), "Mummy");
  EXPECT_FALSE(Button(T::Mummy)->LockObject->activeSelf());
  EXPECT_FALSE(LookIsGrey()) << "the forced reload turns the grey look to colour";
  // The unlocked Mummy joins the default character, which makes two.
  EXPECT_EQ(ui->CollectCountLabel->text, "2");
  EXPECT_EQ(ui->CoinLabel->text, "7");

  // Start now plays with it.
  Click("Canvas/StartButton");
  game->Step();
  EXPECT_EQ(Scene(), kGameSceneName);
  // The play scene has its own director, so the choice is read from there and not from the select
  // screen's pointers.
  EXPECT_EQ(GameSceneDirector::Current()->SelectedCharacter(), T::Mummy);
}

TEST_F(CharacterSelectTest, WithoutEnoughCoinsTheUnlockIsRefusedAndNothingIsSpent) {
  OpenSelect();
  // One coin short is the closest case that must still be refused.
  const int coins = CharacterSelectUI::UnlockPrice() - 1;
  PrepareSave(coins);
  OpenSelect();
  // The ad network decides which popup a short purse gets: with one there is a yes or no question,
  // without one just a message to confirm.
  game->backend().SetAdNetwork(true);

  Choose(T::Pig);
  Click("Canvas/StartButton");
  ASSERT_TRUE(Shown("Canvas/MessagePopup/YesOrNoGroup"));
  EXPECT_EQ(director->Popup.MessageLabel->text, director->String().Get("UI", "MESSAGE_SHORT_MONEY_TO_GET_CHARACTER"));
  EXPECT_FALSE(Shown("Canvas/StartButton"));

  // Asking for the ad only tells that this edition has none; either way the start button comes back.
  Click("Canvas/MessagePopup/YesOrNoGroup/YesButton");
  EXPECT_EQ(director->Popup.MessageLabel->text, director->String().Get("UI", "NOT_SUPPORTED_FEATURE"));
  Click("Canvas/MessagePopup/ConfirmButton");
  EXPECT_TRUE(Shown("Canvas/StartButton/LockIcon"));
  EXPECT_FALSE(Shown("Canvas/MessagePopup"));

  Click("Canvas/StartButton");
  Click("Canvas/MessagePopup/YesOrNoGroup/NoButton");
  EXPECT_TRUE(Shown("Canvas/StartButton"));

  // Without an advertising network the player is only told, and the start button comes back.
  game->backend().SetAdNetwork(false);
  Click("Canvas/StartButton");
  ASSERT_TRUE(Shown("Canvas/MessagePopup/ConfirmButton"));
  EXPECT_EQ(director->Popup.MessageLabel->text, director->String().Get("UI", "MESSAGE_SHORT_MONEY"));
  Click("Canvas/MessagePopup/ConfirmButton");
  EXPECT_TRUE(Shown("Canvas/StartButton"));
  // Checked once at the end, after all three refusals, so a coin taken or a character given by any
  // of them would show here.
  auto saved = Saved();
  EXPECT_FALSE(saved->HasCharacter(T::Pig));
  EXPECT_EQ(saved->Coin(), coins);
  EXPECT_EQ(saved->SelectedCharacter(), T::Pelko);
}

TEST_F(CharacterSelectTest, StartBackAndRandomAllLeadToThePlaySceneEachWithItsChoice) {
  struct Case {
    const char* how;
    bool random;
    T selected;
  };
  // Thai is chosen on the screen in every case, but only start writes that choice to the save. The
  // other three ways out leave Pelko as the saved selection, and random also turns its mode on.
  for (const Case& c : {Case{"start", false, T::Thai}, Case{"back key", false, T::Pelko},
                        Case{"back button", false, T::Pelko}, Case{"random", true, T::Pelko}}) {
    SCOPED_TRACE(c.how);
    // Random mode is static and not tied to one opening of the screen, so each case begins by
    // switching it off.
    UserData::DisableRandomCharacterSelectionMode();
    PrepareSave(0, {T::Thai});
    OpenSelect();
    Choose(T::Thai);
    const std::string how = c.how;
    if (how == "start") Click("Canvas/StartButton");
    if (how == "back key") game->Back();
    if (how == "back button") Click("Canvas/TopBar/BackButton");
    if (how == "random") Click("Canvas/RandomButton");
    game->Step();
    EXPECT_EQ(Scene(), kGameSceneName);
    EXPECT_EQ(UserData::IsRandomCharacterSelectionMode(), c.random);
    EXPECT_EQ(Saved()->SelectedCharacter(), c.selected);
  }
}

TEST_F(CharacterSelectTest, RandomModeNeverPlaysTheSameCharacterTwiceInARow) {
  // With the default character these three make four owned, the number expected in the set at the
  // end.
  PrepareSave(0, {T::Cowboy, T::Knight, T::Skull});
  OpenSelect();
  Click("Canvas/RandomButton");
  game->Step();
  ASSERT_EQ(Scene(), kGameSceneName);
  T last = GameSceneDirector::Current()->SelectedCharacter();
  std::set<T> played{last};
  for (int run = 0; run < 24; ++run) {
    // What a game over records, the character of the run with it.
    GameSceneDirector::Current()->User().AddPlayRecord(1);
    // Opening the play scene again makes a new pick and a new director, so Current() has to be
    // asked again in each run.
    Open(kGameSceneName);
    const T now = GameSceneDirector::Current()->SelectedCharacter();
    EXPECT_NE(now, last) << "run " << run;
    EXPECT_TRUE(Saved()->HasCharacter(now));
    played.insert(now);
    last = now;
  }
  // The set keeps each character once, so four entries mean that all owned ones were played.
  // Comparing neighbours alone would also pass if two characters just took turns.
  EXPECT_EQ(played.size(), 4u) << "every owned character comes up";
}

}  // namespace
