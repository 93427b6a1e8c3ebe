#pragma once
// Object templates by resource path ("Prefabs/Item/Coin"). A template is a builder function that makes
// a fresh object; a family of paths ("Prefabs/Floor/") may be served by one builder that reads the path.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;

class Prefabs {
 public:
  // The builder makes the object at the top level of the active scene and returns it; when the template
  // is instantiated under a parent, that first top-level object is made under the parent instead.
  using Builder = std::function<GameObject*(const std::string& path)>;
  static void Register(const std::string& path, Builder builder);
  static void RegisterFamily(const std::string& prefix, Builder builder);
  static bool Exists(std::string_view path);
  // A new object from the template, under `parent` when given (before any of its hooks run); nullptr
  // (and a warning) when unknown.
  static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
  static void Clear();
};

}  // namespace engine
