#include <cstdio>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/scene/scene_manager.h"

int main(int argc, char** argv) {
  std::string scene = "Intro";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--list-scenes") {
      for (auto& name : engine::SceneManager::RegisteredNames()) std::printf("%s\n", name.c_str());
      return 0;
    }
    if (arg == "--scene" && i + 1 < argc) scene = argv[++i];
  }
  engine::Engine engine(std::make_unique<engine::HeadlessBackend>());
  if (!engine::SceneManager::IsRegistered(scene)) {
    std::fprintf(stderr, "unknown scene: %s\n", scene.c_str());
    return 1;
  }
  return engine.Run(scene);
}
