#include "engine/backend/sdl/sdl_backend.h"

#include <SDL_syswm.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/engine.h"
#include "engine/backend/sdl/canvas_pixels.h"
#include "engine/backend/sdl/sdl_gamepad.h"
#include "engine/io/log.h"
#include "engine/render/painter.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

// False on an X display without DRI2 or DRI3 (Xvfb, a remote display): GL there is a CPU rasteriser.
// Asked of Xlib loaded at run time, so the game links no X library of its own.
bool DirectGlRendering(SDL_Window* window) {
#if !defined(SDL_VIDEO_DRIVER_X11)
  (void)window;
  return true;
#else
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (!xlib) return true;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  auto query = reinterpret_cast<QueryExtension>(SDL_LoadFunction(xlib, "XQueryExtension"));
  bool direct = true;
  if (query) {
    int opcode, event, error;
    direct = query(info.info.x11.display, "DRI3", &opcode, &event, &error) ||
             query(info.info.x11.display, "DRI2", &opcode, &event, &error);
  }
  SDL_UnloadObject(xlib);
  return direct;
#endif
}

#ifdef __EMSCRIPTEN__
// The canvas's RGBA bytes onto the page: a view of them, no copy on this side. The context is opaque, as a
// window is.
EM_JS(void, skyrung_put_canvas, (const void* rgba, int width, int height), {
  var canvas = Module["canvas"];
  var drawn = Module.skyrungCanvas;
  if (!drawn || drawn.canvas !== canvas) {
    drawn = Module.skyrungCanvas = {canvas : canvas, context : canvas.getContext("2d", {alpha : false})};
  }
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
  var bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  drawn.context.putImageData(new ImageData(bytes, width, height), 0, 0);
});
#endif

Painter* WindowPainter(SDL_Renderer* renderer) {
  Engine* e = Engine::Current();
  RenderSystem* render = e ? e->FindSubsystem<RenderSystem>() : nullptr;
  Painter* p = render ? render->painter() : nullptr;
  return p && p->renderer() == renderer ? p : nullptr;
}

// Start-up timing from the outside: the steady clock is CLOCK_MONOTONIC on Linux, which a launcher can read
// just before it starts the game.
void ReportFirstPresent() {
  static bool reported = false;
  if (reported) return;
  reported = true;
  const char* wanted = std::getenv("SKYRUNG_FIRST_PRESENT");
  if (!wanted || !*wanted) return;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::fprintf(stderr, "first present: %.6f\n", std::chrono::duration<double>(now).count());
  std::fflush(stderr);
}

}  // namespace

// What the backends made from one Create() share; it closes with the last of them.
struct SdlBackend::Device {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // What the browser's renderer draws into, and its pixels in the canvas's order, handed over on each
  // present.
  SDL_Surface* canvas = nullptr;
  std::vector<uint32_t> canvasRgba;
  std::unique_ptr<SdlGamepad> gamepad;
  Device() = default;
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  ~Device() {
    gamepad.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (canvas) SDL_FreeSurface(canvas);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
};

std::unique_ptr<SdlBackend> SdlBackend::Create(const Options& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start video - ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Touches drive the mouse state ourselves, in the same frame as the touch.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  std::unique_ptr<SdlBackend> b(new SdlBackend());
  b->device_ = std::make_shared<Device>();
  b->backQuits_ = options.backQuits;
  b->platform_ = options.platform;
  b->canQuit_ = options.canQuit;
#ifdef __EMSCRIPTEN__
  // The page scales the canvas to the viewport and letterboxes it; the canvas keeps the game's own size,
  // drawn by the software renderer as on the desktop's offscreen path. A resizable canvas would follow
  // the browser's window instead.
  Uint32 flags = 0;
  int width = 720, height = 1280;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
#else
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int width = options.width, height = options.height;
#endif
  // A portrait window taller than a laptop screen would open cut off: shrink it, keeping its shape
  // exactly, since the camera's view follows the shape and the bot's runs see what they would headless.
#ifndef __EMSCRIPTEN__
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && height > usable.h * 9 / 10) {
    const int unit = std::gcd(width, height);
    const int steps = std::max(1, usable.h * 9 / 10 / (height / unit));
    width = width / unit * steps;
    height = height / unit * steps;
  }
#endif
  const std::string& title = options.title.empty() ? Application::title() : options.title;
  b->window_ = b->device_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                                    SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!b->window_) {
    error = std::string("cannot open a window - ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(b->window_, 180, 320);
  // Measured under Xvfb on a still screen: OpenGL on Mesa's CPU rasteriser took 21 % of a core and
  // 143 MB, SDL's software renderer into an unaccelerated window 6 % and 49 MB. Where GL cannot render
  // directly, so would run on the CPU, the software renderer is taken; a renderer the user names wins.
  if (!SDL_GetHint(SDL_HINT_RENDER_DRIVER) && !DirectGlRendering(b->window_)) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // SDL draws in batches only when asked, once a renderer is named.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
#ifdef __EMSCRIPTEN__
  // The software renderer draws into ARGB pixels of our own, as the desktop's offscreen output does, so the
  // world's grid is enlarged by a plain stretch and every blit takes the desktop's path; the present turns
  // them into the canvas's order in one pass. SDL's own framebuffer is BGR, and every copy onto it took
  // SDL's slowest blits.
  b->device_->canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (b->device_->canvas) {
    b->renderer_ = SDL_CreateSoftwareRenderer(b->device_->canvas);
    b->device_->canvasRgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
  }
#else
  b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, 0);
#endif
  b->device_->renderer = b->renderer_;
  if (!b->renderer_) {
    error = std::string("cannot create a renderer - ") + SDL_GetError();
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(b->renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(b->renderer_, &info) == 0) Log::Info(std::string("[SdlBackend] renderer : ") + info.name);
  b->device_->gamepad = std::make_unique<SdlGamepad>();
  b->gamepad_ = b->device_->gamepad.get();
  return b;
}

SdlBackend::~SdlBackend() = default;

std::unique_ptr<SdlBackend> SdlBackend::Share() const {
  std::unique_ptr<SdlBackend> b(new SdlBackend());
  b->device_ = device_;
  b->window_ = window_;
  b->renderer_ = renderer_;
  b->gamepad_ = gamepad_;
  b->backQuits_ = backQuits_;
  b->platform_ = platform_;
  b->canQuit_ = canQuit_;
  return b;
}

ScreenSize SdlBackend::screenSize() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w <= 0 || h <= 0) return {};
  return {w, h};
}

