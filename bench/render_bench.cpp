// One whole frame of a busy screen on the software renderer at 720 x 1280: 300 sprites (characters,
// coins, floors; a third of them mirrored) and 30 text labels that do not change, in the game's font.
// Each frame is timed; the row is the median, mean and 99th percentile of the frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "frame_stats.h"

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

constexpr int kSprites = 300;
constexpr int kLabels = 30;

void BuildScene() {
  GameObject* cam = GameObject::Create("Camera", nullptr, false);
  cam->AddComponent<Camera>()->orthographicSize = 6.4f;
  cam->transform().SetPosition({0, 0, -10});
  cam->SetActive(true);
  const char* sprites[] = {"Sprites/Characters/Pelko#stand", "Sprites/Items/Coin#coin0",
                           "Sprites/Characters/Ninja#air", "Sprites/Maps/Castle#block1"};
  for (int i = 0; i < kSprites; ++i) {
    GameObject* g = GameObject::Create("Sprite", nullptr, false);
    g->transform().SetPosition({-3.3f + 0.33f * static_cast<float>(i % 21), -6.f + 0.85f * static_cast<float>(i / 21), 0});
    auto* r = g->AddComponent<SpriteRenderer>();
    r->SetSprite(sprites[i % 4]);
    r->sortingOrder = i % 7;
    if (i % 3 == 0) g->transform().SetLocalEulerAngles({0, 180, 0});  // characters face left in play
    g->SetActive(true);
  }
  GameObject* canvas = GameObject::Create("Canvas", nullptr, false);
  canvas->AddComponent<Canvas>();
  canvas->SetActive(true);
  for (int i = 0; i < kLabels; ++i) {
    GameObject* g = GameObject::Create("Label", &canvas->transform(), false);
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 1.f};
    rt->sizeDelta = {640, 40};
    rt->SetAnchoredPosition({0, -30.f - 40.f * static_cast<float>(i)});
    auto* t = g->AddComponent<Text>();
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
  // Without a font the labels draw nothing and the frame is sprites alone.
  Text::SetDefaultFont("Fonts/BMHANNA_11yrs_ttf");
  BuildScene();
  h.Step(2);  // textures and label rasters are made here, once
  const int drawCalls = render.painter()->drawCalls();
  if (drawCalls < kSprites + kLabels) {
    static std::string why;
    why = std::to_string(drawCalls) + " draw calls for " + std::to_string(kSprites) + " sprites and " +
          std::to_string(kLabels) + " labels: the font is missing (scripts/place-fonts.sh)";
    state.SkipWithError(why.c_str());
    render.SetTarget(nullptr);
    return;
  }
  const int64_t rasterized = Text::rasterizations();
  std::vector<double> ms;
  ms.reserve(1 << 16);
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    h.Step();
    benchmark::DoNotOptimize(target->Pixel(360, 640));
    const auto end = std::chrono::steady_clock::now();
    if (ms.size() < ms.capacity()) ms.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
  }
  bench::ReportFrameStats(state, ms, "ms");
  state.counters["draw_calls"] = static_cast<double>(render.painter()->drawCalls());
  state.counters["label_rasterisations"] = static_cast<double>(Text::rasterizations() - rasterized);
  render.SetTarget(nullptr);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
