/*
 * Builds the interface pieces a character scene is put together from and wires them to the
 * component that drives them later. MakeScreen comes first, because the builders that take a
 * Screen rely on its canvas, its localizer or its CharacterSelectUI. Handles to the new widgets
 * are stored in that component, which fills and switches them at run time. The coin popup differs:
 * its handles go into the BonusCoinPopup the caller passes in.
 */
#include "play/scenes/select/character_screen.h"

#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "world/player/character.h"
#include "play/widgets/gallery_ui.h"
#include "play/scenes/select/character_select_ui.h"
#include "play/popups/bonus_coin_popup.h"
#include "play/popups/message_popup.h"

using engine::GameObject;
using engine::Text;
using engine::Vec2;
using ui::kCentre;
using ui::kTop;

namespace character_screen {

Screen MakeScreen() {
  Screen screen;
  screen.camera = gallery::MakeWorldCamera(kBackground)->GetComponent<engine::Camera>();
  screen.canvas = gallery::MakeCanvas();
  screen.localizer = screen.canvas->AddComponent<UILabelLocalizer>();
  screen.localizer->StringTableName = "UI";
  screen.ui = screen.canvas->AddComponent<CharacterSelectUI>();
  return screen;
}

Text* MakeText(Screen& screen, const std::string& name, engine::Transform* parent, Vec2 anchor, Vec2 position, Vec2 size,
               const ui::LabelStyle& style, const std::string& key) {
  return ui::MakeLabel(name, parent, anchor, position, size, style, screen.localizer, key);
}

GameObject* MakePanel(const std::string& name, engine::Transform* parent, Vec2 anchor, Vec2 position, Vec2 size,
                      const std::string& frame) {
  return &ui::MakeImage(name, parent, anchor, position, size, "Sprites/UI/Panels#" + frame, true)->gameObject();
}

GameObject* MakeButton(Screen& screen, const std::string& name, engine::Transform* parent, Vec2 anchor, Vec2 position,
                       Vec2 size, const std::string& face, const std::string& icon, const std::string& captionKey,
                       std::function<void()> onClick) {
  const bool captioned = !captionKey.empty();
  // Offsets are from the button's centre. A captioned button 316 wide puts its icon at -158 + 52 =
  // -106, near the left end; without a caption the icon sits in the middle.
  const Vec2 iconAt = captioned ? Vec2{-size.x / 2 + 52, 4} : Vec2{0, 4};
  GameObject* button = ui::MakeButton(name, parent, anchor, position, size, face, icon, std::move(onClick), iconAt);
  if (captioned) {
    // An icon moves the caption 36 to the right and takes 72 off its width, so the right margin
    // stays the same. For a width of 316 the box is 316 - 16 - 72 = 228 wide and spans -78..150,
    // leaving 8 before the edge at 158; without an icon it spans -150..150.
    const float left = icon.empty() ? 0 : 36;
    MakeText(screen, "Label", &button->transform(), kCentre, {left, 4}, {size.x - 16 - 2 * left, size.y - 12},
             {36, ui::kLightInk, true}, captionKey);
  }
  return button;
}

void MakeTopBar(Screen& screen, const std::string& titleKey, std::function<void()> onBack) {
  engine::Transform* canvas = &screen.canvas->transform();
  GameObject* bar = MakePanel("TopBar", canvas, kTop, {0, -56}, {704, 100}, "panel_dark");
  if (onBack)
    ui::MakeButton("BackButton", &bar->transform(), {0, 0.5f}, {58, 0}, {84, 84}, "blue_round", "arrow_left",
                   std::move(onBack));
  MakeText(screen, "Title", &bar->transform(), kCentre, {-40, 2}, {340, 80}, {40, ui::kLightInk, true}, titleKey);
  ui::MakeImage("CoinIcon", &bar->transform(), {1, 0.5f}, {-180, 0}, {48, 48}, "Sprites/UI/Icons#coin");
  // Measured from the bar's right edge, the icon covers -204..-156 and this box -152..-12. It has
  // no string key, because RefreshCoins writes the number through the handle stored below.
  Text* coins = MakeText(screen, "CoinLabel", &bar->transform(), {1, 0.5f}, {-82, 2}, {140, 70},
                         {38, ui::kLightInk, true, 0, engine::TextAnchor::MiddleLeft});
  screen.ui->CoinLabel = coins->handle<Text>();
}

Character* MakeFigure(engine::Vec3 position, float scale) {
  // Created inactive and switched on at the end, so that LookObjectRoot is already set when the
  // figure becomes active.
  GameObject* root = GameObject::Create("SelectedCharacter", nullptr, false);
  root->transform().SetPosition(position);
  root->transform().SetLocalScale({scale, scale, 1});
  GameObject* lookRoot = GameObject::Create("LookObjectRoot", &root->transform());
  auto* figure = root->AddComponent<Character>();
  figure->LookObjectRoot = lookRoot;
  root->SetActive(true);
  return figure;
}

void MakeStartButton(Screen& screen, engine::Transform* parent, Vec2 anchor, Vec2 position, std::function<void()> onClick) {
  CharacterSelectUI* ui = screen.ui;
  GameObject* button = ui::MakeButton("StartButton", parent, anchor, position, {340, 96}, "green_wide", "", std::move(onClick));
  // CharacterSelectUI hides the whole button through this handle while a purchase is being
  // settled, and shows it again in ShowStartButton.
  ui->StartButtonObject = button->handle();

  // Owned: the caption and the arrow.
  GameObject* owned = ui::MakeRect("Arrow", &button->transform(), kCentre, {0, 0}, {340, 96});
  MakeText(screen, "Label", &owned->transform(), kCentre, {-26, 4}, {220, 80}, {40, ui::kLightInk, true}, "UI_START");
  ui::MakeImage("Icon", &owned->transform(), kCentre, {110, 4}, {64, 64}, "Sprites/UI/Icons#play");
  ui->ArrowImageObject = owned->handle();

  // Locked: the lock, the word and the price in coins, each on one line.
  GameObject* lock = &ui::MakeImage("LockIcon", &button->transform(), kCentre, {-140, 4}, {40, 40},
                                    "Sprites/UI/Badges#lock")->gameObject();
  ui->LockIconObject = lock->handle();
  // One row clear of the button's rim: lock -160..-120, word -116..44, coin 50..82, number 86..146.
  Text* price = MakeText(screen, "PriceLabel", &button->transform(), kCentre, {-36, 4}, {160, 76}, {32, ui::kLightInk, true});
  price->wrap = false;
  ui->PriceLabel = price->handle<Text>();
  Text* coins = MakeText(screen, "PriceCoinLabel", &button->transform(), kCentre, {116, 4}, {60, 60},
                         {28, ui::kLightInk, true, 0, engine::TextAnchor::MiddleLeft});
  coins->wrap = false;
  // A child of the number, so hiding PriceCoinLabel hides the coin too. The number's box starts at
  // 116 - 30 = 86, and 20 left of that puts the coin's centre at 66.
  ui::MakeImage("CoinIcon", &coins->transform(), {0, 0.5f}, {-20, 0}, {32, 32}, "Sprites/UI/Icons#coin");
  ui->PriceCoinLabel = coins->handle<Text>();
  lock->SetActive(false);
  price->gameObject().SetActive(false);
  coins->gameObject().SetActive(false);
}

// For the 384 by 236 balloon of the select scene the text box is 320 by 180. Shifted by 12 and 8,
// it leaves 44 free on the left and 36 at the bottom, but 20 on the right and at the top.
void MakeSpeechBalloon(Screen& screen, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject* balloon = MakePanel("SpeechBaloon", &screen.canvas->transform(), anchor, position, size, "speech");
  // Clear of the tail at the bottom left and of the rim all round.
  Text* speech = MakeText(screen, "SpeechLabel", &balloon->transform(), kCentre, {12, 8}, size - Vec2{64, 56},
                          {32, ui::kInk, true});
  screen.ui->SpeechBaloonRoot = balloon->handle();
  screen.ui->SpeechLabel = speech->handle<Text>();
}

void MakePopups(Screen& screen, MessagePopup& popup) {
  popup = ui::BuildMessagePopup(&screen.canvas->transform(), screen.localizer);
}

// The panel, labels and button hang under the backdrop, so RootObject alone can show or hide the
// popup. Both labels have no string key and need their text set through the handles.
void MakeCoinPopup(Screen& screen, BonusCoinPopup& popup, std::function<void()> onConfirm) {
  GameObject* root = ui::MakeBackdrop("CoinPopup", &screen.canvas->transform(), 0.6f);
  engine::Transform* r = &root->transform();
  MakePanel("Panel", r, kCentre, {0, 0}, {580, 500}, "panel");
  Text* message = MakeText(screen, "MessageLabel", r, kCentre, {0, 110}, {500, 180}, {36, ui::kInk, true});
  // A clear gap between the coin and its count, as on the game-over screen.
  ui::MakeImage("CoinIcon", r, kCentre, {-64, -22}, {64, 64}, "Sprites/UI/Icons#coin");
  // The coin ends at -32 and this box starts at -14; left alignment keeps that gap of 18 whatever
  // the number of digits.
  Text* count = MakeText(screen, "CoinCountLabel", r, kCentre, {66, -20}, {160, 80},
                         {56, ui::kInk, true, 0, engine::TextAnchor::MiddleLeft});
  MakeButton(screen, "ConfirmButton", r, kCentre, {0, -170}, {260, 96}, "green_wide", "", "UI_OK", std::move(onConfirm));
  popup.RootObject = root->handle();
  popup.MessageLabel = message->handle<Text>();
  popup.CoinCountLabel = count->handle<Text>();
}

}  // namespace character_screen
