/*
 * Builds a scene by hand that exercises sprites, materials, tweens, particles and interface
 * elements. The helpers create objects inactive, so components are configured before they are
 * switched on, and Build does the same for the rest. Once it is built, taps drive it: TapReaction
 * handles those on the world, and the button's listener handles its own.
 */
#include "tooling/dev/dev_render_scene.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

// Without a material the renderer is handed a null one. Activation comes last, when sprite and
// material are already in place.
GameObject* MakeSprite(const std::string& name, const char* sprite, Vec3 at, std::shared_ptr<Material> material = {}) {
  GameObject* g = GameObject::Create(name, nullptr, false);
  g->transform().SetPosition(at);
  g->transform().SetLocalScale({2, 2, 1});
  auto* r = g->AddComponent<SpriteRenderer>();
  r->SetSprite(sprite);
  r->SetMaterial(std::move(material));
  g->SetActive(true);
  return g;
}

// Returns the object still inactive, so the caller adds its graphic and then activates it. Both
// anchors share one point, which makes sizeDelta the actual size rather than a margin around a
// stretched area.
RectTransform* MakeUi(const std::string& name, Transform* parent, Vec2 anchor, Vec2 position, Vec2 size) {
  GameObject* g = GameObject::Create(name, parent, false);
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->SetAnchoredPosition(position);
  rt->sizeDelta = size;
  return rt;
}

// Anchored to the top centre of the parent, so a negative y moves the label down.
Text* MakeLabel(const std::string& name, Transform* parent, Vec2 position, const char* font, const std::string& text,
                int size) {
  RectTransform* rt = MakeUi(name, parent, {0.5f, 1.f}, position, {680, 70});
  auto* label = rt->gameObject().AddComponent<Text>();
  label->font = font;
  label->fontSize = size;
  label->text = text;
  label->color = Color::FromRgba8(255, 250, 235);
  rt->gameObject().SetActive(true);
  return label;
}

// Taps on the world (not on the interface) call the coin over and burst sparks where it lands.
class TapReaction : public Behaviour {
 public:
  // Handles rather than pointers, so a coin or particle system that has been destroyed is noticed
  // and skipped.
  Handle<GameObject> coin;
  Handle<ParticleSystem> sparks;
  void Update() override {
    // A press that selected an interface element belongs to it and must not move the coin as well.
    if (!Input::GetMouseButtonDown() || Input::currentSelection()) return;
    Camera* cam = Camera::main();
    GameObject* c = coin.get();
    if (!cam || !c) return;
    Vec3 at = cam->ScreenToWorldPoint(Vec3(Input::mousePosition()));
    // The camera stands at z = -10; the target is put back on the plane of the sprites, or the
    // coin would leave it.
    at.z = 0;
    // Ends a flight still under way, so that two tweens do not pull the coin to different places.
    Tweens().Cancel(c);
    // The callback runs 0.35 s later, after this call has returned, so it holds its own copies of
    // the handle and the target.
    Tweens().Move(c, at, 0.35f).SetEase(Ease::OutQuad).SetOnComplete([s = sparks, at] {
      if (ParticleSystem* p = s.get()) {
        p->transform().SetPosition(at);
        p->Emit(24);
      }
    });
  }
};

