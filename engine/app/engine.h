#pragma once
// The engine instance: the backend, the frame loop, the scenes and their objects, and the subsystems.
// One engine is current at a time; the static accessors of Time, Input, SceneManager and friends read it.
//
// Frame order (one thread): poll input -> starts -> fixed steps (per-step hooks, then subsystems, i.e.
// physics and its reports) as many as scaled time asks -> starts -> per-frame hooks and routines ->
// late subsystems (tweens, animators) -> end-of-frame destruction -> scene change and the new scene's
// starts -> render.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/app/backend.h"
#include "engine/app/subsystem.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;

class Engine {
 public:
  explicit Engine(std::unique_ptr<Backend> backend);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();
  // The current engine; calling it without one is a usage error and throws.
  static Engine& Get();

  // Runs one whole frame with the given real frame time.
  void Frame(float unscaledDeltaSeconds);
  // Loads `firstScene` and runs paced frames until quit. Returns the exit code.
  int Run(const std::string& firstScene);
  // One frame of the window loop: the real time since the paced frame before (none before the first),
  // or `fixedSeconds` of game time when above 0, then a sleep for what is left of the target frame
  // rate's budget. Run() is this in a loop; a caller that drives the window itself (the bot) calls it.
  void PacedFrame(float fixedSeconds = 0);
  // Runs a fixed number of frames with a fixed frame time (screenshot mode, simulations).
  void RunFrames(int frames, float frameSeconds);

  // Replaces the scene now when called between frames. Inside a frame or any other engine walk (a scene
  // build, hook delivery) the load waits for the end of the frame, since the walk still holds the
  // objects the load would free. Unknown names are logged and ignored.
  void LoadSceneNow(const std::string& name);
  void RequestSceneLoad(const std::string& name) { pendingScene_ = name; hasPendingScene_ = true; }

  Backend& backend() { return *backend_; }
  InputState& input() { return input_; }
  TimeState& time() { return time_; }
  Scene& activeScene() { return active_; }
  Scene& persistentScene() { return persistent_; }

  template <class T>
  T& GetSubsystem() {
    auto it = subsystemIndex_.find(std::type_index(typeid(T)));
    if (it != subsystemIndex_.end()) return static_cast<T&>(*it->second);
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    AddSubsystem(std::type_index(typeid(T)), std::move(owned));
    return ref;
  }
  template <class T>
  T* FindSubsystem() {
    auto it = subsystemIndex_.find(std::type_index(typeid(T)));
    return it == subsystemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Delivers the application pause hook to every live behaviour.
  void SetApplicationPaused(bool paused);

  // Object bookkeeping used by GameObject and Component.
  void RegisterBehaviour(Behaviour* b);
  void UnregisterBehaviour(Behaviour* b);
  void QueueDestroy(GameObject* object);
  void QueueDestroy(Component* component);
  // Destroys now when nothing is walking the objects; otherwise it becomes a destroy request for the end
  // of the frame, like GameObject::Destroy.
  void DestroyImmediate(GameObject* object);
  // True while the frame loop, a scene build or hook delivery is walking objects.
  bool walking() const { return walkDepth_ > 0; }
  // Held around every engine walk that calls hooks.
  class WalkScope {
   public:
    explicit WalkScope(Engine* engine) : engine_(engine) {
      if (engine_) ++engine_->walkDepth_;
    }
    ~WalkScope() {
      if (engine_) --engine_->walkDepth_;
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

   private:
    Engine* engine_;
  };
  // Every behaviour in creation order (slots may be null until the end of the frame).
  const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
  bool neverSleep = false;

 private:
  void AddSubsystem(std::type_index type, std::unique_ptr<Subsystem> subsystem);
  void AdoptJoiningSubsystems();
  // Calls `phase` on every subsystem in order.
  template <class Phase>
  void RunPhase(Phase phase);
  void RunStarts();
  void RunFixedSteps();
  void RunUpdates();
  void FlushDestroyed();
  void CompactBehaviours();
  void UnloadActiveScene();
  void LoadScene(const std::string& name);
  void DestroyNow(GameObject* object);
  void DestroyComponentNow(Component* c);
  // The disable and destroy hooks, once; the component stays attached.
  static void RetireComponent(Component* c);

  std::unique_ptr<Backend> backend_;
  InputState input_;
  TimeState time_;
  Scene active_;
  Scene persistent_{"DontDestroyOnLoad"};
  std::string pendingScene_;
  bool hasPendingScene_ = false;

  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  std::unordered_map<std::type_index, Subsystem*> subsystemIndex_;
  // Made since the last phase began; they join subsystems_ when the next one begins.
  std::vector<std::unique_ptr<Subsystem>> joiningSubsystems_;
  int subsystemWalks_ = 0;

  std::vector<Behaviour*> behaviours_;
  bool behavioursDirty_ = false;
  int walkDepth_ = 0;
  // When the last paced frame began, on the backend's clock; negative before the first.
  double pacedFrameStart_ = -1;
  std::vector<std::weak_ptr<GameObject>> destroyQueue_;
  // The subtree walk of DestroyNow keeps its room between calls; a destroy hook that destroys at once
  // walks a list of its own.
  std::vector<GameObject*> destroyWalk_;
  bool destroyWalking_ = false;
  std::vector<std::weak_ptr<Component>> componentDestroyQueue_;
  Engine* previous_ = nullptr;
};

}  // namespace engine
