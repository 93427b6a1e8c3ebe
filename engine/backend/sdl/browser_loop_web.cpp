#include "engine/backend/sdl/browser_loop.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>

#include "engine/app/engine.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/io/storage_sync.h"

namespace engine {
namespace {

struct BrowserLoop {
  std::unique_ptr<Engine> engine;
  SdlBackend* backend = nullptr;
  std::function<void()> afterFrame;
  // When the last frame ran, in seconds; negative before the first and after the tab comes back.
  double last = -1;
  bool shownFirst = false;
};

// The frames' costs, a ring kept with its room.
struct CostRing {
  std::array<float, 4096> ms{};
  size_t next = 0;
  size_t count = 0;
  void Add(float v) {
    ms[next] = v;
    next = (next + 1) % ms.size();
    count = std::min(count + 1, ms.size());
  }
};
CostRing& Costs() {
  static CostRing ring;
  return ring;
}
CostRing& CanvasCosts() {
  static CostRing ring;
  return ring;
}

BrowserFrameCost Summary(const CostRing& ring) {
  BrowserFrameCost cost;
  if (ring.count == 0) return cost;
  std::array<float, 4096> sorted = ring.ms;
  const auto n = static_cast<std::ptrdiff_t>(ring.count);
  std::sort(sorted.begin(), sorted.begin() + n);
  double sum = 0;
  for (std::ptrdiff_t i = 0; i < n; ++i) sum += sorted[static_cast<size_t>(i)];
  cost.frames = static_cast<int>(n);
  cost.median = sorted[ring.count / 2];
  cost.mean = sum / static_cast<double>(n);
  cost.p99 = sorted[std::min(ring.count - 1, ring.count * 99 / 100)];
  return cost;
}

// Displays refresh at 60 Hz or faster; a frame runs on the first animation frame at which the game's
// own frame time is due, with a little slack so a 60 Hz display gives an even 30.
constexpr double kSlackSeconds = 0.004;

void Tick(void* arg) {
  auto* loop = static_cast<BrowserLoop*>(arg);
  const double now = emscripten_get_now() / 1000.0;
  const int fps = loop->engine->time().targetFrameRate > 0 ? loop->engine->time().targetFrameRate : 60;
  if (loop->last >= 0 && now - loop->last < 1.0 / fps - kSlackSeconds) return;
  const float elapsed = loop->last < 0 ? 0.f : static_cast<float>(now - loop->last);
  loop->last = now;
  loop->engine->Frame(elapsed);
  const double spent = emscripten_get_now() - now * 1000.0;
  const double canvas = loop->backend ? loop->backend->canvasMilliseconds() : 0;
  Costs().Add(static_cast<float>(spent - canvas));
  if (canvas > 0) CanvasCosts().Add(static_cast<float>(canvas));
  if (!loop->shownFirst) {
    loop->shownFirst = true;
    // For the page's checks: from the start of the navigation to the first picture.
    EM_ASM({ Module.firstFrameAt = performance.now(); });
  }
  if (loop->afterFrame) loop->afterFrame();
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* arg) {
  auto* loop = static_cast<BrowserLoop*>(arg);
  if (event->hidden) {
    loop->engine->SetApplicationPaused(true);
    StorageSync::Request();
    emscripten_pause_main_loop();
  } else {
    loop->last = -1;
    emscripten_resume_main_loop();
    loop->engine->SetApplicationPaused(false);
  }
  return EM_FALSE;
}

}  // namespace

BrowserFrameCost BrowserFrameCosts() { return Summary(Costs()); }
BrowserFrameCost BrowserCanvasCosts() { return Summary(CanvasCosts()); }

void ClearBrowserFrameCosts() {
  for (CostRing* ring : {&Costs(), &CanvasCosts()}) ring->count = ring->next = 0;
}

void RunInBrowser(std::unique_ptr<Engine> engine, const std::string& firstScene, std::function<void()> afterFrame) {
  // Lives as long as the page: the browser calls into it until the tab goes.
  auto* loop = new BrowserLoop{std::move(engine), nullptr, std::move(afterFrame)};
  loop->backend = dynamic_cast<SdlBackend*>(&loop->engine->backend());
  loop->engine->LoadSceneNow(firstScene);
  emscripten_set_visibilitychange_callback(loop, EM_FALSE, &OnVisibility);
  emscripten_set_main_loop_arg(&Tick, loop, 0, EM_FALSE);
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void skyrung_clear_frame_costs() { engine::ClearBrowserFrameCosts(); }

// The page's history listener: the browser's back gesture is the game's back key.
extern "C" EMSCRIPTEN_KEEPALIVE void skyrung_back() {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  e.key.keysym.sym = SDLK_AC_BACK;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&e);
}