Vec2 SdlBackend::ToScreen(float x, float y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  ScreenSize s = screenSize();
  float kx = ww > 0 ? static_cast<float>(s.width) / ww : 1.f;
  float ky = wh > 0 ? static_cast<float>(s.height) / wh : 1.f;
  return {x * kx, static_cast<float>(s.height) - y * ky};
}

Vec2 SdlBackend::ToWindow(Vec2 screen) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  ScreenSize s = screenSize();
  float kx = ww > 0 ? static_cast<float>(s.width) / ww : 1.f;
  float ky = wh > 0 ? static_cast<float>(s.height) / wh : 1.f;
  return {screen.x / kx, (static_cast<float>(s.height) - screen.y) / ky};
}

std::string SdlBackend::systemLocale() const {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::string first = locales[0].language ? locales[0].language : "";
    if (!first.empty() && locales[0].country) first += std::string("_") + locales[0].country;
    SDL_free(locales);
    if (!first.empty()) return NormalizeLocale(first);
  }
  const char* lang = std::getenv("LANG");
  return NormalizeLocale(lang ? lang : "");
}

void SdlBackend::OpenURL(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) Log::Warning("[Application] cannot open url : " + url);
}

double SdlBackend::MonotonicSeconds() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::SleepSeconds(double seconds) {
  if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

void SdlBackend::Present() {
  canvasMs_ = 0;
  if (!renderer_) {
    // Nothing will ever reach a screen: what waits for it need not.
    presented_ = true;
    return;
  }
  if (Painter* p = WindowPainter(renderer_)) {
    // The first frame is drawn as it comes; from then on a frame like the one on screen is not drawn.
    if (!p->deferred())
      p->SetDeferred(true);
    else if (!p->FinishFrame())
      return;
  }
  SDL_RenderPresent(renderer_);
#ifdef __EMSCRIPTEN__
  if (SDL_Surface* canvas = device_->canvas) {
    const double start = emscripten_get_now();
    ArgbToCanvasRgba(static_cast<const uint32_t*>(canvas->pixels), device_->canvasRgba.data(),
                     device_->canvasRgba.size());
    skyrung_put_canvas(device_->canvasRgba.data(), canvas->w, canvas->h);
    canvasMs_ = emscripten_get_now() - start;
  }
#endif
  presented_ = true;
  ReportFirstPresent();
}

void SdlBackend::ToggleFullscreen() {
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::deque<SdlBackend::GestureStep> SdlBackend::GestureFor(SDL_Keycode key, Vec2 from) {
  using K = GestureStep::Kind;
  Vec2 dir;
  switch (key) {
    case SDLK_SPACE:
    case SDLK_UP:
      return {{K::Press, from}, {K::Release, from}};
    case SDLK_LEFT:
      dir = {-1, 0};
      break;
    case SDLK_RIGHT:
      dir = {1, 0};
      break;
    case SDLK_DOWN:
      dir = {0, -1};
      break;
    default:
      return {};
  }
  return {{K::Press, from}, {K::Move, from + dir * 50.f}, {K::Move, from + dir * 100.f}, {K::Release, from + dir * 100.f}};
}

bool SdlBackend::Handle(const SDL_Event& e, InputState& in, bool& transitioned) {
  if (gamepad_ && SdlGamepad::IsControllerEvent(e)) {
    ScreenSize s = screenSize();
    gamepad_->Handle(e, {s.width * 0.5f, s.height * 0.4f}, gesture_, in);
    return true;
  }
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
        if (Painter* p = WindowPainter(renderer_)) p->Invalidate();
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
        if (Engine* engine = Engine::Current()) engine->SetApplicationPaused(true);
      } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
        if (Engine* engine = Engine::Current()) engine->SetApplicationPaused(false);
      }
      return true;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The world's grid is kept from frame to frame; a renderer that lost it draws the next frame whole.
      if (Painter* p = WindowPainter(renderer_)) p->Invalidate();
      return true;
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) in.backKeyUp = true;
      return true;
    case SDL_KEYDOWN: {
      if (e.key.repeat) return true;
      if (e.key.keysym.sym == SDLK_F11) {
        ToggleFullscreen();
        return true;
      }
      // A gesture key while another gesture plays waits its turn; a few queued are plenty.
      if (gesture_.size() < 12) {
        ScreenSize s = screenSize();
        auto steps = GestureFor(e.key.keysym.sym, {s.width * 0.5f, s.height * 0.4f});
        gesture_.insert(gesture_.end(), steps.begin(), steps.end());
      }
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return true;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (transitioned) return false;  // a press and its release never share a frame
      transitioned = true;
      in.mousePosition = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      in.mouseDown = down;
      in.mouseUp = !down;
      in.mouseHeld = down;
      // A quick flick's moves may follow in this same frame and carry the pointer on: the game judges the
      // gesture from here.
      if (down) in.pressPosition = in.mousePosition;
      if (!fingerDown_) MirrorPointerAsTouch(in, down ? TouchPhase::Began : TouchPhase::Ended);
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      in.mousePosition = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      if (in.mouseHeld && !fingerDown_) MirrorPointerAsTouch(in, TouchPhase::Moved);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      ScreenSize s = screenSize();
      Vec2 p{e.tfinger.x * static_cast<float>(s.width), (1.f - e.tfinger.y) * static_cast<float>(s.height)};
      if (e.type == SDL_FINGERDOWN) {
        if (fingerDown_) return true;  // only the first finger counts
        if (transitioned) return false;
        transitioned = true;
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
        in.touchCount = 1;
        in.firstTouch = {0, TouchPhase::Began, p};
        in.mouseDown = in.mouseHeld = true;
        in.mousePosition = p;
        in.pressPosition = p;
        return true;
      }
      if (!fingerDown_ || e.tfinger.fingerId != finger_) return true;
      if (e.type == SDL_FINGERUP) {
        if (transitioned) return false;
        transitioned = true;
        fingerDown_ = false;
        in.firstTouch.phase = TouchPhase::Ended;
        in.mouseUp = true;
        in.mouseHeld = false;
      } else if (in.firstTouch.phase != TouchPhase::Began) {
        in.firstTouch.phase = TouchPhase::Moved;
      }
      in.firstTouch.position = p;
      in.mousePosition = p;
      return true;
    }
    default:
      return true;
  }
}

