#pragma once
// An interface image: a sprite (simple, or nine-sliced by the borders of its frame) or, without one, a
// plain rectangle of its colour (panels, screen fades).
#include <memory>
#include <string_view>

#include "engine/render/material.h"
#include "engine/ui/graphic.h"

namespace engine {

struct Sprite;

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced };
  const Sprite* sprite = nullptr;
  Type type = Type::Simple;
  // Keeps the sprite's proportions inside the rectangle, centred.
  bool preserveAspect = false;
  // A nine-slice that mostly keeps still (a bar of the HUD): drawn once into a layer of its own and
  // copied from it while it keeps its look. Its shadow's half-clear texels may then round one step
  // apart from the piecewise copy's, so panels that come and go are left to draw in pieces.
  bool layered = false;
  std::shared_ptr<Material> material;

  void SetSprite(std::string_view reference);
  // Sizes the rect transform to the sprite's art pixels x 4 canvas units.
  void SetNativeSize();

  void DrawUi(Painter& painter, const UiDrawContext& context) override;
  void OnDestroy() override;
};

}  // namespace engine
