#pragma once
// Anything drawn by the world cameras (sprites, particles). Registered with the render system while
// enabled, sorted by sorting layer, then sorting order, then depth (further first).
#include <cstdint>

#include "engine/math/vec.h"
#include "engine/render/sorting_layers.h"
#include "engine/scene/component.h"

namespace engine {

class Camera;
class Painter;

class WorldRenderable : public Component {
 public:
  int sortingLayer = SortingLayers::IdOf("Default");
  int sortingOrder = 0;

  void SetSortingLayerName(std::string_view name) { sortingLayer = SortingLayers::IdOf(name); }
  std::string_view sortingLayerName() const { return SortingLayers::NameOf(sortingLayer); }

  // Draws with `worldToOutput`: output x = wx * sx + ox, output y = wy * sy + oy (sy < 0: y down).
  struct View {
    float sx, sy, ox, oy;
    Vec2 Apply(Vec3 w) const { return {w.x * sx + ox, w.y * sy + oy}; }
  };
  virtual void Draw(Painter& painter, const View& view) = 0;

  void OnEnable() override;
  void OnDisable() override;
  uint32_t registrationOrder() const { return registrationOrder_; }

 private:
  friend class RenderSystem;
  uint32_t registrationOrder_ = 0;
};

}  // namespace engine
