/*
 * Builds the coin gain label as a small interface tree: a sized root, a stretched panel and a
 * stretched text. The root stays inactive until its children and the popup component are in place,
 * and is then switched on. Registration ties the builder to one fixed path.
 */
#include "world/templates/level/coin_label_template.h"

#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/prefab_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "world/templates/level/template_parts.h"
#include "world/items/acquired_coin_popup.h"

namespace {

using namespace level_templates;

// The coins' gold, the colour every coin wears.
const engine::Color kCoinGold = engine::Color::FromRgba8(255, 214, 64);
const engine::Color kCoinShade = engine::Color::FromRgba8(110, 64, 16);

// The child takes its size from the root's rectangle, so changing kCoinLabel.size resizes panel
// and text together.
engine::RectTransform* FillParent(engine::GameObject* object) {
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->Stretch();
  return rect;
}

// AcquiredCoinPopup joins the root here, so a spare made ahead of play is whole (its own Create still adds
// it to a label built without it).
engine::GameObject* BuildCoinLabel(const std::string& path) {
  engine::GameObject* root = NewRoot(path, engine::Layers::UI);
  auto* rect = root->AddComponent<engine::RectTransform>();
  rect->sizeDelta = kCoinLabel.size;

  engine::GameObject* background = NewChild(root, "Background");
  FillParent(background);
  auto* panel = background->AddComponent<engine::Image>();
  panel->SetSprite("Sprites/UI/Panels#label_bg");
  panel->type = engine::Image::Type::Sliced;
  panel->raycastTarget = false;

  engine::GameObject* count = NewChild(root, "Count");
  FillParent(count);
  auto* text = count->AddComponent<engine::Text>();
  // Placeholder in the label's "+N" form, shown until a real count is set.
  text->SetText("+0");
  text->fontSize = kCoinLabel.fontSize;
  text->bold = true;
  text->wrap = false;
  text->color = kCoinGold;
  text->outlineWidth = kCoinLabel.outlineWidth;
  text->outlineColor = kCoinShade;
  text->raycastTarget = false;

  // Added after the panel and the text, so both already exist when the popup component is created.
  root->AddComponent<AcquiredCoinPopup>();
  root->SetActive(true);
  return root;
}

}  // namespace

void RegisterCoinLabelTemplate() { engine::Prefabs::Register(kCoinLabelPath, BuildCoinLabel); }
