#pragma once
// A headless engine drawing into a small offscreen target, with a camera that maps one world unit to
// 25 output pixels (one art pixel to one output pixel), and a generated test sheet.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/backend/headless/harness.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"

namespace rendertest {

constexpr int kWidth = 180, kHeight = 320;
constexpr uint32_t kBackground = 0x102030FF;

// 8 x 8: left half red, right half blue; the frame "dot" is its top-left 2 x 2 pixels.
inline const engine::SpriteSheet* TestSheet() {
  static const engine::SpriteSheet* sheet = [] {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        p[0] = x < 4 ? 255 : 0;
        p[1] = 0;
        p[2] = x < 4 ? 0 : 255;
        p[3] = 255;
      }
    return engine::Sprites::Register(
        "Test/Halves", s,
        R"({"pixelsPerUnit": 25, "frames": {"whole": {"x":0,"y":0,"w":8,"h":8,"pivot":[0.5,0.5]},
            "dot": {"x":0,"y":0,"w":2,"h":2,"pivot":[0,0]}}})");
  }();
  return sheet;
}

class RenderFixture : public ::testing::Test {
 protected:
  RenderFixture() : harness_(Options()) {
    target_ = engine::OffscreenTarget::Create(kWidth, kHeight);
    render().SetTarget(target_->renderer());
    engine::GameObject* cam = engine::GameObject::Create("Camera", nullptr, false);
    camera_ = cam->AddComponent<engine::Camera>();
    camera_->orthographicSize = kHeight / 25.f / 2.f;
    camera_->backgroundColor = engine::Color::FromRgba8(0x10, 0x20, 0x30);
    cam->SetActive(true);
  }
  ~RenderFixture() override { render().SetTarget(nullptr); }

  static engine::HarnessOptions Options() {
    engine::HarnessOptions o;
    o.screenWidth = kWidth;
    o.screenHeight = kHeight;
    return o;
  }
  engine::RenderSystem& render() { return harness_.engine().GetSubsystem<engine::RenderSystem>(); }

  engine::SpriteRenderer* AddSprite(const char* frame, engine::Vec3 at, int order = 0) {
    engine::GameObject* g = engine::GameObject::Create(frame, nullptr, false);
    g->transform().SetPosition(at);
    auto* r = g->AddComponent<engine::SpriteRenderer>();
    r->sprite = TestSheet()->Frame(frame);
    r->sortingOrder = order;
    g->SetActive(true);
    return r;
  }
  // Output pixel of a world point (y up) -> (x, y) from the top-left.
  uint32_t PixelAtWorld(float wx, float wy) {
    int x = static_cast<int>(kWidth / 2.f + wx * 25.f);
    int y = static_cast<int>(kHeight / 2.f - wy * 25.f);
    return target_->Pixel(x, y);
  }
  uint32_t Pixel(int x, int y) { return target_->Pixel(x, y); }
  void Frame() { harness_.Step(); }

  engine::Harness harness_;
  std::unique_ptr<engine::OffscreenTarget> target_;
  engine::Camera* camera_ = nullptr;
};

inline int Red(uint32_t p) { return static_cast<int>(p >> 24); }
inline int Green(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int Blue(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }

}  // namespace rendertest
