#include "engine/backend/sdl/browser_loop.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "engine/app/engine.h"
#include "engine/io/storage_sync.h"

namespace engine {
namespace {

struct BrowserLoop {
  std::unique_ptr<Engine> engine;
  std::function<void()> afterFrame;
  // When the last frame ran, in seconds; negative before the first and after the tab comes back.
  double last = -1;
};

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

void RunInBrowser(std::unique_ptr<Engine> engine, const std::string& firstScene, std::function<void()> afterFrame) {
  // Lives as long as the page: the browser calls into it until the tab goes.
  auto* loop = new BrowserLoop{std::move(engine), std::move(afterFrame)};
  loop->engine->LoadSceneNow(firstScene);
  emscripten_set_visibilitychange_callback(loop, EM_FALSE, &OnVisibility);
  emscripten_set_main_loop_arg(&Tick, loop, 0, EM_FALSE);
}

}  // namespace engine

// The page's history listener: the browser's back gesture is the game's back key.
extern "C" EMSCRIPTEN_KEEPALIVE void skyrung_back() {
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  e.key.keysym.sym = SDLK_AC_BACK;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&e);
}
