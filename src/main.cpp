// The game's entry point: the window, or an offscreen screenshot of a scene, or the list of scenes.
//   skyrung                         opens the window on "Intro"
//   skyrung --scene Game            opens the window on another scene
//   skyrung --scene Game --frames 60 --screenshot out.png [--size 720x1280]
//   skyrung --list-scenes
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_registry.h"
#include "engine/app/engine.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_manager.h"

namespace {

struct Options {
  std::string scene;
  std::string screenshot;
  int frames = 1;
  int width = 720, height = 1280;
  bool listScenes = false;
  bool fullscreen = false;
};

void Usage() {
  std::fprintf(stderr,
               "usage: skyrung [--scene NAME] [--fullscreen]\n"
               "       skyrung --scene NAME --frames N --screenshot OUT.png [--size WxH]\n"
               "       skyrung --list-scenes\n");
}

bool ParseInt(const char* text, int& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || v < 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--list-scenes") {
      o.listScenes = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--scene" && hasValue) {
      o.scene = argv[++i];
    } else if (a == "--screenshot" && hasValue) {
      o.screenshot = argv[++i];
    } else if (a == "--frames" && hasValue) {
      if (!ParseInt(argv[++i], o.frames) || o.frames < 1) {
        std::fprintf(stderr, "--frames wants a whole number of at least 1\n");
        return false;
      }
    } else if (a == "--size" && hasValue) {
      std::string s = argv[++i];
      size_t x = s.find('x');
      if (x == std::string::npos || !ParseInt(s.substr(0, x).c_str(), o.width) ||
          !ParseInt(s.substr(x + 1).c_str(), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
          o.height > 8192) {
        std::fprintf(stderr, "--size wants WIDTHxHEIGHT, for example 720x1280\n");
        return false;
      }
    } else {
      std::fprintf(stderr, "unknown or incomplete option: %s\n", a.c_str());
      return false;
    }
  }
  return true;
}

// The asked scene, or "Intro", or the content gallery of the development build, or the first registered
// one; empty when there is none to start.
std::string PickScene(const Options& o) {
  if (!o.scene.empty()) {
    if (engine::SceneManager::IsRegistered(o.scene)) return o.scene;
    std::fprintf(stderr, "unknown scene: %s (see --list-scenes)\n", o.scene.c_str());
    return {};
  }
  if (engine::SceneManager::IsRegistered("Intro")) return "Intro";
  auto names = engine::SceneManager::RegisteredNames();
  if (names.empty()) {
    std::fprintf(stderr, "no scenes are registered\n");
    return {};
  }
  std::string start = engine::SceneManager::IsRegistered("Gallery") ? "Gallery" : names.front();
  std::fprintf(stderr, "scene \"Intro\" is not registered; starting \"%s\"\n", start.c_str());
  return start;
}

int Screenshot(const Options& o, const std::string& scene) {
  auto target = engine::OffscreenTarget::Create(o.width, o.height);
  if (!target) {
    std::fprintf(stderr, "cannot make an offscreen renderer: %s\n", SDL_GetError());
    return 1;
  }
  bool saved = false;
  {
    auto backend = std::make_unique<engine::HeadlessBackend>();
    backend->SetScreenSize(o.width, o.height);
    engine::Engine engine(std::move(backend));
    engine.GetSubsystem<engine::RenderSystem>().SetTarget(target->renderer());
    engine.LoadSceneNow(scene);
    engine.RunFrames(o.frames, 1.f / 30.f);
    saved = target->SavePng(o.screenshot);
    engine.GetSubsystem<engine::RenderSystem>().SetTarget(nullptr);
  }
  if (!saved) {
    std::fprintf(stderr, "cannot write %s: %s\n", o.screenshot.c_str(), SDL_GetError());
    return 1;
  }
  std::printf("%s: %s after %d frames, %dx%d\n", o.screenshot.c_str(), scene.c_str(), o.frames, o.width, o.height);
  return 0;
}

int Window(const Options& o, const std::string& scene) {
  std::string error;
  engine::SdlBackend::Options wo;
  wo.fullscreen = o.fullscreen;
  auto backend = engine::SdlBackend::Create(wo, error);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  SDL_Renderer* renderer = backend->renderer();
  engine::Engine engine(std::move(backend));
  engine.GetSubsystem<engine::RenderSystem>().SetTarget(renderer);
  int code = engine.Run(scene);
  engine.GetSubsystem<engine::RenderSystem>().SetTarget(nullptr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    Usage();
    return 2;
  }
  RegisterGame();
  if (o.listScenes) {
    for (auto& name : engine::SceneManager::RegisteredNames()) std::printf("%s\n", name.c_str());
    return 0;
  }
  std::string scene = PickScene(o);
  if (scene.empty()) return 1;
  return o.screenshot.empty() ? Window(o, scene) : Screenshot(o, scene);
}
