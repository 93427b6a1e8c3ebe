#pragma once
// Recycles scene objects made from object templates, so nothing in play is created or destroyed during a
// run. Spares wait inactive under one holder object per template key (the template's file name).
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"

namespace Oakhollow {

class ObjectPool {
 public:
  explicit ObjectPool(const std::string& poolName);

  // "Prefabs/Item/Coin" -> "Coin".
  static std::string_view TemplateKey(std::string_view templatePath);

  engine::GameObject* GetObjectRoot(std::string_view templatePath);
  // Throws std::runtime_error when the template does not exist.
  void CreateObject(std::string_view templatePath, int count);
  // A spare, or a new instance when none is left; null (and an error in the log) for an unknown template.
  engine::GameObject* Get(std::string_view templatePath);
  template <class T>
  T* Get(std::string_view templatePath) {
    engine::GameObject* object = Get(templatePath);
    return object ? object->GetComponent<T>() : nullptr;
  }
  bool HasObject(std::string_view templatePath);
  void Keep(engine::GameObject* objectToKeep, bool resetRotation);

  engine::GameObject* RootObject() const { return _poolRootObject.get(); }
  // Every object this pool has made, waiting or out in play.
  int MadeCount() const { return _made; }

 private:
  // A template's spares, and how many of it the pool has made: its holder keeps room for all of them.
  struct Kind {
    engine::Handle<engine::GameObject> holder;
    int made = 0;
  };
  Kind& KindOf(std::string_view key);
  engine::GameObject* HolderOfKey(std::string_view key) { return KindOf(key).holder.get(); }
  engine::GameObject* Instantiate(std::string_view templatePath, std::string_view key);

  engine::Handle<engine::GameObject> _poolRootObject;
  std::map<std::string, Kind, std::less<>> _managedObjectTable;
  int _made = 0;
};

}  // namespace Oakhollow
