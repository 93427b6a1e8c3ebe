/*
 * Builds a floor's row of blocks from left to right, each block's place following from the drawn
 * width of the one before. Decorate runs the row and CreateBlock supplies each block with its
 * width. Start and the level's warm-up both call Decorate, and _decorated makes the later call do
 * nothing.
 */
#include "world/levelgen/floor_decorator.h"

#include "engine/app/random.h"
#include "engine/io/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "foundation/objectfx/engine_extension.h"

// Index 1 with variant 2 gives "Prefabs/Floor/Underground/Block2"; index 9 gives
// "Prefabs/Floor/Block2".
std::string FloorDecorator::BlockPath(eMapTheme theme, int variant) {
  static const char* const kFolders[] = {"", "Underground/", "Castle/", "Desert/", "Pyramid/",
                                         "Roof/", "Skeleton/", "Snow/", "Baseball/"};
  const int index = static_cast<int>(theme);
  const char* folder = index >= 1 && index <= 8 ? kFolders[index] : "";
  return std::string("Prefabs/Floor/") + folder + "Block" + std::to_string(variant);
}

engine::GameObject* FloorDecorator::CreateBlock(float& width) {
  // The upper bound is excluded, which gives variants 1 to 3.
  _blockPathBuilder = BlockPath(MapType, engine::Random::Range(1, 4));
  engine::GameObject* block =
      engine::Prefabs::Exists(_blockPathBuilder) ? engine::Prefabs::Instantiate(_blockPathBuilder, &transform()) : nullptr;
  auto* renderer = block ? block->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
  if (!renderer || !renderer->sprite) {
    engine::Log::Error("[FloorDecorator]not found block path - " + _blockPathBuilder);
    if (block) engine::GameObject::Destroy(block);
    return nullptr;
  }
  if (Oakhollow::EngineExtension::YesOrNo()) block->transform().SetLocalScale(_flipScale);
  width = renderer->sprite->worldSize().x;
  ++_blockCount;
  return block;
}

void FloorDecorator::Start() { Decorate(); }

void FloorDecorator::Decorate() {
  if (_decorated) return;
  // Set before any block is made, so a row cut short by a missing template is not tried again.
  _decorated = true;
  _floorLeftPositionX = CenterPositionX - Width * 0.5f;
  _floorRightPositionX = CenterPositionX + Width * 0.5f;
  float width = 0;
  engine::GameObject* block = CreateBlock(width);
  if (!block) return;
  float x = _floorLeftPositionX;
  _blockPosition = {x, BlockCenterY, 0};
  block->transform().SetLocalPosition(_blockPosition);
  float step = width * 0.5f;
  while (true) {
    // From here x is the next block's left edge. With blocks 1 wide on a floor from -3.6 to 3.6,
    // it goes from -3.6 to -3.22, then -2.34, and so on; the ninth block starts at 2.94 and
    // reaches past the end to 3.94.
    x += step - BlockOverlap;
    if (x >= _floorRightPositionX) break;
    block = CreateBlock(width);
    if (!block) return;
    _blockPosition = {x + width * 0.5f, BlockCenterY, 0};
    block->transform().SetLocalPosition(_blockPosition);
    // The first step was half a width because x stood at that block's centre; later ones start
    // from a left edge.
    step = width;
  }
}
