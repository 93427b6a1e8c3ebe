#pragma once
// Draws one sprite at its object's transform: scaled by the transform, turned about z, mirrored by a
// negative x scale, a half turn about y, or flipX. Colour multiplies the sprite; alpha is colour.a.
#include <memory>
#include <string_view>

#include "engine/math/vec.h"
#include "engine/render/material.h"
#include "engine/render/world_renderable.h"

namespace engine {

struct Sprite;

class SpriteRenderer : public WorldRenderable {
 public:
  enum class DrawMode { Simple, Tiled };

  const Sprite* sprite = nullptr;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  // Tiled: the sprite repeats across `size` (world units) from its pivot corner; Simple ignores size.
  DrawMode drawMode = DrawMode::Simple;
  Vec2 size{1, 1};

  // Loads the sprite by reference ("Sprites/Items/Coin#coin0"); nullptr (and a warning) when missing.
  void SetSprite(std::string_view reference);
  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  // This renderer's material instance (nullptr: plain sprite).
  Material* material() const { return material_.get(); }
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

  // World-space bounds of the drawn sprite (ignoring rotation), for culling and tests.
  Rect worldBounds() const;

  void Draw(Painter& painter, const View& view) override;

 private:
  std::shared_ptr<Material> material_;
};

}  // namespace engine
