/*
 * Builds a still picture of the play scene for each map theme and registers it as a scene under
 * "Theme/" plus the theme's enum name. Running a registered scene calls Build, which takes the
 * camera's clear colour from the "Map" table, then places background, floors, hazards, items,
 * characters from the "Character" table and the poison river. The Place helpers share no state:
 * each makes its own object, and draw order rests on the sorting layers and orders they are given.
 * Fixed positions and seeds give the same layout on every run.
 */
#include "scenes/gallery/theme_preview_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "datatable/game_info_record.h"
#include "datatable/game_info_table.h"
#include "datatable/enum_registry.h"
#include "datatable/game_info_table_factory.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/io/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "gamedata/map_theme.h"
#include "scenes/gallery/gallery_ui.h"

using namespace engine;

namespace {

// The same values as Floor1F_PositionY and FloorInterval in GameSceneDirector, but not read from
// there, so a change of the level geometry has to be made in both places.
constexpr float kFloor1Y = -4.f;
constexpr float kFloorInterval = 2.f;
constexpr float kHalfWidth = 3.6f;

// The object is created inactive and woken only once its renderer has sprite, layer and order, so
// it never shows half set up.
GameObject* Place(const std::string& name, const std::string& sprite, Vec3 at, const char* layer, int order = 0) {
  GameObject* g = GameObject::Create(name, nullptr, false);
  g->transform().SetPosition(at);
  auto* r = g->AddComponent<SpriteRenderer>();
  r->SetSprite(sprite);
  r->SetSortingLayerName(layer);
  r->sortingOrder = order;
  g->SetActive(true);
  return g;
}

GameObject* PlaceAnimated(const std::string& name, const std::string& animation, Vec3 at, const char* layer) {
  GameObject* g = GameObject::Create(name, nullptr, false);
  g->transform().SetPosition(at);
  auto* r = g->AddComponent<SpriteRenderer>();
  r->SetSortingLayerName(layer);
  // An animation that is missing or has no frames leaves an object with an empty renderer and no
  // animator; the check also guards front(), which is undefined on an empty list.
  if (const SpriteAnimation* anim = Sprites::LoadAnimation(animation); anim && !anim->frames.empty()) {
    r->sprite = anim->frames.front();
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("play", anim);
    g->AddComponent<Animator>()->controller = controller;
  }
  g->SetActive(true);
  return g;
}

// The plain floor: its top edge across the screen and the theme's blocks hanging below it, overlapping
// by three art pixels as the decorator lays them.
void PlaceFloor(const std::string& theme, float y, unsigned seed) {
  std::string sheet = "Sprites/Maps/" + theme;
  Place("Floor", sheet + "#floor", {0, y, 0}, "Floor", 1);
  const float overlap = 0.12f;
  // x is the left edge of the next block. The row runs from -3.8 until x reaches 3.8, a little
  // past both screen edges. With blocks 1.0 wide the first is centred at -3.3 and the second
  // starts at -2.92. A block must be wider than the overlap, or x would not advance.
  float x = -kHalfWidth - 0.2f;
  while (x < kHalfWidth + 0.2f) {
    // Unsigned arithmetic wraps, so a seed gives the same row each time. The upper bits are used
    // because the low bits of such a generator repeat quickly. Seed 11 becomes 3548745448, its
    // upper half is 54149, and 54149 % 3 + 1 picks block3.
    seed = seed * 1103515245u + 12345u;
    int variant = static_cast<int>((seed >> 16) % 3) + 1;
    std::string frame = sheet + "#block" + std::to_string(variant);
    const Sprite* s = Sprites::Load(frame);
    // Without the sprite there is no width to step by, so the row ends here and the floor keeps
    // its top edge.
    if (!s) break;
    float w = s->worldSize().x;
    Place("Block" + std::to_string(variant), frame, {x + w / 2, y - 0.25f, 0}, "Floor", 0);
    x += w - overlap;
  }
}

void PlaceSmallFloor(const std::string& theme, const char* frame, float x, float y) {
  Place(frame, "Sprites/Maps/" + theme + "#" + frame, {x, y, 0}, "Floor", 1);
}

GameObject* PlaceCharacter(const std::string& type, const char* pose, float x, float y, bool faceRight) {
  GameObject* g = Place(type, "Sprites/Characters/" + type + "#" + pose, {x, y, 0}, "Player");
  // Half a turn about the vertical axis mirrors the sprite; unturned art faces left.
  if (faceRight) g->transform().SetLocalEulerAngles({0, 180, 0});
  return g;
}

void PlaceGas(float x, float y, bool longVent) {
  GameObject* vent = Place("PoisonGas", std::string("Sprites/Hazards/PoisonGas#") + (longVent ? "vent_long" : "vent_short"),
                           {x, y, 0}, "Object");
  GameObject* puff = GameObject::Create("Gas", &vent->transform(), false);
  puff->transform().SetLocalPosition({longVent ? 1.0f : 0.7f, 0.05f, 0});
  auto* gas = puff->AddComponent<ParticleSystem>();
  gas->sprite = Sprites::Load("Sprites/Hazards/PoisonGas#gas2");
  // At 24 a second and at most 0.9 seconds of life, about 22 particles are alive at once, well
  // below the limit of 64.
  gas->rateOverTime = 24;
  gas->maxParticles = 64;
  gas->direction = {1, 0.1f};
  gas->coneAngle = 12;
  gas->startSpeed = {1.6f, 2.4f};
  gas->startLifetime = {0.6f, 0.9f};
  gas->startSize = {0.24f, 0.44f};
  gas->startColor = Color::FromRgba8(150, 235, 70, 230);
  gas->colorOverLifetime = true;
  gas->endColor = Color::FromRgba8(96, 44, 120, 0);
  gas->velocityOverLifetime = {0, 0.3f, 0};
  gas->SetSortingLayerName("Effect");
  gas->Seed(7);
  puff->SetActive(true);
}

std::vector<std::string> CharactersOfTheme(const std::string& theme) {
  std::vector<std::string> out;
  // Without the table the list stays empty, and Build falls back to a single default character.
  auto* table = Oakhollow::GameInfoTableFactory::Instance().CreateGameInfoTable("Character", true);
  if (!table) return out;
  for (Oakhollow::GameInfoRecord* r : table->SortedRecordList()) {
    if (r->GetFieldData<std::string>("Map") == theme) out.push_back(r->GetFieldData<std::string>("Type"));
  }
  return out;
}

// A missing table and a theme without a record both end in the warning and the dark grey, so the
// scene still builds. The first matching record wins.
Color BackgroundColorOf(const std::string& theme) {
  auto* table = Oakhollow::GameInfoTableFactory::Instance().CreateGameInfoTable("Map", true);
  if (table) {
    for (Oakhollow::GameInfoRecord* r : table->Records())
      if (r->GetFieldData<std::string>("Theme") == theme) return r->GetFieldData<Color>("BG Color");
  }
  Log::Warning("[ThemePreview] no map record for " + theme);
  return Color::FromRgba8(30, 30, 40);
}

void Build(const std::string& theme) {
  gallery::MakeWorldCamera(BackgroundColorOf(theme));
  bool stoneBackground = theme == "Castle" || theme == "Desert" || theme == "Snow";
  std::string bg = std::string("Sprites/Backgrounds/") + (stoneBackground ? "Background_stone" : "Background_default");
  for (int i = 0; i < 3; ++i) Place("Tile" + std::to_string(i), bg + "#tile" + std::to_string(i), {0, 10.24f * (1 - i), 0}, "Background");

  // Floors count from 1: floor 1 is at -4, floor 3 at 0 and floor 6 at 6.
  auto floorY = [](int floor) { return kFloor1Y + kFloorInterval * static_cast<float>(floor - 1); };
  std::string sheet = "Sprites/Maps/" + theme;
  PlaceFloor(theme, floorY(1), 11);
  PlaceFloor(theme, floorY(2), 23);
  PlaceSmallFloor(theme, "smallfloor", -2.3f, floorY(3));
  PlaceSmallFloor(theme, "doublesmallfloor", 1.6f, floorY(3));
  PlaceFloor(theme, floorY(4), 37);
  PlaceFloor(theme, floorY(5), 41);
  PlaceFloor(theme, floorY(6), 53);

  // Hazards and items, each where the level would put it.
  PlaceAnimated("Stone", sheet + "@idle", {1.6f, floorY(3) + 0.36f, 0}, "Object");
  PlaceGas(-kHalfWidth, floorY(4) + 0.3f, true);
  PlaceAnimated("CoinPocket", "Sprites/Items/CoinPocket@hop", {1.8f, floorY(4), 0}, "Item");
  PlaceAnimated("ToxicMon", "Sprites/Hazards/ToxicMon@idle", {2.3f, floorY(5), 0}, "Object");
  for (int i = 0; i < 4; ++i) Place("Coin", "Sprites/Items/Coin#coin0", {-2.6f + 0.6f * i, floorY(5) + 0.45f, 0}, "Item");
  PlaceAnimated("Signal", "Sprites/Hazards/SideAttackerSignal@signal", {kHalfWidth - 0.45f, floorY(5) + 1.1f, 0}, "Effect");
  PlaceAnimated("SideAttacker", sheet + "@fly", {0.2f, floorY(5) + 1.1f, 0}, "Object");

  std::vector<std::string> cast = CharactersOfTheme(theme);
  if (cast.empty()) cast.push_back("Pelko");
  const char* poses[] = {"stand", "crouch", "air"};
  // Up to six characters stand in two rows of three, the first three on floor 2. Index 5 lands on
  // floor 1 at x 0.8 in the "air" pose, lifted to y -3.5 and facing right.
  for (size_t i = 0; i < cast.size() && i < 6; ++i) {
    int floor = i < 3 ? 2 : 1;
    float x = -2.6f + 1.7f * static_cast<float>(i % 3);
    float lift = (i % 3 == 2) ? 0.5f : 0.f;  // the one in mid-jump is off the floor
    PlaceCharacter(cast[i], poses[i % 3], x, floorY(floor) + lift, i % 2 == 1);
  }

  // The poison river rising from below.
  PlaceAnimated("PoisonRiver", "Sprites/Hazards/PoisonRiver@flow", {0, -5.2f, 0}, "Foreground");
  GameObject* body = Place("PoisonBody", "Sprites/Hazards/PoisonRiver#body", {0, -5.65f, 0}, "Foreground");
  if (auto* r = body->GetComponent<SpriteRenderer>()) {
    r->drawMode = SpriteRenderer::DrawMode::Tiled;
    r->size = {7.2f, 1.44f};
  }
}

}  // namespace

void RegisterThemePreviewScenes() {
  // Both ends are included, and the walk relies on the enum having no gaps between them; a theme
  // added outside this range gets no scene.
  for (int value = static_cast<int>(eMapTheme::Underground); value <= static_cast<int>(eMapTheme::Baseball); ++value) {
    std::string name = Oakhollow::EnumName(static_cast<eMapTheme>(value));
    // The name is captured by copy because the callback outlives this pass of the loop.
    SceneManager::Register("Theme/" + name, [name] { Build(name); });
  }
}
