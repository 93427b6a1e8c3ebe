/*
 * Builds the play scene's widget tree on two canvases and ties it to one InGameUI. BuildGameUI
 * makes the canvases, then calls one builder per screen; each creates its objects, binds its
 * buttons through Bind and stores handles in the matching member of InGameUI. Those handles are
 * how the running interface reaches the widgets, so a widget without one is fixed once built.
 * Creation order matters, since later siblings draw over earlier ones. The main canvas is left
 * inactive for the director to wake, after all handles are in place.
 */
#include "play/scenes/game/game_ui_layout.h"

#include <string>

#include "services/strings/ui_label_localizer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "foundation/objectfx/pixel_burst.h"
#include "play/directors/game_scene_director.h"
#include "play/hud/best_record_line.h"
#include "play/hud/in_game_ui.h"
#include "play/widgets/text_backdrop.h"
#include "play/widgets/ui_builder.h"
#include "play/widgets/ui_text.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using namespace ui;

namespace {

// Every button reaches the interface through its handle, so a press after the scene is gone does nothing.
std::function<void()> Bind(InGameUI* ui, void (InGameUI::*operation)()) {
  // The handle is resolved anew on each press, not once at binding. The raw pointer is used only
  // here, so ui must not be null when Bind is called.
  engine::Handle<InGameUI> target = ui->handle<InGameUI>();
  return [target, operation] {
    if (InGameUI* u = target.get()) (u->*operation)();
  };
}

// A standing character's view has 1.52 world units (152 canvas units) clear between two floors; messages
// over the world keep their lines and panel inside such a band.
constexpr float kMessageBandHeight = 152 - 2 * TextBackdrop::Padding.y;

// Shared by the captions that sit on buttons, from the pause menu to the popups, so a change here
// shows on all those screens.
const LabelStyle kButtonCaption{40, kLightInk, true, 3};
// Only the font size of this style is read below: the coin label repeats the other values with
// kGold in place of the light ink.
const LabelStyle kHudNumber{44, kLightInk, true, 4, engine::TextAnchor::MiddleLeft};
const LabelStyle kHudRecord{30, kLightInk, true, 3, engine::TextAnchor::MiddleRight};

Transform* T(GameObject* object) { return &object->transform(); }

// Builds everything shown during a run, including the parts that appear only on pause. The parts
// that start hidden are still created here and handed over as handles, so pausing needs no new
// objects.
void BuildHud(InGameUI& ui, Transform* canvas, UILabelLocalizer* loc) {
  GameObject* hud = MakeFill("HUD", canvas);
  // Dim is made before Root, so it lies behind the HUD's widgets. It hangs from HUD and not from
  // Root, so switching RootObject off does not take it away. The zero size is a placeholder that
  // Stretch replaces on the next line.
  engine::Image* dim = MakeImage("Dim", T(hud), kCentre, {0, 0}, {0, 0}, "");
  dim->GetComponent<engine::RectTransform>()->Stretch();
  dim->color = {0.02f, 0.02f, 0.06f, 0.55f};
  GameObject* root = MakeFill("Root", T(hud));

  // The floor badge hangs under the top bar once the run starts.
  // Tucked behind the top bar until then.
  GameObject* floorGroup = MakeRect("FloorGroup", T(root), kTop, {0, -66}, {220, 104});
  // The HUD's bars stay as they are for a whole run: each is drawn once into a layer.
  MakeImage("Badge", T(floorGroup), kCentre, {0, 0}, {220, 104}, "Sprites/UI/Panels#panel_dark", true)->layered = true;
  engine::Text* floor = MakeLabel("FloorLabel", T(floorGroup), kCentre, {0, -10}, {200, 84}, {68, kLightInk, true, 4}, loc, "", "1");

  // Made after FloorGroup so that it covers it. With positions taken as centres, the badge runs
  // from 14 to 118 units below the top edge and this bar from 6 to 122, which hides the badge
  // whole. Changing the height or the offset of either one can let the badge peek out.
  MakeImage("TopBar", T(root), kTop, {0, -64}, {708, 116}, "Sprites/UI/Panels#panel_dark", true)->layered = true;
  engine::Image* coinIcon = MakeImage("CoinSprite", T(root), {0, 1}, {62, -64}, {64, 64}, "Sprites/UI/Icons#coin");
  engine::Text* coins = MakeLabel("CoinLabel", T(root), {0, 1}, {210, -64}, {200, 70}, {kHudNumber.fontSize, kGold, true, 4, engine::TextAnchor::MiddleLeft}, loc, "", "0");
  // Both record labels are anchored to the right corner and end short of the pause button: their
  // right edge is at -272 + 150 = -122, the button's left edge at -64 - 44 = -108, which leaves 14
  // units. A wider button needs the labels moved too.
  engine::Text* best = MakeLabel("BestFloorLabel", T(root), {1, 1}, {-272, -46}, {300, 40}, kHudRecord, loc);
  engine::Text* average = MakeLabel("AverageFloorLabel", T(root), {1, 1}, {-272, -86}, {300, 40}, {28, kLightInk, false, 3, engine::TextAnchor::MiddleRight}, loc);
  GameObject* pause = MakeButton("PauseButton", T(root), {1, 1}, {-64, -64}, {88, 96}, "blue_round", "pause", Bind(&ui, &InGameUI::OnPause), {0, 4}, 56);

  engine::Text* notifying = MakeLabel("NotifyingLabel", T(root), kCentre, {0, 322}, {640, kMessageBandHeight}, WorldMessageStyle(44), loc);
  // The stage-clear message runs to five lines.
  notifying->KeepRoomForLines(5);
  // Hidden only after its room for lines is set. The handle stored below stays usable while the
  // object is inactive.
  notifying->gameObject().SetActive(false);
  // Stands in the middle of the screen, with its caption as a child, so one SetActive on the
  // button hides or shows both.
  GameObject* resume = MakeButton("ResumeButton", T(root), kCentre, {0, -20}, {168, 186}, "green_round", "play", Bind(&ui, &InGameUI::OnResume), {0, 6}, 96);
  MakeLabel("Label", T(resume), kCentre, {0, -140}, {400, 60}, kButtonCaption, loc, "UI_RESUME");
  resume->SetActive(false);

  // Under the resume button while paused: a way out that asks first, and the two sound switches.
  GameObject* pauseMenu = MakeFill("PauseMenu", T(root), false);
  // Bound to OnRestartFromPause, while the retry button of the game-over screen calls
  // OnRestartGame. The two are separate operations and must not be swapped, since this one is
  // pressed in the middle of a run.
  GameObject* restart = MakeButton("RestartButton", T(pauseMenu), kCentre, {0, -290}, {360, 124}, "orange_wide", "retry", Bind(&ui, &InGameUI::OnRestartFromPause), {-130, 4}, 64);
  MakeLabel("Label", T(restart), kCentre, {36, 4}, {250, 80}, kButtonCaption, loc, "UI_RESTART");
  // The two switches call the same operations as those in the setting popup. Each place has its
  // own Disabled badge and its own handle, so a change of the mute state concerns two badges per
  // sound, not one.
  GameObject* pauseSfx = MakeButton("SoundButton", T(pauseMenu), kCentre, {-90, -440}, {112, 124}, "blue_round", "sound_on", Bind(&ui, &InGameUI::OnMuteSoundSetting), {0, 6}, 64);
  GameObject* pauseSfxOff = &MakeImage("Disabled", T(pauseSfx), kCentre, {0, 6}, {64, 64}, "Sprites/UI/Badges#disabled")->gameObject();
  GameObject* pauseBgm = MakeButton("MusicButton", T(pauseMenu), kCentre, {90, -440}, {112, 124}, "blue_round", "music_on", Bind(&ui, &InGameUI::OnMuteBGMSetting), {0, 6}, 64);
  GameObject* pauseBgmOff = &MakeImage("Disabled", T(pauseBgm), kCentre, {0, 6}, {64, 64}, "Sprites/UI/Badges#disabled")->gameObject();
  // Both badges start hidden whatever the saved mute settings are, because nothing in this builder
  // reads them.
  pauseSfxOff->SetActive(false);
  pauseBgmOff->SetActive(false);

  // Hands the finished widgets over. A widget added above that must change during a run needs a
  // field in HUD and a line here.
  HUD& h = ui.InGameHUD;
  h.RootObject = root->handle();
  h.FloorGroupObject = floorGroup->handle();
  h.Dim = dim->handle<engine::Image>();
  h.CoinSprite = coinIcon->handle<engine::Image>();
  h.CoinLabel = coins->handle<engine::Text>();
  h.FloorLabel = floor->handle<engine::Text>();
  h.BestFloorLabel = best->handle<engine::Text>();
  h.AverageFloorLabel = average->handle<engine::Text>();
  h.NotifyingLabel = notifying->handle<engine::Text>();
  h.PauseButton = pause->handle();
  h.ResumeButton = resume->handle();
  h.PauseMenuObject = pauseMenu->handle();
  h.PauseSfxDisabledIcon = pauseSfxOff->handle();
  h.PauseBgmDisabledIcon = pauseBgmOff->handle();
}

// A round menu button with its caption under it; both leave together.
GameObject* MenuButton(const std::string& name, Transform* parent, Vec2 anchor, Vec2 position, const std::string& face,
                       const std::string& icon, std::function<void()> onClick, UILabelLocalizer* loc, const std::string& key) {
  // The callback is taken by value and moved on, so onClick is empty after this line.
  GameObject* b = MakeButton(name, parent, anchor, position, {112, 124}, face, icon, std::move(onClick), {0, 6}, 64);
  // As a child of the button the caption follows its position and visibility. The button's lower
  // edge is 62 below its centre and the caption's upper edge 96 - 25 = 71 below, so 9 units part
  // them.
  MakeLabel("Label", T(b), kCentre, {0, -96}, {220, 50}, {30, kLightInk, true, 3}, loc, key);
  return b;
}

// Builds the screen shown before a run starts: the title, the prompt to touch, the row of menu
// buttons and the hidden-characters button.
void BuildReadyScreen(InGameUI& ui, Transform* canvas, UILabelLocalizer* loc) {
  GameObject* root = MakeFill("ReadyUI", canvas);
  engine::Image* title = MakeImage("TitleImage", T(root), kCentre, {0, 330}, {600, 186}, "Sprites/UI/Title");
  engine::Text* start = MakeLabel("StartToTouchLabel", T(root), kCentre, {0, -78}, {640, kMessageBandHeight}, WorldMessageStyle(50), loc, "START_AFTER_TOUCH");
  // One line, shrunk to fit where a language's words run long: a second line would reach the floor below.
  start->wrap = false;
  // The row has four places 140 units apart, at x -210, -70, 70 and 210. This button and the
  // setting button take the outer two, the hidden buttons below the inner two.
  GameObject* character = MenuButton("CharacterButton", T(root), kBottom, {-210, 190}, "blue_round", "character", Bind(&ui, &InGameUI::OnSelectCharacter), loc, "UI_CHARACTERS");
  GameObject* setting = MenuButton("SettingButton", T(root), kBottom, {210, 190}, "blue_round", "settings", Bind(&ui, &InGameUI::OnSetting), loc, "UI_SETTING");
  // No game service in this edition: the two buttons stay in the design but out of sight.
  GameObject* leaderBoard = MenuButton("LeaderBoardButton", T(root), kBottom, {-70, 190}, "blue_round", "leaderboard", Bind(&ui, &InGameUI::OnLeaderBoard), loc, "");
  GameObject* achivement = MenuButton("AchivementButton", T(root), kBottom, {70, 190}, "blue_round", "achievement", Bind(&ui, &InGameUI::OnAchivement), loc, "");
  leaderBoard->SetActive(false);
  achivement->SetActive(false);
  GameObject* easterEgg = MakeButton("EasterEggButton", T(root), kCentre, {250, 120}, {112, 124}, "purple_round", "question", Bind(&ui, &InGameUI::OnEasterEgg), {0, 6}, 64);
  // The arrow is a child of the button, left of it, and so appears and vanishes with it. It has a
  // handle of its own because it can then be changed apart from the button.
  engine::Image* arrow = MakeImage("Arrow", T(easterEgg), kCentre, {-110, 4}, {64, 64}, "Sprites/UI/Badges#arrow");
  // Starts hidden; the handle stored in EasterEggButtonObject is the way to show it.
  easterEgg->SetActive(false);

  GameReadyUI& r = ui.ReadyUI;
  r.RootObject = root->handle();
  r.TitleImage = title->handle<engine::Image>();
  r.StartToTouchLabel = start->handle<engine::Text>();
  r.CharacterButtonObject = character->handle();
  r.LeaderBoardButtonObject = leaderBoard->handle();
  r.AchivementButtonObject = achivement->handle();
  r.SettingButtonObject = setting->handle();
  r.EasterEggButtonObject = easterEgg->handle();
  r.EasterEggArrow = arrow->handle<engine::Image>();
}

// Builds the result screen as one 720 x 1280 block whose parts all hang from the root, so moving
// the root moves the whole screen. The root starts 1300 units above the centre: its lower edge is
// then at 1300 - 640 = 660, just past the top edge of a 1280-high canvas at 640.
void BuildGameOverScreen(InGameUI& ui, Transform* canvas, UILabelLocalizer* loc) {
  // Waits above the screen and drops in.
  GameObject* root = MakeRect("GameOverUI", canvas, kCentre, {0, 1300}, {720, 1280});
  // Its buttons wait for the screen to settle (GameOverUI::OnGameOver).
  root->AddComponent<engine::CanvasGroup>();
  Transform* r = T(root);
  // Tall enough that the bottom row of buttons and their shadows sit inside its border.
  MakeImage("Panel", r, kCentre, {0, 8}, {640, 944}, "Sprites/UI/Panels#panel", true);
  MakeLabel("Title", r, kCentre, {0, 410}, {560, 90}, {64, kInk, true}, loc, "UI_GAME_OVER");
  MakeLabel("LastFloorCaption", r, kCentre, {0, 320}, {500, 50}, {32, kInk}, loc, "UI_LAST_FLOOR");
  // The "1" is only a starting text; the run's floor has to be written through LastFloorText.
  engine::Text* last = MakeLabel("LastFloorText", r, kCentre, {0, 225}, {500, 140}, {120, kInk, true}, loc, "", "1");
  engine::Text* best = MakeLabel("BestRecordFloorText", r, kCentre, {0, 120}, {540, 56}, {38, kInk, true}, loc);
  // Beside the run's floor, shown when it beat the best, its sparks behind it.
  GameObject* sparks = MakeRect("NewBestBurst", r, kCentre, {205, 262}, {210, 56});
  auto* burst = sparks->AddComponent<Oakhollow::PixelBurst>();
  engine::Text* newBest = MakeLabel("NewBestLabel", r, kCentre, {205, 262}, {210, 56}, {34, kGold, true, 4}, loc, "UI_NEW_BEST");
  // Only the label is switched off here. The burst's object keeps the state it was made with, and
  // the two are reached through separate handles.
  newBest->gameObject().SetActive(false);
  MakeImage("CoinIcon", r, kCentre, {-110, 44}, {60, 60}, "Sprites/UI/Icons#coin");
  engine::Text* coins = MakeLabel("CoinCountText", r, kCentre, {54, 44}, {240, 64}, {46, kInk, true, 0, engine::TextAnchor::MiddleLeft}, loc, "", "0");

  // The button has two faces in the same space: the plain caption, and the CoinsNeeded group with
  // a price. The caption covers y from -36 to 44 and the group's own caption from 6 to 46, so
  // showing both at once would print one over the other. Separate handles for the text and the
  // group let the interface choose.
  GameObject* newCharacter = MakeButton("NewCharacterButton", r, kCentre, {0, -80}, {500, 124}, "orange_wide", "gacha", Bind(&ui, &InGameUI::OnNewCharacter), {-190, 4}, 64);
  engine::Text* newCharacterText = MakeLabel("Label", T(newCharacter), kCentre, {36, 4}, {380, 80}, kButtonCaption, loc, "UI_NEW_CHARACTER");
  GameObject* coinGroup = MakeFill("CoinsNeeded", T(newCharacter));
  MakeLabel("Caption", T(coinGroup), kCentre, {36, 26}, {380, 40}, {28, kLightInk, true, 3}, loc, "UI_COINS_NEEDED");
  MakeImage("CoinIcon", T(coinGroup), kCentre, {-20, -20}, {40, 40}, "Sprites/UI/Icons#coin");
  // Made without a number: the amount still needed is written through CoinTextToNewCharacter.
  engine::Text* coinsNeeded = MakeLabel("Count", T(coinGroup), kCentre, {84, -20}, {140, 44}, {34, kLightInk, true, 3, engine::TextAnchor::MiddleLeft}, loc);

  GameObject* gift = MakeButton("GiftButton", r, kCentre, {-140, -230}, {250, 136}, "orange_square", "gift", Bind(&ui, &InGameUI::OnGiftBox), {0, 22}, 56);
  // Names the button until the countdown writes over it.
  engine::Text* remain = MakeLabel("RemainTime", T(gift), kCentre, {0, -32}, {226, 40}, {30, kLightInk, true, 3}, loc, "UI_GIFT");
  // Mirrors the gift button at x 140. Both are 250 wide, so a gap of 30 units stays between them.
  GameObject* ads = MakeButton("AdsButton", r, kCentre, {140, -230}, {250, 136}, "blue_square", "ads", Bind(&ui, &InGameUI::OnAdvertisement), {0, 22}, 56);
  MakeImage("Plus", T(ads), kCentre, {0, -30}, {44, 44}, "Sprites/UI/Icons#coinplus");
  // Has the same place and size as the gift button, so the two must not be visible together. This
  // one starts hidden and leaves the place to the gift.
  GameObject* cloud = MakeButton("CloudButton", r, kCentre, {-140, -230}, {250, 136}, "blue_square", "cloud", Bind(&ui, &InGameUI::OnSave), {0, 4}, 72);
  cloud->SetActive(false);

  // No handle is kept for this button or for the retry button, so they cannot be hidden one by one
  // through GameOverUI; they come and go with the root.
  MakeButton("CharacterButton", r, kCentre, {-200, -366}, {112, 124}, "blue_round", "character", Bind(&ui, &InGameUI::OnSelectCharacter), {0, 6}, 64);
  GameObject* retry = MakeButton("RetryButton", r, kCentre, {70, -366}, {360, 124}, "green_wide", "retry", Bind(&ui, &InGameUI::OnRestartGame), {-130, 4}, 64);
  MakeLabel("Label", T(retry), kCentre, {36, 4}, {250, 80}, kButtonCaption, loc, "UI_RETRY");

  // The handles are stored last, when every object exists. The root's handle is what moves the
  // screen in and out.
  GameOverUI& g = ui.GameOverUI;
  g._rootObject = root->handle();
  g.CoinCountText = coins->handle<engine::Text>();
  g.BestRecordFloorText = best->handle<engine::Text>();
  g.LastFloorText = last->handle<engine::Text>();
  g.AdsButtonObject = ads->handle();
  g.GiftButtonObject = gift->handle();
  g.CloudButtonObject = cloud->handle();
  g.RemainTimeTextToNextGift = remain->handle<engine::Text>();
  g.NewCharacterButtonObject = newCharacter->handle();
  g.NewCharacterButtonText = newCharacterText->handle<engine::Text>();
  g.NewCharacterForCoinGroup = coinGroup->handle();
  g.CoinTextToNewCharacter = coinsNeeded->handle<engine::Text>();
  g.NewBestLabel = newBest->handle<engine::Text>();
  g.NewBestBurst = burst->handle<Oakhollow::PixelBurst>();
}

// Builds the page that hints at the hidden characters. Its centre is 900 units above the middle of
// the canvas, so whoever shows the page has to bring it down as well. Only the page's root is
// handed over, as its content does not change.
void BuildEasterEggPage(InGameUI& ui, Transform* canvas, UILabelLocalizer* loc) {
  GameObject* page = MakeRect("EasterEggPage", canvas, kCentre, {0, 900}, {620, 700}, false);
  Transform* p = T(page);
  MakeImage("Panel", p, kCentre, {0, 0}, {620, 700}, "Sprites/UI/Panels#panel", true);
  MakeLabel("Title", p, kCentre, {0, 280}, {520, 70}, {46, kInk, true}, loc, "UI_HIDDEN_CHARACTERS");
  // Each name serves twice, as the object's name and as the sprite's name after the '#', so it
  // must match the portrait sheet exactly. The order here is the order from left to right.
  const char* portraits[] = {"BlackGirl", "Black", "WhiteGirl", "White"};
  // The row is centred: x is -195, -65, 65 and 195 for i from 0 to 3. At 112 wide, the portraits
  // stand 18 units apart. A fifth name would need a new bound, start and step.
  for (int i = 0; i < 4; ++i)
    MakeImage(portraits[i], p, kCentre, {-195.f + 130.f * static_cast<float>(i), 120}, {112, 112}, std::string("Sprites/UI/Portraits#") + portraits[i]);
  MakeLabel("Hint", p, kCentre, {0, -70}, {540, 200}, {32, kInk}, loc, "UI_HIDDEN_CHARACTERS_HINT");
  MakeButton("CloseButton", p, kCentre, {0, -250}, {112, 124}, "red_round", "close", Bind(&ui, &InGameUI::OnCloseEasterEgg), {0, 6}, 64);
  ui.EasterEggPageObject = page->handle();
}

// A wide setting button: icon on the left, caption beside it.
GameObject* SettingButton(const std::string& name, Transform* parent, float y, const std::string& icon,
                          std::function<void()> onClick, UILabelLocalizer* loc, const std::string& key) {
  // The icon sits at {-170, 4}, the same offset BuildSettingPopup gives the Disabled badges that
  // must cover it. Move one and the other has to follow.
  GameObject* b = MakeButton(name, parent, kCentre, {0, y}, {480, 116}, "blue_wide", icon, std::move(onClick), {-170, 4}, 64);
  MakeLabel("Label", T(b), kCentre, {40, 4}, {330, 80}, kButtonCaption, loc, key);
  return b;
}

// Builds one panel with three contents that share its space: the function buttons, the language
// buttons and the staff roll. Each has its own handle, so the interface can show one and hide the
// others. The title, the close button and the version label belong to the panel itself and stay
// through the switch.
void BuildSettingPopup(InGameUI& ui, Transform* canvas, UILabelLocalizer* loc) {
  GameObject* root = MakeBackdrop("SettingPopup", canvas, 0.6f);
  Transform* r = T(root);
  MakeImage("Panel", r, kCentre, {0, 0}, {640, 1060}, "Sprites/UI/Panels#panel", true);
  MakeLabel("Title", r, kCentre, {0, 450}, {420, 80}, {50, kInk, true}, loc, "UI_SETTING");
  MakeButton("CloseButton", r, kCentre, {250, 450}, {96, 104}, "red_round", "close", Bind(&ui, &InGameUI::OnCloseSetting), {0, 4}, 56);

  GameObject* functions = MakeFill("FunctionButtons", r);
  // The four wide buttons step down by 140 units, from 270 to -150. Each is 116 high, which leaves
  // 24 between neighbours.
  GameObject* sfx = SettingButton("SoundButton", T(functions), 270, "sound_on", Bind(&ui, &InGameUI::OnMuteSoundSetting), loc, "UI_SOUND_EFFECTS");
  GameObject* sfxOff = &MakeImage("Disabled", T(sfx), kCentre, {-170, 4}, {64, 64}, "Sprites/UI/Badges#disabled")->gameObject();
  GameObject* bgm = SettingButton("MusicButton", T(functions), 130, "music_on", Bind(&ui, &InGameUI::OnMuteBGMSetting), loc, "UI_MUSIC");
  GameObject* bgmOff = &MakeImage("Disabled", T(bgm), kCentre, {-170, 4}, {64, 64}, "Sprites/UI/Badges#disabled")->gameObject();
  // The results of this call and the next are dropped: these two buttons never change on their own
  // and are hidden with the FunctionButtons group.
  SettingButton("LanguageButton", T(functions), -10, "language", Bind(&ui, &InGameUI::OnLanguageButton), loc, "UI_LANGUAGE");
  SettingButton("StaffButton", T(functions), -150, "staff", Bind(&ui, &InGameUI::OnStaffRollSetting), loc, "UI_STAFF");
  GameObject* social = MakeButton("SocialButton", T(functions), kCentre, {0, -300}, {112, 124}, "blue_round", "social", Bind(&ui, &InGameUI::OnFacebook), {0, 6}, 64);
  // As in the pause menu, the badges start hidden without a look at the saved settings.
  sfxOff->SetActive(false);
  bgmOff->SetActive(false);

  // Each language names itself, in the font that covers its script.
  GameObject* languages = MakeFill("LanguageButtons", r, false);
  // One row per language button. The flag is the sprite's name after '#' in the badge sheet, the
  // caption is shown as written, and the language only chooses the caption's font. The press goes
  // through operation, so language and operation must agree within a row.
  struct Entry {
    const char* name;
    const char* flag;
    const char* caption;
    eLanguage language;
    void (InGameUI::*operation)();
    Vec2 position;
  };
  // The order of the rows is fixed by the handles stored at the end, which take buttons by index:
  // 0 English, 1 Korean, 2 Japanese, 3 Russian. Reordering the rows alone would give the handles
  // the wrong buttons.
  const Entry entries[] = {
      {"EnglishButton", "flag_en", "English", eLanguage::English, &InGameUI::OnEnglish, {-140, 230}},
      {"KoreanButton", "flag_ko", "한국어", eLanguage::Korean, &InGameUI::OnKorean, {140, 230}},
      {"JapaneseButton", "flag_ja", "日本語", eLanguage::Japanese, &InGameUI::OnJapanese, {-140, -70}},
      {"RussianButton", "flag_ru", "Русский", eLanguage::Russian, &InGameUI::OnRussian, {140, -70}},
  };
  // Its length and the loop's bound must both match the number of entries; neither is derived from
  // the table.
  GameObject* buttons[4] = {};
  for (int i = 0; i < 4; ++i) {
    const Entry& e = entries[i];
    // The positions form a grid of two by two, with x at -140 or 140 and y at 230 or -70. The 300
    // units between rows hold the button and the caption below it: the upper caption ends at 230 -
    // 144 = 86, the lower button starts at -70 + 78 = 8.
    GameObject* b = MakeButton(e.name, T(languages), kCentre, e.position, {176, 156}, "blue_square", "", Bind(&ui, e.operation));
    MakeImage("Flag", T(b), kCentre, {0, 6}, {88, 64}, std::string("Sprites/UI/Badges#") + e.flag);
    // No localizer is passed, so the caption stays in its own language whichever one is chosen,
    // and its font has to be set by hand on the next line.
    engine::Text* caption = MakeLabel("Label", T(b), kCentre, {0, -116}, {240, 56}, {36, kInk, true}, nullptr, "", e.caption);
    caption->font = UILabelLocalizer::GetFont(e.language);
    buttons[i] = b;
  }
  // One mark serves all four buttons. It is made last, so that it draws over them, and at the
  // centre of the group, so it has to be moved to the chosen button before it means anything.
  GameObject* mark = &MakeImage("SelectedMark", T(languages), kCentre, {0, 0}, {64, 64}, "Sprites/UI/Badges#mark")->gameObject();

  // The credits are long: tight lines, so they stand between the title and the version.
  engine::Text* staff = MakeLabel("StaffRoll", r, kCentre, {0, -22}, {560, 870}, {28, kInk, true}, loc);
  staff->lineSpacing = 0.84f;
  // Hidden at first because it covers the same area as the function buttons.
  staff->gameObject().SetActive(false);
  engine::Text* version = MakeLabel("VersionLabel", r, kCentre, {0, -482}, {400, 36}, {28, kInk}, loc);

  SettingPopup& s = ui.SettingPopup;
  s.RootObject = root->handle();
  s.RootFunctionButtons = functions->handle();
  s.RootLanguageButtons = languages->handle();
  s.SfxSoundDisabledIcon = sfxOff->handle();
  s.BgmSoundDisabledIcon = bgmOff->handle();
  // The indexes follow the order of entries above.
  s.EnglishButtonObject = buttons[0]->handle();
  s.KoreanButtonObject = buttons[1]->handle();
  s.JapaneseButtonObject = buttons[2]->handle();
  s.RussianButtonObject = buttons[3]->handle();
  s.SelectedLanguageIconObject = mark->handle();
  s.StaffRollLabel = staff->handle<engine::Text>();
  s.VersionLabel = version->handle<engine::Text>();
  s.SocialButtonObject = social->handle();
}

// Builds the popup that tells of coins received. The message and the number are made without a
// text, so both must be written through their handles before the popup is shown; the icon and the
// confirm button are fixed.
void BuildBonusCoinPopup(InGameUI& ui, Transform* canvas, UILabelLocalizer* loc) {
  GameObject* root = MakeBackdrop("BonusCoinPopup", canvas, 0.6f);
  Transform* r = T(root);
  MakeImage("Panel", r, kCentre, {0, 0}, {580, 500}, "Sprites/UI/Panels#panel", true);
  engine::Text* message = MakeLabel("MessageLabel", r, kCentre, {0, 140}, {500, 130}, {38, kInk, true}, loc);
  MakeImage("CoinIcon", r, kCentre, {-110, 0}, {80, 80}, "Sprites/UI/Icons#coin");
  engine::Text* count = MakeLabel("CoinCountLabel", r, kCentre, {56, 0}, {220, 90}, {64, kInk, true, 0, engine::TextAnchor::MiddleLeft}, loc);
  // The button has no icon, so its caption is centred, unlike the captions beside an icon, which
  // are shifted to the right.
  GameObject* ok = MakeButton("ConfirmButton", r, kCentre, {0, -160}, {260, 116}, "green_wide", "", Bind(&ui, &InGameUI::OnConfirmBonusCoinPopup));
  MakeLabel("Label", T(ok), kCentre, {0, 4}, {220, 80}, kButtonCaption, loc, "UI_OK");
  ui.BonusCoinPopup.RootObject = root->handle();
  ui.BonusCoinPopup.MessageLabel = message->handle<engine::Text>();
  ui.BonusCoinPopup.CoinCountLabel = count->handle<engine::Text>();
}

// Builds the waiting screen and, unlike the other builders, takes no localizer. The word is
// aligned to the left, so characters added after it would not shift its start.
void BuildLoadingScreen(InGameUI& ui, Transform* canvas) {
  GameObject* root = MakeBackdrop("LoadingScreen", canvas, 0.7f);
  MakeImage("Panel", T(root), kCentre, {0, 0}, {420, 130}, "Sprites/UI/Panels#panel_dark", true);
  // The text is a fixed word in Latin letters, which every language's font draws.
  engine::Text* text = MakeLabel("LoadingText", T(root), kCentre, {0, 0}, {360, 80}, {44, kLightInk, true, 3, engine::TextAnchor::MiddleLeft}, nullptr, "", "Loading");
  ui.LoadingScreen.RootObject = root->handle();
  ui.LoadingScreen.LoadingText = text->handle<engine::Text>();
}

}  // namespace