void SdlBackend::MirrorPointerAsTouch(InputState& in, TouchPhase phase) const {
  if (platform() != Platform::Phone) return;
  if (phase == TouchPhase::Began) {
    in.touchCount = 1;
    in.firstTouch = {0, TouchPhase::Began, in.mousePosition};
    return;
  }
  if (in.touchCount == 0) return;
  in.firstTouch.position = in.mousePosition;
  if (phase == TouchPhase::Ended || in.firstTouch.phase != TouchPhase::Began) in.firstTouch.phase = phase;
}

void SdlBackend::PollInput(InputState& in) {
  // One-frame events do not repeat; a held button and a lasting touch do.
  in.backKeyUp = false;
  in.mouseDown = false;
  in.mouseUp = false;
  in.pressPosition.reset();
  if (in.touchCount > 0) {
    TouchPhase& phase = in.firstTouch.phase;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
      in.touchCount = 0;
    else
      phase = TouchPhase::Stationary;
  }
  bool transitioned = false;
  if (carried_) {
    SDL_Event e = *carried_;
    carried_.reset();
    Handle(e, in, transitioned);
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!Handle(e, in, transitioned)) {
      carried_ = e;
      break;
    }
  }
  // The keyboard finger plays one step per frame, as the pointer the game sees.
  if (!gesture_.empty() && !transitioned) {
    GestureStep step = gesture_.front();
    gesture_.pop_front();
    in.mousePosition = step.position;
    if (step.kind == GestureStep::Kind::Press) {
      in.mouseDown = in.mouseHeld = true;
      MirrorPointerAsTouch(in, TouchPhase::Began);
    } else if (step.kind == GestureStep::Kind::Release) {
      in.mouseUp = true;
      in.mouseHeld = false;
      MirrorPointerAsTouch(in, TouchPhase::Ended);
    } else {
      MirrorPointerAsTouch(in, TouchPhase::Moved);
    }
  }
  if (backQuits_ && in.backKeyUp) {
    in.backKeyUp = false;
    quit_ = true;
  }
}

}  // namespace engine
