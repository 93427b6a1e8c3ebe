// Frames of a running screen must not allocate: every operator new in this binary is counted.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "render_fixture.h"
#include "support_alloc/allocation_count.h"

using namespace engine;
using namespace rendertest;

using SteadyState = RenderFixture;

// Runs 40 frames of warm-up, then 60 counted ones, with sprites, an animator, particles, tweens
// and interface in play together.
TEST_F(SteadyState, AnimatedScreenWithInterfaceAllocatesNothingPerFrame) {
  for (int i = 0; i < 40; ++i) {
    SpriteRenderer* r = AddSprite(i % 2 ? "whole" : "dot", {-3.f + 0.15f * static_cast<float>(i), 0, 0}, i % 3);
    r->flipX = i % 4 == 0;
    r->transform().SetLocalEulerAngles({0, 0, static_cast<float>(i * 9)});
  }
  auto glow = Material::Load("Materials/Glow");
  AddSprite("whole", {0, 2, 0})->SetMaterial(glow);
  auto controller = std::make_shared<AnimatorController>();
  // Static because the controller is given its address, which has to stay good while frames play.
  static SpriteAnimation spin{"spin", {TestSheet()->Frame("whole"), TestSheet()->Frame("dot")}, 10, true, {}};
  controller->AddState("Spin", &spin).AddEvent(1, "Tick");
  controller->AddInteger("StateId", 0);
  SpriteRenderer* animated = AddSprite("whole", {1, 1, 0});
  auto* animator = animated->gameObject().AddComponent<Animator>();
  animator->controller = controller;
  int ticks = 0;
  animator->SetEventHandler("Tick", [&ticks] { ++ticks; });
  GameObject* emitter = GameObject::Create("Emitter");
  auto* ps = emitter->AddComponent<ParticleSystem>();
  ps->rateOverTime = 60;
  ps->maxParticles = 40;

  // Created inactive, so the Canvas component is already there when the object is switched on; the
  // labels below are built in the same order.
  GameObject* canvas = GameObject::Create("Canvas", nullptr, false);
  canvas->AddComponent<Canvas>();
  canvas->SetActive(true);
  for (int i = 0; i < 5; ++i) {
    GameObject* g = GameObject::Create("Label", &canvas->transform(), false);
    g->AddComponent<RectTransform>()->SetAnchoredPosition({0, 100.f * static_cast<float>(i)});
    g->AddComponent<Text>()->text = "Score 12345";
    g->AddComponent<Button>();
    g->AddComponent<Image>();
    g->SetActive(true);
  }

  float value = 0;
  GameObject* owner = animated->gameObject().handle().get();
  // Ping-pong loops do not run out, so the tweens still write values during the counted frames.
  // The lambda keeps its own copy of glow, which refers to the instance the sprite draws with.
  Tweens().Value(owner, 0.f, 1.f, 0.5f, [glow](float v) { glow->SetFloat("_GlowStrength", v); }).SetLoopPingPong();
  Tweens().Value(owner, 0.f, 1.f, 0.3f, [&value](float v) { value = v; }).SetLoopPingPong();
  Tweens().MoveLocal(emitter, {1, 1, 0}, 0.4f).SetLoopPingPong();
  harness_.Step(40);  // textures, label rasters and pools are made here

  // Made after the warm-up, so what the first frames allocate stays out of the count.
  AllocationCount count;
  harness_.Step(60);
  EXPECT_EQ(count.allocations(), 0u) << "operator new calls during 60 steady frames";
  // A count of zero would mean little if nothing ran: the event has fired and particles are alive.
  EXPECT_GT(ticks, 0);
  EXPECT_GT(ps->particleCount(), 0);
}

TEST_F(SteadyState, TheScreenshotFileCanBeOpenedAndShowsTheFrame) {
  AddSprite("whole", {0, 0, 0});
  Frame();
  auto file = std::filesystem::temp_directory_path() / "skyrung-render-test.png";
  ASSERT_TRUE(target_->SavePng(file.string()));
  SDL_Surface* back = IMG_Load(file.string().c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, kWidth);
  EXPECT_EQ(back->h, kHeight);
  // The loaded PNG may come in another pixel layout; RGBA32 fixes the bytes as R, G, B, A in
  // memory on either byte order, which is what at() reads.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
  auto at = [&](int x, int y) {
    // Rows are pitch bytes apart, which can be more than 4 x width.
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  };
  // Columns 88 and 92 lie inside the red half (86 to 89) and the blue half (90 to 93).
  EXPECT_EQ(at(kWidth / 2 - 2, kHeight / 2), 0xFF0000FFu);
  EXPECT_EQ(at(kWidth / 2 + 2, kHeight / 2), 0x0000FFFFu);
  EXPECT_EQ(at(0, 0), kBackground);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(back);
  std::filesystem::remove(file);
}
