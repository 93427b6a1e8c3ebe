#pragma once
// A scene: the objects at its top level, which own everything below them.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  explicit Scene(std::string name = "") : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }

 private:
  friend class GameObject;
  friend class Transform;
  friend class Engine;
  std::string name_;
  std::vector<std::shared_ptr<GameObject>> roots_;
};

}  // namespace engine
