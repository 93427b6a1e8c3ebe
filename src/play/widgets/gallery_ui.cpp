/*
 * Builds interface objects, a canvas and a world camera in code, without templates. MakeRect is
 * the base of MakeLabel and MakeButton: it creates the object switched off, and they switch it on
 * once their components are set. A direct caller of MakeRect has to do that itself.
 */
#include "play/widgets/gallery_ui.h"

#include "engine/app/application.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace engine;

namespace gallery {

RectTransform* MakeRect(const std::string& name, Transform* parent, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject* g = GameObject::Create(name, parent, false);
  auto* rt = g->AddComponent<RectTransform>();
  // With both anchors on one point, sizeDelta is the actual size and not a margin to the parent.
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = {0.5f, 0.5f};
  rt->SetAnchoredPosition(position);
  rt->sizeDelta = size;
  return rt;
}

Text* MakeLabel(const std::string& name, Transform* parent, Vec2 anchor, Vec2 position, Vec2 size,
                const std::string& text, int fontSize) {
  RectTransform* rt = MakeRect(name, parent, anchor, position, size);
  auto* label = rt->gameObject().AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = Color::FromRgba8(255, 248, 230);
  // Lets a press on a caption through to the button beneath it.
  label->raycastTarget = false;
  rt->gameObject().SetActive(true);
  return label;
}

GameObject* MakeButton(const std::string& name, Transform* parent, Vec2 anchor, Vec2 position, Vec2 size,
                       const std::string& face, const std::string& icon, const std::string& caption, int fontSize,
                       std::function<void()> onClick) {
  RectTransform* rt = MakeRect(name, parent, anchor, position, size);
  GameObject* g = &rt->gameObject();
  auto* image = g->AddComponent<Image>();
  image->SetSprite("Sprites/UI/Buttons#" + face);
  image->type = Image::Type::Sliced;
  auto* button = g->AddComponent<Button>();
  button->targetGraphic = image;
  // Each face needs a second sprite in the sheet, named with the suffix "_pressed".
  button->pressedSprite = Sprites::Load("Sprites/UI/Buttons#" + face + "_pressed");
  button->AddListener(std::move(onClick));
  // Icon and caption are optional, and an empty string leaves the child out. Given both, they
  // share the same centre and the caption is added after the icon.
  if (!icon.empty()) {
    RectTransform* iconRect = MakeRect("Icon", &g->transform(), {0.5f, 0.5f}, {0, 4}, {64, 64});
    auto* iconImage = iconRect->gameObject().AddComponent<Image>();
    iconImage->SetSprite("Sprites/UI/Icons#" + icon);
    iconImage->raycastTarget = false;
    iconRect->gameObject().SetActive(true);
  }
  // The caption keeps clear of the rim: a 200 x 80 button gets a 184 x 72 label.
  if (!caption.empty()) MakeLabel("Label", &g->transform(), {0.5f, 0.5f}, {0, 4}, size - Vec2{16, 8}, caption, fontSize);
  g->SetActive(true);
  return g;
}

GameObject* MakeWorldCamera(Color clear) {
  GameObject* g = GameObject::Create("Main Camera", nullptr, false);
  auto* cam = g->AddComponent<Camera>();
  // Half the view's height, chosen to keep the width at 7.2 units: a 720 x 1280 screen gives 6.4.
  // It is worked out once, at creation.
  cam->orthographicSize = 3.6f * static_cast<float>(Screen::height()) / static_cast<float>(Screen::width());
  cam->backgroundColor = clear;
  g->transform().SetPosition({0, 0, -10});
  g->SetActive(true);
  return g;
}

GameObject* MakeCanvas() {
  GameObject* g = GameObject::Create("Canvas", nullptr, false);
  g->AddComponent<Canvas>();
  g->SetActive(true);
  return g;
}

}  // namespace gallery
