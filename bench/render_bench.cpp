// One whole frame of a busy screen on the software renderer at 720 x 1280: 300 sprites (characters,
// coins, floors; a third of them mirrored) and 30 text labels that do not change. Reported as the median of repetitions.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/backend/headless/harness.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

// Every object is created inactive, filled in and then activated, so its components are already
// set up when they are switched on.
void BuildScene() {
  GameObject* cam = GameObject::Create("Camera", nullptr, false);
  cam->AddComponent<Camera>()->orthographicSize = 6.4f;
  cam->transform().SetPosition({0, 0, -10});
  cam->SetActive(true);
  const char* sprites[] = {"Sprites/Characters/Pelko#stand", "Sprites/Items/Coin#coin0",
                           "Sprites/Characters/Ninja#air", "Sprites/Maps/Castle#block1"};
  for (int i = 0; i < 300; ++i) {
    GameObject* g = GameObject::Create("Sprite", nullptr, false);
    // Lays the sprites out in 21 columns and 15 rows, the last row holding only 6. Sprite 25 is in
    // column 4 of row 1, at x = -3.3 + 1.32 = -1.98 and y = -6 + 0.85 = -5.15.
    g->transform().SetPosition({-3.3f + 0.33f * static_cast<float>(i % 21), -6.f + 0.85f * static_cast<float>(i / 21), 0});
    auto* r = g->AddComponent<SpriteRenderer>();
    r->SetSprite(sprites[i % 4]);
    // Pictures repeat every 4 sprites and sorting orders every 7, so each order holds a mix of all
    // four pictures instead of one run of the same texture.
    r->sortingOrder = i % 7;
    if (i % 3 == 0) g->transform().SetLocalEulerAngles({0, 180, 0});  // characters face left in play
    g->SetActive(true);
  }
  GameObject* canvas = GameObject::Create("Canvas", nullptr, false);
  canvas->AddComponent<Canvas>();
  canvas->SetActive(true);
  for (int i = 0; i < 30; ++i) {
    GameObject* g = GameObject::Create("Label", &canvas->transform(), false);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 1.f};
    rt->sizeDelta = {640, 40};
    // The step of 40 equals the label height, so the labels stack downwards from the top without
    // overlapping.
    rt->SetAnchoredPosition({0, -30.f - 40.f * static_cast<float>(i)});
    auto* t = g->AddComponent<Text>();
    // Odd labels mix Hangul and Latin, even ones are Latin only: label 3 ends in "21F" and label 4
    // reads "Coins x52".
    t->text = i % 2 ? "최고 기록 " + std::to_string(i * 7) + "F" : "Coins x" + std::to_string(i * 13);
    t->fontSize = 32;
    g->SetActive(true);
  }
}

void BM_RenderFrame(benchmark::State& state) {
  Harness h;
  auto target = OffscreenTarget::Create(720, 1280);
  auto& render = h.engine().GetSubsystem<RenderSystem>();
  render.SetTarget(target->renderer());
  BuildScene();
  h.Step(2);  // textures and label rasters are made here, once
  // Read after the warm-up steps, so the counter at the end holds only what the timed frames
  // added. It is a total over all of them, not a figure per frame.
  const int64_t rasterized = Text::rasterizations();
  for (auto _ : state) {
    h.Step();
    benchmark::DoNotOptimize(target->Pixel(360, 640));
  }
  state.counters["draw_calls"] = static_cast<double>(render.painter()->drawCalls());
  state.counters["label_rasterisations"] = static_cast<double>(Text::rasterizations() - rasterized);
  // The target is declared after the harness and so destroyed before it; without this the render
  // system would still point at a renderer that is gone.
  render.SetTarget(nullptr);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
