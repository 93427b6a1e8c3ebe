// Where the templates' pictures fall against their boxes and the world: floors across the 7.2-unit
// screen with their top on the walking line, things on floors touching them with their drawn feet, and
// background tiles meeting edge to edge.
#include <algorithm>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/physics/collider2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "world/templates/level/background_templates.h"
#include "world/templates/level/floor_templates.h"
#include "world/templates/level/hazard_templates.h"
#include "world/templates/level/item_templates.h"
#include "world/templates/level/template_parts.h"
#include "world/templates/level/theme_objects.h"
#include "template_fixture.h"

using engine::GameObject;
using engine::Rect;

namespace {

constexpr float kPixel = 1.f / 25.f;
constexpr float kScreenHalfWidth = 3.6f;

// The union of every drawn sprite of the object and its children, in world units.
Rect DrawnBounds(GameObject* root) {
  bool any = false;
  float left = 0, right = 0, bottom = 0, top = 0;
  for (auto* renderer : root->GetComponentsInChildren<engine::SpriteRenderer>()) {
    if (!renderer->sprite) continue;
    Rect r = renderer->worldBounds();
    left = any ? std::min(left, r.x) : r.x;
    right = any ? std::max(right, r.x + r.width) : r.x + r.width;
    bottom = any ? std::min(bottom, r.y) : r.y;
    top = any ? std::max(top, r.y + r.height) : r.y + r.height;
    any = true;
  }
  return {left, bottom, right - left, top - bottom};
}

}  // namespace

using TemplateGeometryTest = TemplateTest;

TEST_F(TemplateGeometryTest, FloorsAreDrawnAcrossTheirBoxWithTheirTopOnTheWalkingLine) {
  for (std::string_view theme : level_templates::kThemes) {
    for (const auto& shape : level_templates::kFloorShapes) {
      const std::string path = "Prefabs/Floor/" + std::string(theme) + "/" + shape.key;
      SCOPED_TRACE(path);
      GameObject* floor = Build(path);
      ASSERT_NE(floor, nullptr);
      const Rect drawn = DrawnBounds(floor);
      EXPECT_NEAR(drawn.x, -shape.width / 2, 1e-4f);
      EXPECT_NEAR(drawn.width, shape.width, 1e-4f);
      EXPECT_NEAR(drawn.y + drawn.height, 0.f, 1e-4f);
      auto* box = floor->GetComponent<engine::BoxCollider2D>();
      ASSERT_NE(box, nullptr);
      EXPECT_NEAR(box->offset().y + box->size().y / 2, 0.f, 1e-4f) << "the box's top is the walking line";
    }
  }
  // The plain floor is the whole screen's width, wall to wall.
  GameObject* floor = Build("Prefabs/Floor/Snow/Floor");
  ASSERT_NE(floor, nullptr);
  const Rect drawn = DrawnBounds(floor);
  EXPECT_NEAR(drawn.x, -kScreenHalfWidth, 1e-4f);
  EXPECT_NEAR(drawn.x + drawn.width, kScreenHalfWidth, 1e-4f);
}

TEST_F(TemplateGeometryTest, BlocksHangFromTheWalkingLineAndTileWithTheirOverlap) {
  for (std::string_view theme : level_templates::kThemes) {
    for (int variant = 1; variant <= level_templates::kBlockVariants; ++variant) {
      const std::string path = "Prefabs/Floor/" + std::string(theme) + "/Block" + std::to_string(variant);
      SCOPED_TRACE(path);
      GameObject* floor = Build("Prefabs/Floor/" + std::string(theme) + "/Floor");
      GameObject* block = Build(path);
      ASSERT_NE(block, nullptr);
      block->transform().SetParent(&floor->transform(), false);
      block->transform().SetLocalPosition({0, level_templates::kBlockCenterY, 0});
      const Rect drawn = DrawnBounds(block);
      // Their top meets the floor's top strip within a pixel, and they fill the floor's depth.
      EXPECT_NEAR(drawn.y + drawn.height, 0.f, kPixel);
      EXPECT_NEAR(drawn.height, level_templates::kFloorDepth, 1e-4f);
      // Wider than the 0.12-unit overlap the decorator lays them with, or they would not advance.
      EXPECT_GT(drawn.width, 0.12f + kPixel);
    }
  }
}

TEST_F(TemplateGeometryTest, ThingsOnAFloorTouchItWithTheirDrawnFeet) {
  struct Case {
    std::string path;
    float heightAboveFloor;  // where the object's origin stands above its floor
  };
  const Case cases[] = {
      {level_templates::kToxicMonPath, level_templates::kToxicMon.standHeight},
      {level_templates::kCoinPocketPath, level_templates::kCoinPocketStandHeight},
      // The stone falls onto its floor and rests on its box.
      {"Prefabs/LevelObjects/Desert/Stone", level_templates::kStone.boxSize.y / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    GameObject* object = Build(c.path);
    ASSERT_NE(object, nullptr);
    const Rect drawn = DrawnBounds(object);
    EXPECT_NEAR(drawn.y, -c.heightAboveFloor, 1e-4f) << "the drawn feet";
    auto* box = object->GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->offset().y - box->size().y / 2, -c.heightAboveFloor, 1e-4f) << "the box's feet";
    EXPECT_GE(box->offset().y + box->size().y / 2, drawn.y + drawn.height / 2) << "the box covers the body";
  }
  // The monster's floor ray is as long as its box is tall; it must reach into the floor it stands on.
  EXPECT_GT(level_templates::kToxicMon.boxSize.y, level_templates::kToxicMon.standHeight + kPixel);
}

TEST_F(TemplateGeometryTest, BackgroundTilesAreEqualAndMeetEdgeToEdge) {
  for (const char* name : level_templates::kBackgroundNames) {
    const std::string path = std::string("Prefabs/Backgrounds/") + name;
    SCOPED_TRACE(path);
    GameObject* background = Build(path);
    ASSERT_NE(background, nullptr);
    Rect tiles[level_templates::kBackgroundTiles];
    for (int i = 0; i < level_templates::kBackgroundTiles; ++i) {
      engine::Transform* tile = background->transform().Find("Tile" + std::to_string(i));
      ASSERT_NE(tile, nullptr);
      tiles[i] = tile->gameObject().GetComponent<engine::SpriteRenderer>()->worldBounds();
      EXPECT_NEAR(tiles[i].width, 2 * kScreenHalfWidth, 1e-4f);
      EXPECT_NEAR(tiles[i].height, tiles[0].height, 1e-4f);
    }
    for (int i = 0; i + 1 < level_templates::kBackgroundTiles; ++i)
      EXPECT_NEAR(tiles[i].y, tiles[i + 1].y + tiles[i + 1].height, 1e-4f) << "tile " << i << " stands on the next";
    EXPECT_NEAR(tiles[1].y + tiles[1].height / 2, 0.f, 1e-4f) << "the middle tile is centred on the root";
  }
}