// The caller wires the director and wakes it only after this returns, since GameUI and Popup are
// set in here. The returned pointer is to a component on the new canvas and is not the caller's to
// delete. worldCamera may be null.
InGameUI* BuildGameUI(GameSceneDirector& director, engine::Camera* worldCamera) {
  GameObject* canvasObject = GameObject::Create(kGameUiCanvasName, nullptr, false);
  canvasObject->SetLayer(engine::Layers::UI);
  canvasObject->AddComponent<engine::Canvas>()->sortingOrder = 10;
  canvasObject->AddComponent<engine::RectTransform>()->Stretch();
  // Created before any label, because each builder passes it on to MakeLabel.
  auto* localizer = canvasObject->AddComponent<UILabelLocalizer>();
  localizer->StringTableName = "UI";
  auto* ui = canvasObject->AddComponent<InGameUI>();
  Transform* canvas = T(canvasObject);

  // The first child of the canvas, so the HUD and the screens built later draw over it.
  engine::Text* line = MakeLabel("BestRecordLine", canvas, kCentre, {0, 0}, {720, 44}, {28, {1, 1, 1, 0.9f}, true, 2}, localizer);
  line->wrap = false;
  // The dashes run off both edges: a line across the tower, not a label to shrink.
  engine::Component::Destroy(line->GetComponent<TextFitter>());
  // Switched off while its component is added and given the camera; it is switched back on at the
  // end of the function.
  line->gameObject().SetActive(false);
  auto* bestLine = line->gameObject().AddComponent<BestRecordLine>();
  // Without a camera the handle stays unset and the rest of the interface is built all the same.
  if (worldCamera) bestLine->LinkedWorldCamera = worldCamera->handle<engine::Camera>();

  // The order of these calls is the drawing order: the HUD at the bottom, then the effects, the
  // ready screen and the game-over screen on top. No handle is kept for PopupEffects, so its name
  // is part of what other code can rely on.
  BuildHud(*ui, canvas, localizer);
  MakeFill("PopupEffects", canvas);
  BuildReadyScreen(*ui, canvas, localizer);
  BuildGameOverScreen(*ui, canvas, localizer);

  // The popups draw over every other interface of the scene, the tutorial's guiding finger included.
  GameObject* popupsObject = GameObject::Create(kGameUiPopupCanvasName, nullptr, false);
  popupsObject->SetLayer(engine::Layers::UI);
  popupsObject->AddComponent<engine::Canvas>()->sortingOrder = kPopupSortingOrder;
  // The popups have their own canvas object and so their own localizer, reading the same "UI"
  // table as the first.
  auto* popupLocalizer = popupsObject->AddComponent<UILabelLocalizer>();
  popupLocalizer->StringTableName = "UI";
  Transform* popups = T(popupsObject);
  BuildEasterEggPage(*ui, popups, popupLocalizer);
  BuildSettingPopup(*ui, popups, popupLocalizer);
  BuildBonusCoinPopup(*ui, popups, popupLocalizer);
  // The message popup goes to the director and not to InGameUI, unlike the other popups here.
  director.Popup = BuildMessagePopup(popups, popupLocalizer);
  BuildLoadingScreen(*ui, popups);
  // This canvas is active from here on, while the main one still sleeps. Whether a popup shows
  // therefore rests on its own root object, not on the canvas.
  popupsObject->SetActive(true);

  // The line is active again in itself, yet stays out of sight until its parent canvas is woken.
  line->gameObject().SetActive(true);
  director.GameUI = ui->handle<InGameUI>();
  return ui;
}
