#include "tooling/gallery/theme_preview_scene.h"

#include <memory>
#include <string>
#include <vector>

#include "data/tables/game_info_record.h"
#include "data/tables/game_info_table.h"
#include "data/tables/enum_registry.h"
#include "data/tables/game_info_table_factory.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/io/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab_registry.h"
#include "engine/scene/scene_manager.h"
#include "data/gamedata/map_theme.h"
#include "tooling/gallery/back_to_play.h"
#include "play/widgets/gallery_ui.h"

using namespace engine;

namespace {

constexpr float kFloor1Y = -4.f;
constexpr float kFloorInterval = 2.f;
constexpr float kHalfWidth = 3.6f;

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

// A template placed in the world as a still: its behaviours are switched off before their first frame, so
// objects keep their resting looks (animations still play) and nothing acts in a scene without a director.
GameObject* Spawn(const std::string& path, Vec3 at, Transform* parent = nullptr) {
  GameObject* g = Prefabs::Instantiate(path, parent);
  if (!g) return nullptr;
  g->transform().SetPosition(at);
  for (engine::Behaviour* b : g->GetComponentsInChildren<engine::Behaviour>(true)) b->SetEnabled(false);
  return g;
}

// The plain floor with its theme's blocks laid the way the floor decorator lays them: the first centred
// on the left wall, each next one overlapping the last by 0.12 units, until the right wall.
void PlaceFloor(const std::string& theme, float y, unsigned seed) {
  const std::string folder = "Prefabs/Floor/" + theme + "/";
  GameObject* floor = Spawn(folder + "Floor", {0, y, 0});
  if (!floor) return;
  const float overlap = 0.12f;
  float x = -kHalfWidth;
  float step = 0;
  bool first = true;
  while (true) {
    seed = seed * 1103515245u + 12345u;
    const std::string path = folder + "Block" + std::to_string((seed >> 16) % 3 + 1);
    GameObject* block = Prefabs::Instantiate(path, &floor->transform());
    auto* renderer = block ? block->GetComponentInChildren<SpriteRenderer>() : nullptr;
    if (!renderer || !renderer->sprite) break;
    const float w = renderer->sprite->worldSize().x;
    if (!first) x += step - overlap;
    block->transform().SetLocalPosition({first ? x : x + w / 2, -0.25f, 0});
    if ((seed >> 8) & 1) block->transform().SetLocalScale({-1, 1, 1});
    step = first ? w / 2 : w;
    first = false;
    if (x + step - overlap >= kHalfWidth) break;
  }
}

// A look template in one of its poses, facing left unless turned.
void PlaceCharacter(const std::string& lookPath, int pose, float x, float y, bool faceRight) {
  GameObject* g = Spawn(lookPath, {x, y, 0});
  if (!g) return;
  if (auto* animator = g->GetComponentInChildren<Animator>()) animator->SetInteger("StateId", pose);
  if (faceRight) g->transform().SetLocalEulerAngles({0, 180, 0});
}

// The look templates of the theme's characters.
std::vector<std::string> CharactersOfTheme(const std::string& theme) {
  std::vector<std::string> out;
  auto* table = Oakhollow::GameInfoTableFactory::Instance().CreateGameInfoTable("Character", true);
  if (!table) return out;
  for (Oakhollow::GameInfoRecord* r : table->SortedRecordList()) {
    if (r->GetFieldData<std::string>("Map") == theme) out.push_back(r->GetResourcePath("Look"));
  }
  return out;
}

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
  BackToPlay::Place();
  bool stoneBackground = theme == "Castle" || theme == "Desert" || theme == "Snow";
  Spawn(std::string("Prefabs/Backgrounds/") + (stoneBackground ? "Background_stone" : "Background_default"), {});

