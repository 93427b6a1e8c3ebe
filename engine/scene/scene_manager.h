#pragma once
// Scenes are registered by name with a builder; loading one replaces every object except those marked
// to survive scene changes. Loading happens at the end of the current frame.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scene;

class SceneManager {
 public:
  using Builder = std::function<void()>;
  static void Register(const std::string& name, Builder builder);
  static bool IsRegistered(const std::string& name);
  static std::vector<std::string> RegisteredNames();
  static void ClearRegistry();

  // Replaces the scene at the end of this frame. An unknown name is logged and ignored.
  static void LoadScene(const std::string& name);
  static const std::string& ActiveSceneName();
  static Scene& ActiveScene();

  static const Builder* FindBuilder(const std::string& name);
};

}  // namespace engine