void Build() {
  GameObject* camObject = GameObject::Create("Main Camera", nullptr, false);
  auto* cam = camObject->AddComponent<Camera>();
  cam->orthographicSize = 6.4f;
  cam->backgroundColor = Color::FromRgba8(58, 52, 84);
  camObject->transform().SetPosition({0, 0, -10});
  camObject->SetActive(true);

  MakeSprite("Plain", "Sprites/Characters/Pelko#stand", {-2.2f, 1.2f, 0});
  // The sprite and the tween below share this one material, which is why changing its values
  // alters the sprite already made. The lambda's copy of the pointer keeps it alive for as long as
  // the tween exists.
  auto glow = Material::Load("Materials/Glow");
  GameObject* glowing = MakeSprite("Glowing", "Sprites/Characters/Pelko#stand", {0, 1.2f, 0}, glow);
  glow->SetColor("_Color", Color::FromRgba8(255, 236, 120));
  // Strength climbs from 0 to 0.8 in 0.6 s and falls back in the same time, a cycle of 1.2 s.
  Tweens()
      .Value(glowing, 0.f, 0.8f, 0.6f, [glow](float v) { glow->SetFloat("_GlowStrength", v); })
      .SetEase(Ease::InOutQuad)
      .SetLoopPingPong();
  MakeSprite("Gray", "Sprites/Characters/Pelko#stand", {2.2f, 1.2f, 0}, Material::Load("Materials/GraySprite"));

  auto dissolve = Material::Load("Materials/Dissolve");
  GameObject* dissolving = MakeSprite("Dissolving", "Sprites/Characters/Ninja#stand", {-2.2f, -1.6f, 0}, dissolve);
  // Each direction takes 1.5 s, so the sprite is whole again every 3 s.
  Tweens()
      .Value(dissolving, 0.f, 1.f, 1.5f, [dissolve](float v) { dissolve->SetFloat("_DissolveAmount", v); })
      .SetLoopPingPong();
  GameObject* mirrored = MakeSprite("Mirrored", "Sprites/Characters/Cowboy#air", {2.2f, -1.6f, 0});
  // A half turn about the vertical axis shows the sprite from behind, which mirrors it left to
  // right.
  mirrored->transform().SetLocalEulerAngles({0, 180, 0});

  GameObject* coin = GameObject::Create("Coin", nullptr, false);
  coin->transform().SetPosition({0, -1.2f, 0});
  coin->transform().SetLocalScale({2, 2, 1});
  // Order 5 draws the coin over the sprites, which keep the default order, and the sparks at 10
  // are drawn over the coin. No sprite is set here because the animator's "spin" state supplies
  // the frames.
  coin->AddComponent<SpriteRenderer>()->sortingOrder = 5;
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("spin", "Sprites/Items/Coin@spin");
  coin->AddComponent<Animator>()->controller = controller;
  coin->SetActive(true);

  GameObject* sparkObject = GameObject::Create("Sparks", nullptr, false);
  auto* sparks = sparkObject->AddComponent<ParticleSystem>();
  // With no automatic start and a rate of zero, particles come only from the Emit call in
  // TapReaction, 24 for each landing.
  sparks->playOnAwake = false;
  sparks->rateOverTime = 0;
  sparks->coneAngle = 180;
  sparks->startSpeed = {1.5f, 3.5f};
  sparks->startLifetime = {0.4f, 0.8f};
  sparks->startSize = {0.08f, 0.16f};
  sparks->startColor = Color::FromRgba8(255, 214, 64);
  sparks->colorOverLifetime = true;
  // Zero alpha at the end lets a spark fade out instead of vanishing at full strength.
  sparks->endColor = {1, 1, 1, 0};
  sparks->gravityModifier = 0.6f;
  sparks->sortingOrder = 10;
  sparkObject->SetActive(true);

  GameObject* gas = GameObject::Create("Gas", nullptr, false);
  gas->transform().SetPosition({0, -4.6f, 0});
  auto* vent = gas->AddComponent<ParticleSystem>();
  vent->rateOverTime = 30;
  // At 30 a second and at most 1.6 s of life, about 48 particles are alive at once, so the cap of
  // 80 does not thin the stream. Raising the rate beyond 50 could reach it.
  vent->maxParticles = 80;
  vent->spawnSize = {0.6f, 0.1f};
  vent->startSpeed = {0.6f, 1.2f};
  vent->startLifetime = {1.f, 1.6f};
  vent->startSize = {0.16f, 0.3f};
  vent->startColor = Color::FromRgba8(140, 230, 60, 200);
  vent->colorOverLifetime = true;
  vent->endColor = Color::FromRgba8(90, 40, 110, 0);
  vent->velocityOverLifetime = {0.4f, 0, 0};
  vent->velocityOverLifetimeXMultiplier = 2;
  gas->SetActive(true);

  GameObject* tapper = GameObject::Create("TapReaction", nullptr, false);
  auto* tap = tapper->AddComponent<TapReaction>();
  // Both targets are set before the tapper is activated, so its first Update already finds them.
  tap->coin = coin->handle();
  tap->sparks = sparks->handle<ParticleSystem>();
  tapper->SetActive(true);

  GameObject* canvasObject = GameObject::Create("Canvas", nullptr, false);
  canvasObject->AddComponent<Canvas>();
  Transform* root = &canvasObject->transform();
  // The offsets of the four language lines step by 70, the height of a label, so the lines stack
  // without overlapping.
  MakeLabel("English", root, {0, -70}, "Fonts/BMHANNA_11yrs_ttf", "Skyrung: climb the tower!", 44);
  MakeLabel("Korean", root, {0, -140}, "Fonts/BMHANNA_11yrs_ttf", "하늘 끝까지 올라가자!", 44);
  MakeLabel("Japanese", root, {0, -210}, "Fonts/cinecaption226", "てっぺんまでのぼろう！", 44);
  MakeLabel("Russian", root, {0, -280}, "Fonts/Russian", "Вперёд, на вершину!", 40);
  // Restyled after creation: the gold colour replaces the cream one that MakeLabel gives every
  // label.
  Text* floor = MakeLabel("Floor", root, {0, -590}, "Fonts/BMHANNA_11yrs_ttf", "128F", 72);
  floor->bold = true;
  floor->outlineWidth = 6;
  floor->outlineColor = Color::FromRgba8(40, 24, 60);
  floor->color = Color::FromRgba8(255, 214, 64);

  // Anchored to the bottom centre, so here a positive y moves up, unlike the labels above.
  RectTransform* buttonRect = MakeUi("TapButton", root, {0.5f, 0.f}, {0, 300}, {360, 120});
  GameObject* buttonObject = &buttonRect->gameObject();
  auto* face = buttonObject->AddComponent<Image>();
  face->SetSprite("Sprites/UI/Buttons#green_wide");
  face->type = Image::Type::Sliced;
  auto* button = buttonObject->AddComponent<Button>();
  button->pressedSprite = Sprites::Load("Sprites/UI/Buttons#green_wide_pressed");
  // A child of the button, so it scales along with it. At 340 by 100 it fits inside the 360 by 120
  // face even when raised by 6.
  RectTransform* labelRect = MakeUi("Label", &buttonObject->transform(), {0.5f, 0.5f}, {0, 6}, {340, 100});
  auto* label = labelRect->gameObject().AddComponent<Text>();
  label->text = "Tap me";
  label->fontSize = 44;
  label->color = Color::FromRgba8(255, 255, 255);
  labelRect->gameObject().SetActive(true);
  // The count lives on the heap because Build returns long before the first tap; the listener's
  // copy of the pointer keeps it. It is raised before it is printed, so the first tap shows
  // "Tapped 1".
  auto clicks = std::make_shared<int>(0);
  button->AddListener([label, clicks, buttonObject] {
    label->text = "Tapped " + std::to_string(++*clicks);
    // Puts the size back to 1 first, so a tap in the middle of a pulse does not start the next one
    // from a swollen button.
    buttonObject->transform().SetLocalScale({1, 1, 1});
    Tweens().Scale(buttonObject, {1.15f, 1.15f, 1}, 0.25f).SetEase(Ease::InOutBack).SetLoopPingPong(1);
  });
  buttonObject->SetActive(true);
  // The canvas goes on last, so labels and button activated beneath it appear together as a
  // finished tree.
  canvasObject->SetActive(true);
}

}  // namespace

// Hands over the builder itself; nothing is created by registering.
void RegisterDevRenderScene() { SceneManager::Register("DevRender", Build); }
