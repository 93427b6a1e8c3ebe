/*
 * Assembles interface pieces as object trees in code and hands out handles to the parts that
 * change while the screen runs. MakeScreen comes first, since the other makers that take a Screen
 * use its canvas, localizer or CharacterSelectUI. Fixed captions go through Localize into the
 * localizer's list, while changing labels are stored as handles in CharacterSelectUI or in a
 * popup. ApplyLanguageFont belongs at the end, because it reaches only the labels that exist by
 * then.
 */
#include "scenes/select/character_screen.h"

#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "player/character.h"
#include "scene/scene_director.h"
#include "scenes/gallery/gallery_ui.h"
#include "scenes/select/character_select_ui.h"
#include "ui/popups/bonus_coin_popup.h"
#include "ui/popups/message_popup.h"
#include "ui/ui_text.h"

using engine::GameObject;
using engine::Text;
using engine::Vec2;

namespace character_screen {

namespace {

// Anchors are fractions of the parent's rectangle with y pointing up, so kTop is the middle of the
// top edge and offsets from it go down with a negative y.
constexpr Vec2 kTop{0.5f, 1.f};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr engine::Color kLight = engine::Color::FromRgba8(255, 248, 230);

engine::Image* AddImage(GameObject* g, const std::string& sprite, bool sliced) {
  auto* image = g->AddComponent<engine::Image>();
  image->SetSprite(sprite);
  // Slicing keeps the corners of the art at their own size and stretches only what lies between,
  // so one frame serves panels of different sizes.
  if (sliced) image->type = engine::Image::Type::Sliced;
  return image;
}

// An inactive rectangle to hang pieces on.
GameObject* Box(const std::string& name, engine::Transform* parent, Vec2 anchor, Vec2 position, Vec2 size) {
  // The caller has to activate the result once it is filled, or leave it hidden on purpose as
  // MakeStartButton does with the lock.
  return &gallery::MakeRect(name, parent, anchor, position, size)->gameObject();
}

}  // namespace

Screen MakeScreen() {
  Screen screen;
  screen.camera = gallery::MakeWorldCamera(kBackground)->GetComponent<engine::Camera>();
  screen.canvas = gallery::MakeCanvas();
  screen.localizer = screen.canvas->AddComponent<UILabelLocalizer>();
  screen.localizer->StringTableName = "UI";
  screen.ui = screen.canvas->AddComponent<CharacterSelectUI>();
  return screen;
}

void Localize(Screen& screen, Text* label, const std::string& key) {
  // Nothing is written to the label here: its handle and key join the list, and the localizer
  // fills in the text. A null label is skipped.
  if (label) screen.localizer->LocalizeInfoList.push_back({label->handle<Text>(), key});
}

void Fit(Text* label) {
  if (label) label->gameObject().AddComponent<TextFitter>();
}

Text* MakeText(const std::string& name, engine::Transform* parent, Vec2 anchor, Vec2 position, Vec2 size, int fontSize,
               engine::Color color) {
  // The label starts empty; its text comes through Localize or from whoever is given its handle.
  Text* label = gallery::MakeLabel(name, parent, anchor, position, size, "", fontSize);
  label->color = color;
  return label;
}

GameObject* MakePanel(const std::string& name, engine::Transform* parent, Vec2 anchor, Vec2 position, Vec2 size,
                      const std::string& frame) {
  engine::RectTransform* rect = gallery::MakeRect(name, parent, anchor, position, size);
  // The panel takes no touches itself, so they go on to what lies behind it; in a popup that is
  // the veil, which stops them.
  AddImage(&rect->gameObject(), "Sprites/UI/Panels#" + frame, true)->raycastTarget = false;
  rect->gameObject().SetActive(true);
  return &rect->gameObject();
}

GameObject* MakeButton(Screen& screen, const std::string& name, engine::Transform* parent, Vec2 anchor, Vec2 position,
                       Vec2 size, const std::string& face, const std::string& icon, const std::string& captionKey,
                       std::function<void()> onClick) {
  // The single space asks for a caption whose text the localizer supplies later; the lookup of the
  // child "Label" below relies on that caption being there.
  GameObject* button = gallery::MakeButton(name, parent, anchor, position, size, face, icon, captionKey.empty() ? "" : " ",
                                           36, std::move(onClick));
  if (!captionKey.empty()) {
    Text* caption = button->transform().Find("Label")->gameObject().GetComponent<Text>();
    caption->bold = true;
    if (!icon.empty()) {
      // The icon stands at the left end, the caption fills the rest.
      auto* iconRect = button->transform().Find("Icon")->gameObject().GetComponent<engine::RectTransform>();
      // On a button 250 wide the icon's centre is at -73, and the caption, 146 wide, runs from -37
      // to 109. The margin of 16 on the right stays the same at other widths, but the button must
      // be wider than 104 for the caption to have room.
      iconRect->SetAnchoredPosition({-size.x / 2 + 52, 4});
      auto* captionRect = caption->GetComponent<engine::RectTransform>();
      captionRect->SetAnchoredPosition({36, 4});
      captionRect->sizeDelta = {size.x - 104, size.y - 12};
    }
    Fit(caption);
    Localize(screen, caption, captionKey);
  }
  return button;
}

void MakeTopBar(Screen& screen, const std::string& titleKey, std::function<void()> onBack) {
  engine::Transform* canvas = &screen.canvas->transform();
  GameObject* bar = MakePanel("TopBar", canvas, kTop, {0, -56}, {704, 100}, "panel_dark");
  // An empty function counts as false, so a screen that passes none gets no back button; the title
  // stays where it is either way.
  if (onBack)
    gallery::MakeButton("BackButton", &bar->transform(), {0, 0.5f}, {58, 0}, {84, 84}, "blue_round", "arrow_left", "", 28,
                        std::move(onBack));
  // Shifted left to make room for the coins. Measured from the middle of the bar, the title covers
  // -210 to 130, the coin icon 148 to 196 and the count 200 to 340, inside a half width of 352.
  Text* title = MakeText("Title", &bar->transform(), kCentre, {-40, 2}, {340, 80}, 40, kLight);
  title->bold = true;
  Fit(title);
  Localize(screen, title, titleKey);
  GameObject* coin = Box("CoinIcon", &bar->transform(), {1, 0.5f}, {-180, 0}, {48, 48});
  AddImage(coin, "Sprites/UI/Icons#coin", false)->raycastTarget = false;
  coin->SetActive(true);
  Text* coins = MakeText("CoinLabel", &bar->transform(), {1, 0.5f}, {-82, 2}, {140, 70}, 38, kLight);
  coins->alignment = engine::TextAnchor::MiddleLeft;
  coins->bold = true;
  // The count is a number and so is not localised; CharacterSelectUI gets the handle instead.
  screen.ui->CoinLabel = coins->handle<Text>();
}

Character* MakeFigure(engine::Vec3 position, float scale) {
  GameObject* root = GameObject::Create("SelectedCharacter", nullptr, false);
  root->transform().SetPosition(position);
  root->transform().SetLocalScale({scale, scale, 1});
  GameObject* lookRoot = GameObject::Create("LookObjectRoot", &root->transform());
  auto* figure = root->AddComponent<Character>();
  // Set while the root is still inactive, so the component already has its look root when
  // activation wakes it.
  figure->LookObjectRoot = lookRoot;
  root->SetActive(true);
  return figure;
}

// One button carries two looks, owned and locked, as sibling children. CharacterSelectUI receives
// handles to the parts of both, so it can switch between them without rebuilding the button.
void MakeStartButton(Screen& screen, engine::Transform* parent, Vec2 anchor, Vec2 position, std::function<void()> onClick) {
  CharacterSelectUI* ui = screen.ui;
  GameObject* button = gallery::MakeButton("StartButton", parent, anchor, position, {340, 96}, "green_wide", "", "", 36,
                                           std::move(onClick));
  ui->StartButtonObject = button->handle();

  // Owned: the caption and the arrow.
  GameObject* owned = Box("Arrow", &button->transform(), kCentre, {0, 0}, {340, 96});
  Text* caption = MakeText("Label", &owned->transform(), kCentre, {-26, 4}, {220, 80}, 40, kLight);
  caption->bold = true;
  Fit(caption);
  Localize(screen, caption, "UI_START");
  GameObject* arrow = Box("Icon", &owned->transform(), kCentre, {110, 4}, {64, 64});
  AddImage(arrow, "Sprites/UI/Icons#play", false)->raycastTarget = false;
  arrow->SetActive(true);
  owned->SetActive(true);
  // The handle is to the whole owned group, not just the arrow, so hiding it hides the "Start"
  // caption too.
  ui->ArrowImageObject = owned->handle();

  // Locked: the lock, the word and the price in coins, each on one line.
  GameObject* lock = Box("LockIcon", &button->transform(), kCentre, {-132, 4}, {48, 48});
  AddImage(lock, "Sprites/UI/Badges#lock", false)->raycastTarget = false;
  ui->LockIconObject = lock->handle();
  Text* price = MakeText("PriceLabel", &button->transform(), kCentre, {-20, 4}, {168, 76}, 32, kLight);
  price->bold = true;
  price->wrap = false;
  Fit(price);
  ui->PriceLabel = price->handle<Text>();
  Text* coins = MakeText("PriceCoinLabel", &button->transform(), kCentre, {137, 4}, {58, 60}, 30, kLight);
  coins->bold = true;
  coins->wrap = false;
  coins->alignment = engine::TextAnchor::MiddleLeft;
  Fit(coins);
  // Hung on the left edge of the coin label, so it shows and hides with it and needs no handle.
  // The label covers 108 to 166 from the button's middle and the icon 70 to 106, just clear of the
  // price text, which ends at 64.
  GameObject* coinIcon = Box("CoinIcon", &coins->transform(), {0, 0.5f}, {-20, 0}, {36, 36});
  AddImage(coinIcon, "Sprites/UI/Icons#coin", false)->raycastTarget = false;
  coinIcon->SetActive(true);
  ui->PriceCoinLabel = coins->handle<Text>();
  // The button starts in its owned look; these three stay hidden until a locked character needs
  // them.
  lock->SetActive(false);
  price->gameObject().SetActive(false);
  coins->gameObject().SetActive(false);
}

// The size must be larger than 64 by 56, since the label gets what is left: a balloon of 400 by
// 160 leaves 336 by 104. The balloon is active from the start, as MakePanel wakes it.
void MakeSpeechBalloon(Screen& screen, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject* balloon = MakePanel("SpeechBaloon", &screen.canvas->transform(), anchor, position, size, "speech");
  // Clear of the tail at the bottom left and of the rim all round.
  Text* speech = MakeText("SpeechLabel", &balloon->transform(), kCentre, {12, 8}, size - Vec2{64, 56}, 32, kInk);
  Fit(speech);
  screen.ui->SpeechBaloonRoot = balloon->handle();
  screen.ui->SpeechLabel = speech->handle<Text>();
}

namespace {

// A full-screen veil that takes every touch, so nothing behind a popup can be pressed.
GameObject* MakeVeil(const std::string& name, engine::Transform* parent) {
  // Left inactive on return, so a popup built on it stays hidden until its RootObject is
  // activated.
  GameObject* root = GameObject::Create(name, parent, false);
  root->AddComponent<engine::RectTransform>()->Stretch();
  // Unlike the panels and icons, this image keeps its raycastTarget setting, because catching
  // touches is its task.
  auto* dim = AddImage(root, "Sprites/UI/Panels#dim", false);
  dim->color = engine::Color{0, 0, 0, 0.6f};
  return root;
}

void Call(void (SceneDirector::*method)()) {
  // The director is looked up at the press, not when the button is built, so the button holds no
  // pointer that could go stale. With no director the press does nothing.
  if (SceneDirector* director = SceneDirector::TryInstance()) (director->*method)();
}

}  // namespace

void MakeMessagePopup(Screen& screen, MessagePopup& popup) {
  GameObject* root = MakeVeil("MessagePopup", &screen.canvas->transform());
  GameObject* panel = MakePanel("Panel", &root->transform(), kCentre, {0, 0}, {620, 440}, "panel");
  Text* message = MakeText("MessageLabel", &panel->transform(), kCentre, {0, 56}, {560, 250}, 36, kInk);
  Fit(message);
  GameObject* confirm = MakeButton(screen, "ConfirmButton", &panel->transform(), kCentre, {0, -142}, {260, 96},
                                   "green_wide", "", "UI_OK", [] { Call(&SceneDirector::OnConfirmByMessagePopup); });
  // The group sits on the same spot as the confirm button, so only one of the two may be visible
  // at a time; the popup gets handles to both to choose between them.
  GameObject* group = Box("YesOrNoGroup", &panel->transform(), kCentre, {0, -142}, {560, 96});
  MakeButton(screen, "YesButton", &group->transform(), kCentre, {-140, 0}, {250, 96}, "green_wide", "", "UI_YES",
             [] { Call(&SceneDirector::OnYesByMessagePopup); });
  MakeButton(screen, "NoButton", &group->transform(), kCentre, {140, 0}, {250, 96}, "red_wide", "", "UI_NO",
             [] { Call(&SceneDirector::OnNoByMessagePopup); });
  group->SetActive(true);
  popup.RootObject = root->handle();
  popup.ConfirmButtonObject = confirm->handle();
  popup.YesOrNoGroupObject = group->handle();
  popup.MessageLabel = message->handle<Text>();
}

// Here the caller supplies the confirm handler, which is moved into the button, rather than going
// through Call to the director. The popup receives the root, the message and the count, while the
// coin icon never changes and gets no handle.
void MakeCoinPopup(Screen& screen, BonusCoinPopup& popup, std::function<void()> onConfirm) {
  GameObject* root = MakeVeil("CoinPopup", &screen.canvas->transform());
  GameObject* panel = MakePanel("Panel", &root->transform(), kCentre, {0, 0}, {620, 500}, "panel");
  Text* message = MakeText("MessageLabel", &panel->transform(), kCentre, {0, 110}, {560, 180}, 36, kInk);
  Fit(message);
  GameObject* coin = Box("CoinIcon", &panel->transform(), kCentre, {-70, -22}, {64, 64});
  AddImage(coin, "Sprites/UI/Icons#coin", false)->raycastTarget = false;
  coin->SetActive(true);
  Text* count = MakeText("CoinCountLabel", &panel->transform(), kCentre, {40, -20}, {160, 80}, 56, kInk);
  count->bold = true;
  count->alignment = engine::TextAnchor::MiddleLeft;
  MakeButton(screen, "ConfirmButton", &panel->transform(), kCentre, {0, -170}, {260, 96}, "green_wide", "", "UI_OK",
             std::move(onConfirm));
  popup.RootObject = root->handle();
  popup.MessageLabel = message->handle<Text>();
  popup.CoinCountLabel = count->handle<Text>();
}

void ApplyLanguageFont(Screen& screen) {
  const std::string font = UILabelLocalizer::GetFont(SceneDirector::String().Language());
  // The argument true includes inactive objects; without it the hidden popups and the locked price
  // labels would keep their old font.
  for (Text* label : screen.canvas->GetComponentsInChildren<Text>(true)) label->font = font;
}

}  // namespace character_screen