  auto floorY = [](int floor) { return kFloor1Y + kFloorInterval * static_cast<float>(floor - 1); };
  const std::string floors = "Prefabs/Floor/" + theme + "/";
  const std::string objects = "Prefabs/LevelObjects/" + theme + "/";
  PlaceFloor(theme, floorY(1), 11);
  PlaceFloor(theme, floorY(2), 23);
  Spawn(floors + "SmallFloor", {-2.3f, floorY(3), 0});
  Spawn(floors + "DoubleSmallFloor", {1.6f, floorY(3), 0});
  PlaceFloor(theme, floorY(4), 37);
  PlaceFloor(theme, floorY(5), 41);
  PlaceFloor(theme, floorY(6), 53);

  // Hazards and items, each where the level and its behaviours would put it.
  Spawn(objects + "Stone", {1.6f, floorY(3) + 0.36f, 0});
  if (GameObject* vent = Spawn("Prefabs/LevelObjects/LongPoisonGasObject", {-3.7f, floorY(4) + 0.8f, 0})) {
    // Blowing, as the vent's active phase at scale 1 sets it; seeded so the still is the same every run.
    if (auto* gas = vent->GetComponentInChildren<ParticleSystem>()) {
      gas->velocityOverLifetimeXMultiplier = 4;
      gas->Seed(7);
    }
  }
  if (GameObject* pocket = Spawn("Prefabs/Item/CoinPocketObject", {1.8f, floorY(4) + 0.4f, 0})) {
    // The hop's take-off and landing calls go to the pocket's behaviour, which a still does without.
    if (auto* animator = pocket->GetComponentInChildren<Animator>()) {
      animator->SetEventHandler("OnJump", [] {});
      animator->SetEventHandler("OnLand", [] {});
    }
  }
  Spawn("Prefabs/LevelObjects/ToxicMonObject", {2.3f, floorY(5) + 1.1f, 0});
  for (int i = 0; i < 4; ++i) {
    GameObject* coin = Spawn("Prefabs/Item/Coin", {-2.6f + 0.6f * static_cast<float>(i), floorY(5) + 0.75f, 0});
    // In play coins appear at different moments, so their spins never line up; a still should not either.
    if (auto* a = coin ? coin->GetComponentInChildren<Animator>() : nullptr) a->speed = 1.f + 0.37f * static_cast<float>(i);
  }
  Spawn("Prefabs/LevelObjects/SideAttackerSignal", {3.f, floorY(5) + 0.9f, 0});
  Spawn(objects + "SideAttacker", {0.2f, floorY(5) + 1.f, 0});

  std::vector<std::string> cast = CharactersOfTheme(theme);
  if (cast.empty()) cast.push_back("Prefabs/Characters/Pelko");
  for (size_t i = 0; i < cast.size() && i < 6; ++i) {
    int floor = i < 3 ? 2 : 1;
    float x = -2.6f + 1.7f * static_cast<float>(i % 3);
    float lift = (i % 3 == 2) ? 0.5f : 0.f;  // the one in mid-jump is off the floor
    PlaceCharacter(cast[i], static_cast<int>(i % 3), x, floorY(floor) + lift, i % 2 == 1);
  }

  // The poison river rising from below: a scene object, not a template.
  GameObject* surface = Place("PoisonRiver", "Sprites/Hazards/PoisonRiver#surface0", {0, -5.2f, 0}, "Foreground");
  if (const SpriteAnimation* flow = Sprites::LoadAnimation("Sprites/Hazards/PoisonRiver@flow")) {
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("flow", flow);
    surface->AddComponent<Animator>()->SetController(controller);
  }
  GameObject* body = Place("PoisonBody", "Sprites/Hazards/PoisonRiver#body", {0, -5.65f, 0}, "Foreground");
  if (auto* r = body->GetComponent<SpriteRenderer>()) {
    r->drawMode = SpriteRenderer::DrawMode::Tiled;
    r->size = {7.2f, 1.44f};
  }
}

}  // namespace

void RegisterThemePreviewScenes() {
  for (int value = static_cast<int>(eMapTheme::Underground); value <= static_cast<int>(eMapTheme::Baseball); ++value) {
    std::string name = Oakhollow::EnumName(static_cast<eMapTheme>(value));
    SceneManager::Register("Theme/" + name, [name] { Build(name); });
  }
}
