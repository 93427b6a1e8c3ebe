// Frames on the software renderer at 720 x 1280, each timed (median, mean and 99th percentile of each
// run): the busy castle still drawn (world and interface), a label whose number changes every frame, the
// scene "Game" idle on its ready screen, and frames of play as the bot climbs.
// Allocations per frame are counted by every allocator (operator new, malloc and its kin: SDL's,
// FreeType's), on the frame's thread, by the allocation tests' counter linked in.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "tooling/autoplay/autoplay_run.h"
#include "engine/app/engine.h"
#include "engine/backend/headless/harness.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "frame_stats.h"
#include "support_alloc/allocation_count.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs `frame` once per iteration after `warm` frames, reporting the frame times and the allocations per
// frame.
template <class Frame>
void TimeFrames(benchmark::State& state, int warm, Frame frame) {
  for (int i = 0; i < warm; ++i) frame();
  std::vector<double> ms;
  ms.reserve(1 << 16);
  size_t allocations = 0;
  for (auto _ : state) {
    const Clock::time_point begin = Clock::now();
    {
      AllocationCount count;
      frame();
      allocations += count.allocations();
    }
    const Clock::time_point end = Clock::now();
    if (ms.size() < ms.capacity()) ms.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0;
  bench::ReportFrameStats(state, ms, "ms");
}

// The harness drawing into an offscreen 720 x 1280 picture, as the screenshot mode does.
struct OffscreenHarness {
  engine::Harness h;
  std::unique_ptr<engine::OffscreenTarget> target = engine::OffscreenTarget::Create(720, 1280);
  engine::RenderSystem& render = h.engine().GetSubsystem<engine::RenderSystem>();
  OffscreenHarness() { render.SetTarget(target->renderer()); }
  ~OffscreenHarness() { render.SetTarget(nullptr); }
};

void BM_ThemeCastleFrame(benchmark::State& state) {
  RegisterGame();
  RegisterTooling();
  OffscreenHarness o;
  o.h.LoadScene("Theme/Castle");
  o.h.Step(10);
  // The picture alone, interface included.
  auto& ui = o.h.engine().GetSubsystem<engine::UiSystem>();
  TimeFrames(state, 3, [&] {
    o.render.Render();
    ui.Render();
    o.render.AfterRender();
    benchmark::DoNotOptimize(o.target->Pixel(360, 640));
  });
}
BENCHMARK(BM_ThemeCastleFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LabelChangingEveryFrame(benchmark::State& state) {
  OffscreenHarness o;
  engine::Text::SetDefaultFont("Fonts/BMHANNA_11yrs_ttf");
  engine::GameObject* canvas = engine::GameObject::Create("Canvas", nullptr, false);
  canvas->AddComponent<engine::Canvas>();
  canvas->SetActive(true);
  engine::GameObject* g = engine::GameObject::Create("Counter", &canvas->transform(), false);
  g->AddComponent<engine::RectTransform>()->sizeDelta = {600, 80};
  auto* label = g->AddComponent<engine::Text>();
  label->fontSize = 48;
  g->SetActive(true);
  int n = 0;
  const int64_t rasterized = engine::Text::rasterizations();
  TimeFrames(state, 10, [&] {
    label->text = std::to_string(n++);
    o.h.Step();
  });
  state.counters["rasterisations_per_frame"] =
      static_cast<double>(engine::Text::rasterizations() - rasterized) / static_cast<double>(n);
}
BENCHMARK(BM_LabelChangingEveryFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The ready screen, idle: nothing is touched, so no play begins.
void BM_GameEngineFrame(benchmark::State& state) {
  RegisterGame();
  RegisterTooling();
  OffscreenHarness o;
  o.h.LoadScene("Game");
  TimeFrames(state, 30, [&] { o.h.Step(); });
}
BENCHMARK(BM_GameEngineFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Whole frames of play, drawn: a harmless climb (hazards run but never end it) on the bot's finger, the
// engine's frame timed from input to the finished picture, after the first floors' warm-up.
void BM_PlayFrameDrawn(benchmark::State& state) {
  RegisterGame();
  RegisterTooling();
  constexpr int kWarmUp = 150, kTimed = 900;
  std::unique_ptr<engine::OffscreenTarget> target = engine::OffscreenTarget::Create(720, 1280);
  std::vector<double> ms;
  ms.reserve(kTimed);
  size_t allocations = 0;
  int floor = 0;
  for (auto _ : state) {
    autoplay::RunOptions o;
    o.seed = 7;
    o.harmless = true;
    o.maxSeconds = (kWarmUp + kTimed) / 30.0;
    engine::RenderSystem* render = nullptr;
    int frame = 0;
    std::optional<AllocationCount> count;
    Clock::time_point begin;
    autoplay::FrameHooks hooks;
    hooks.beforeFrame = [&] {
      if (!render) {
        render = &engine::Engine::Get().GetSubsystem<engine::RenderSystem>();
        render->SetTarget(target->renderer());
      }
      if (frame >= kWarmUp) count.emplace();
      begin = Clock::now();
    };
    hooks.afterFrame = [&](int f) {
      const Clock::time_point end = Clock::now();
      if (count) allocations += count->allocations();
      count.reset();
      if (frame++ >= kWarmUp) ms.push_back(std::chrono::duration<double, std::milli>(end - begin).count());
      floor = f;
    };
    ms.clear();
    allocations = 0;
    autoplay::PlayRun(o, hooks);
    state.SetIterationTime(bench::ReportFrameStats(state, ms, "ms").median * 1e-3);
  }
  state.counters["floor_reached"] = floor;
  state.counters["frames_timed"] = static_cast<double>(ms.size());
  state.counters["allocs_per_frame"] = ms.empty() ? 0 : static_cast<double>(allocations) / static_cast<double>(ms.size());
}
BENCHMARK(BM_PlayFrameDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
