/*
 * Builds interface objects in code, from bare rectangles up to the whole message popup. The larger
 * builders start from MakeRect or MakeFill, which create an object on the UI layer, place it and
 * set its active state last. MakeLabel and MakeButton ask for an inactive object, add their
 * components and only then switch it on. BuildMessagePopup stacks these pieces under a dimming
 * backdrop and returns handles to four of them.
 */
#include "play/widgets/ui_builder.h"

#include "services/strings/ui_label_localizer.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "play/directors/scene_director.h"
#include "play/popups/message_popup.h"
#include "play/widgets/text_backdrop.h"
#include "play/widgets/ui_text.h"

using engine::GameObject;
using engine::Vec2;

namespace ui {

GameObject* MakeRect(const std::string& name, engine::Transform* parent, Vec2 anchor, Vec2 position, Vec2 size,
                     bool active) {
  GameObject* g = GameObject::Create(name, parent, false);
  g->SetLayer(engine::Layers::UI);
  auto* rt = g->AddComponent<engine::RectTransform>();
  // Both anchors sit on one point, so `size` is the rectangle's own size and does not stretch with
  // the parent.
  rt->anchorMin = rt->anchorMax = anchor;
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(position);
  g->SetActive(active);
  return g;
}

GameObject* MakeFill(const std::string& name, engine::Transform* parent, bool active) {
  GameObject* g = GameObject::Create(name, parent, false);
  g->SetLayer(engine::Layers::UI);
  g->AddComponent<engine::RectTransform>()->Stretch();
  g->SetActive(active);
  return g;
}

engine::Image* MakeImage(const std::string& name, engine::Transform* parent, Vec2 anchor, Vec2 position, Vec2 size,
                         const std::string& sprite, bool sliced) {
  GameObject* g = MakeRect(name, parent, anchor, position, size);
  auto* image = g->AddComponent<engine::Image>();
  if (!sprite.empty()) image->SetSprite(sprite);
  image->type = sliced ? engine::Image::Type::Sliced : engine::Image::Type::Simple;
  image->preserveAspect = !sliced;
  // Images made here are decoration: an icon on a button must not catch the press meant for the
  // button's face.
  image->raycastTarget = false;
  return image;
}

engine::Text* MakeLabel(const std::string& name, engine::Transform* parent, Vec2 anchor, Vec2 position, Vec2 size,
                        const LabelStyle& style, UILabelLocalizer* localizer, const std::string& key,
                        const std::string& text) {
  GameObject* g = MakeRect(name, parent, anchor, position, size, false);
  // Ahead of the text, so it is drawn under it.
  if (style.backdrop) g->AddComponent<TextBackdrop>();
  auto* label = g->AddComponent<engine::Text>();
  label->text = text;
  // The size has to be set before the fitter wakes, because TextFitter::Awake records the size it
  // finds as the designed one.
  label->fontSize = style.fontSize;
  label->color = style.color;
  label->bold = style.bold;
  label->alignment = style.alignment;
  label->raycastTarget = false;
  if (style.outline > 0) {
    label->outlineWidth = style.outline;
    label->outlineColor = kShade;
  }
  // An empty key is registered too: the popup's message label relies on this, as its text is not a
  // fixed table entry.
  if (localizer) localizer->LocalizeInfoList.push_back({label->handle<engine::Text>(), key});
  g->AddComponent<TextFitter>();
  g->SetActive(true);
  return label;
}

GameObject* MakeButton(const std::string& name, engine::Transform* parent, Vec2 anchor, Vec2 position, Vec2 size,
                       const std::string& face, const std::string& icon, std::function<void()> onClick,
                       Vec2 iconPosition, float iconSize) {
  GameObject* g = MakeRect(name, parent, anchor, position, size, false);
  auto* image = g->AddComponent<engine::Image>();
  image->SetSprite("Sprites/UI/Buttons#" + face);
  image->type = engine::Image::Type::Sliced;
  auto* button = g->AddComponent<engine::Button>();
  button->targetGraphic = image;
  // The pressed frame is found by name: "green_wide" loads "green_wide_pressed" from the same
  // sheet, so a new face needs both sprites.
  button->pressedSprite = engine::Sprites::Load("Sprites/UI/Buttons#" + face + "_pressed");
  // An empty function is not added, since calling one would throw on the press.
  if (onClick) button->AddListener(std::move(onClick));
  if (!icon.empty()) MakeImage("Icon", &g->transform(), kCentre, iconPosition, {iconSize, iconSize}, "Sprites/UI/Icons#" + icon);
  g->SetActive(true);
  return g;
}

GameObject* MakeBackdrop(const std::string& name, engine::Transform* parent, float alpha, bool active) {
  GameObject* g = MakeFill(name, parent, false);
  // The dim is a child of its own, made before the caller adds any content under the returned
  // object. Unlike MakeImage, it leaves raycastTarget alone, because it has to receive presses.
  GameObject* dim = MakeFill("Backdrop", &g->transform());
  auto* image = dim->AddComponent<engine::Image>();
  image->color = {0, 0, 0, alpha};
  // A button without operations: a press on it is the interface's, never the tower's.
  auto* swallow = dim->AddComponent<engine::Button>();
  // Pressed and resting looks are made equal, so the dim does not flash or shift when touched.
  swallow->pressedTint = swallow->normalTint;
  swallow->pressedOffset = 0;
  g->SetActive(active);
  return g;
}

MessagePopup BuildMessagePopup(engine::Transform* parent, UILabelLocalizer* localizer) {
  MessagePopup popup;
  // MakeBackdrop leaves its object inactive by default, so the popup is built hidden.
  GameObject* root = MakeBackdrop("MessagePopup", parent, 0.6f);
  engine::Transform* r = &root->transform();
  MakeImage("Panel", r, kCentre, {0, 0}, {580, 460}, "Sprites/UI/Panels#panel", true);
  engine::Text* message = MakeLabel("MessageLabel", r, kCentre, {0, 70}, {500, 230}, {36, kInk, true}, localizer);
  // Wraps a director's member function as a click handler. The director is looked up at the press
  // and not captured here, so the popup follows whichever one is current and does nothing when
  // there is none.
  auto onDirector = [](void (SceneDirector::*operation)()) {
    return [operation] {
      if (SceneDirector* director = SceneDirector::TryInstance()) (director->*operation)();
    };
  };
  GameObject* confirm = MakeButton("ConfirmButton", r, kCentre, {0, -140}, {260, 116}, "green_wide", "",
                                   onDirector(&SceneDirector::OnConfirmByMessagePopup));
  MakeLabel("Label", &confirm->transform(), kCentre, {0, 4}, {220, 80}, {40, kLightInk, true, 3}, localizer, "UI_OK");
  // Yes and No share a group so they can be switched as one. They span -245..-15 and 15..245
  // across, while the confirm button covers -130..130 at the same height, so the group and the
  // confirm button must not be shown together.
  GameObject* group = MakeFill("YesOrNoGroup", r);
  GameObject* yes = MakeButton("YesButton", &group->transform(), kCentre, {-130, -140}, {230, 116}, "green_wide", "",
                               onDirector(&SceneDirector::OnYesByMessagePopup));
  MakeLabel("Label", &yes->transform(), kCentre, {0, 4}, {190, 80}, {40, kLightInk, true, 3}, localizer, "UI_YES");
  GameObject* no = MakeButton("NoButton", &group->transform(), kCentre, {130, -140}, {230, 116}, "red_wide", "",
                              onDirector(&SceneDirector::OnNoByMessagePopup));
  MakeLabel("Label", &no->transform(), kCentre, {0, 4}, {190, 80}, {40, kLightInk, true, 3}, localizer, "UI_NO");
  popup.RootObject = root->handle();
  popup.ConfirmButtonObject = confirm->handle();
  popup.YesOrNoGroupObject = group->handle();
  popup.MessageLabel = message->handle<engine::Text>();
  return popup;
}

}  // namespace ui
