/*
 * Runs the game frame by frame and ends the lives of its objects, calling their hooks along the
 * way. Loops over behaviours and subsystems go by index, because a hook may add entries while they
 * run; removal only blanks a behaviour's slot until compaction, and new subsystems wait for an
 * outermost phase. Immediate destruction and scene loads asked for inside a walk are put off, with
 * walkDepth_ telling whether one is running. DestroyNow and DestroyComponentNow both go through
 * RetireComponent, which delivers the disable and destroy hooks before the engine lets go of the
 * memory.
 */
#include "engine/app/engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/preferences.h"
#include "engine/ui/font.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"

namespace engine {
namespace {

Engine* g_current = nullptr;

}  // namespace

Engine::Engine(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
  // Engines nest: the destructor puts the previous one back, so they must be destroyed in the
  // reverse order of their creation.
  previous_ = g_current;
  g_current = this;
  behaviours_.reserve(1024);
  destroyQueue_.reserve(256);
  componentDestroyQueue_.reserve(32);
  Fonts::ForgetMissing();
}

Engine::~Engine() {
  WalkScope walk(this);
  RunPhase([](Subsystem& s) { s.BeforeSceneUnload(); });
  UnloadActiveScene();
  for (int guard = 0; guard < 4 && !persistent_.roots_.empty(); ++guard) {
    // DestroyNow erases from the root list, so the loop walks a copy. Destroy hooks may create new
    // roots, hence up to four passes; whatever is left is then simply released.
    auto roots = persistent_.roots_;
    for (auto& r : roots) DestroyNow(r.get());
  }
  persistent_.roots_.clear();
  // Subsystems go after the objects, whose components may still talk to them while being destroyed.
  AdoptJoiningSubsystems();
  while (!subsystems_.empty()) subsystems_.pop_back();
  subsystemIndex_.clear();
  // Saves made up to here, the objects' last ones among them, are on disk before the engine is gone.
  WriteQueue::FinishAll();
  g_current = previous_;
}

Engine* Engine::Current() { return g_current; }

Engine& Engine::Get() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

void Engine::AddSubsystem(std::type_index type, std::unique_ptr<Subsystem> subsystem) {
  // Phase loops walk subsystems_ by index, and one may be running now (audio made by a click's sound, a
  // service first asked for in a physics step): the newcomer waits outside until the next phase begins.
  subsystemIndex_[type] = subsystem.get();
  // It is already in the index, so GetSubsystem finds it and does not make a second one while it
  // waits.
  joiningSubsystems_.push_back(std::move(subsystem));
}

void Engine::AdoptJoiningSubsystems() {
  for (auto& joining : joiningSubsystems_) {
    // A newcomer goes after those of equal order: 20 joining 10, 20, 30 lands just before 30.
    auto at = std::upper_bound(subsystems_.begin(), subsystems_.end(), joining->order(),
                               [](int order, const auto& s) { return order < s->order(); });
    subsystems_.insert(at, std::move(joining));
  }
  joiningSubsystems_.clear();
}

template <class Phase>
void Engine::RunPhase(Phase phase) {
  // Only an outermost phase adopts; inserting during a nested one would shift entries under the
  // outer loop's index, so that one could be called twice.
  if (subsystemWalks_ == 0 && !joiningSubsystems_.empty()) AdoptJoiningSubsystems();
  ++subsystemWalks_;
  for (size_t i = 0; i < subsystems_.size(); ++i) phase(*subsystems_[i]);
  --subsystemWalks_;
}

void Engine::Frame(float unscaledDeltaSeconds) {
  if (unscaledDeltaSeconds < 0) unscaledDeltaSeconds = 0;
  time_.unscaledDeltaTime = unscaledDeltaSeconds;
  // The cap comes before the scale: a 0.5 s frame with a maximum of 0.1 and a scale of 2 gives 0.2
  // s, while unscaled time takes the full 0.5.
  time_.deltaTime = std::min(unscaledDeltaSeconds, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += unscaledDeltaSeconds;
  ++time_.frameCount;
  WalkScope walk(this);

  input_.pressPosition.reset();
  backend_->PollInput(input_);
  RunPhase([](Subsystem& s) { s.AfterInput(); });

  RunStarts();
  RunFixedSteps();
  RunStarts();
  RunUpdates();
  RunPhase([](Subsystem& s) { s.LateUpdate(); });

  FlushDestroyed();
  if (hasPendingScene_) {
    // Passes a copy, since a request made during the load would overwrite pendingScene_ while
    // LoadScene still reads the name by reference.
    LoadScene(std::string(pendingScene_));
    // Start hooks fit the new scene's camera and place its canvases; its first picture needs them.
    RunStarts();
  }
  CompactBehaviours();

  RunPhase([](Subsystem& s) { s.BeforeRender(); });
  RunPhase([](Subsystem& s) { s.Render(); });
  RunPhase([](Subsystem& s) { s.AfterRender(); });
  backend_->Present();
}

void Engine::RunStarts() {
  // The count is taken up front, so behaviours registered by a Start wait for the next call.
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (b && !b->started_ && b->isActiveAndEnabled()) {
      b->started_ = true;
      b->Start();
    }
  }
}

void Engine::RunFixedSteps() {
  const float step = time_.fixedDeltaTime;
  // The rest carries over: 0.05 s at a step of 0.02 gives two steps and leaves 0.01 for the next
  // frame.
  time_.fixedAccumulator += time_.deltaTime;
  int steps = 0;
  // A little slack so that float sums of frame times do not skip a step they meant to take.
  while (time_.fixedAccumulator + 1e-6f >= step && steps < time_.maxFixedStepsPerFrame) {
    time_.inFixedStep = true;
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = behaviours_[i];
      if (b && b->started_ && b->isActiveAndEnabled()) b->FixedUpdate();
    }
    RunPhase([step](Subsystem& s) { s.FixedStep(step); });
    time_.inFixedStep = false;
    time_.fixedAccumulator -= step;
    ++steps;
  }
  // Drops the backlog once the step limit is reached: with a step of 0.02, a limit of 3 and 0.2 s
  // due, 0.14 remains and is cut to 0.02, so a slow frame does not burden the following ones with
  // catching up.
  if (steps == time_.maxFixedStepsPerFrame) time_.fixedAccumulator = std::min(time_.fixedAccumulator, step);
  // The slack above can take a step slightly early and leave a tiny negative rest.
  if (time_.fixedAccumulator < 0) time_.fixedAccumulator = 0;
}

void Engine::RunUpdates() {
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    if (!b || !b->started_ || !b->isActiveAndEnabled()) continue;
    b->Update();
    // The hook may have taken the behaviour out of play; its slot tells whether it is still there.
    if (behaviours_[i] != b) continue;
    if (!b->routines_.empty() && b->isActiveAndEnabled()) b->ResumeRoutines();
  }
}

void Engine::SetApplicationPaused(bool paused) {
  WalkScope walk(this);
  size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours_[i];
    // Also reaches behaviours whose Start has not run, unlike the update hooks.
    if (b && b->isActiveAndEnabled()) b->OnApplicationPause(paused);
  }
}

void Engine::RegisterBehaviour(Behaviour* b) {
  b->registryIndex_ = static_cast<int>(behaviours_.size());
  behaviours_.push_back(b);
}

void Engine::UnregisterBehaviour(Behaviour* b) {
  int i = b->registryIndex_;
  // The slot is blanked, not erased, so that running loops keep their indices; checking that it
  // still holds b makes a repeated call harmless.
  if (i >= 0 && i < static_cast<int>(behaviours_.size()) && behaviours_[static_cast<size_t>(i)] == b) {
    behaviours_[static_cast<size_t>(i)] = nullptr;
    behavioursDirty_ = true;
  }
}

// Slides live entries down in order, so A, null, C becomes A, C and C's registryIndex_ goes from 2
// to 1. It must not run inside a loop over behaviours_, which would then skip entries.
void Engine::CompactBehaviours() {
  if (!behavioursDirty_) return;
  behavioursDirty_ = false;
  size_t out = 0;
  for (size_t i = 0; i < behaviours_.size(); ++i) {
    if (Behaviour* b = behaviours_[i]) {
      b->registryIndex_ = static_cast<int>(out);
      behaviours_[out++] = b;
    }
  }
  behaviours_.resize(out);
}

void Engine::QueueDestroy(GameObject* object) { destroyQueue_.push_back(object->weak_from_this()); }

void Engine::QueueDestroy(Component* component) { componentDestroyQueue_.push_back(component->weak_from_this()); }

void Engine::FlushDestroyed() {
  // Destroy hooks may ask for more destruction; keep going until both queues are drained.
  size_t ci = 0, oi = 0;
  while (ci < componentDestroyQueue_.size() || oi < destroyQueue_.size()) {
    for (; ci < componentDestroyQueue_.size(); ++ci)
      if (auto c = componentDestroyQueue_[ci].lock()) DestroyComponentNow(c.get());
    for (; oi < destroyQueue_.size(); ++oi)
      if (auto o = destroyQueue_[oi].lock()) DestroyNow(o.get());
  }
  componentDestroyQueue_.clear();
  destroyQueue_.clear();
}

void Engine::RetireComponent(Component* c) {
  if (c->destroyed_) return;
  if (c->live_) {
    c->live_ = false;
    c->OnDisable();
    // OnDisable may bring the component back to life; listeners are then not told that it was
    // disabled.
    if (!c->live_) c->TellListeners(&ComponentLifetimeListener::OnComponentDisabled);
  }
  if (c->awoken_) c->OnDestroy();
  c->destroyed_ = true;
  // Even a component never woken may hold helpers that must end with it.
  c->TellListeners(&ComponentLifetimeListener::OnComponentDestroyed);
}

void Engine::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  RetireComponent(c);
  auto& list = c->gameObject_->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it != list.end()) {
    std::shared_ptr<Component> keep = *it;  // freed when this function returns
    list.erase(it);
  }
}

void Engine::DestroyImmediate(GameObject* object) {
  if (!object) return;
  if (walking()) {
    GameObject::Destroy(object);
    return;
  }
  DestroyNow(object);
}

// Unlinks only the top object; its descendants go with it once nothing else holds them. The walk
// keeps raw pointers, which works because the WalkScope makes DestroyImmediate calls from hooks
// wait.
void Engine::DestroyNow(GameObject* object) {
  WalkScope walk(this);
  object->destroyRequested_ = true;
  // Hooks of the whole subtree first (parents before children), then the subtree is freed at once.
  std::vector<GameObject*> nested;
  std::vector<GameObject*>& stack = destroyWalking_ ? nested : destroyWalk_;
  const bool outermost = !destroyWalking_;
  destroyWalking_ = true;
  stack.assign(1, object);
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroyRequested_ = true;
    for (size_t i = 0; i < g->components_.size(); ++i) RetireComponent(g->components_[i].get());
    auto& children = g->transform_.children_;
    // Pushed last to first, so that the first child is popped first.
    for (size_t i = children.size(); i-- > 0;) stack.push_back(children[i].get());
  }
  if (outermost) destroyWalking_ = false;
  object->activeInHierarchy_ = false;
  auto& list = object->transform_.OwnerList();
  auto it = std::find_if(list.begin(), list.end(), [object](auto& p) { return p.get() == object; });
  if (it != list.end()) {
    std::shared_ptr<GameObject> keep = *it;  // freed when this function returns
    list.erase(it);
  }
}

void Engine::UnloadActiveScene() {
  for (int guard = 0; guard < 4 && !active_.roots_.empty(); ++guard) {
    auto roots = active_.roots_;
    for (auto& r : roots) DestroyNow(r.get());
  }
  active_.roots_.clear();
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
}

void Engine::LoadSceneNow(const std::string& name) {
  if (walking()) {
    RequestSceneLoad(name);
    return;
  }
  LoadScene(name);
}

void Engine::LoadScene(const std::string& name) {
  WalkScope walk(this);
  // Cleared first, so that a request made by the builder stays pending until the end of the next
  // frame.
  hasPendingScene_ = false;
  const SceneManager::Builder* found = SceneManager::FindBuilder(name);
  if (!found) {
    Log::Error("[SceneManager] scene not registered : " + name);
    return;
  }
  SceneManager::Builder builder = *found;
  RunPhase([](Subsystem& s) { s.BeforeSceneUnload(); });
  UnloadActiveScene();
  Input::SetCurrentSelection(nullptr);
  // Time owed to the old scene must not turn into fixed steps in the new one.
  time_.fixedAccumulator = 0;
  active_.SetName(name);
  builder();
  RunPhase([](Subsystem& s) { s.AfterSceneLoad(); });
  CompactBehaviours();
}

int Engine::Run(const std::string& firstScene) {
  LoadSceneNow(firstScene);
  // The scene build is not the first frame's time.
  pacedFrameStart_ = backend_->MonotonicSeconds();
  while (!backend_->QuitRequested()) PacedFrame();
  Preferences::Save();
  return 0;
}

// Frame time is measured from start to start, so it includes the previous sleep. At 60 frames a
// second the budget is about 16.7 ms: a frame that took 5 ms sleeps 11.7, and one over budget does
// not sleep.
void Engine::PacedFrame(float fixedSeconds) {
  const double now = backend_->MonotonicSeconds();
  if (pacedFrameStart_ < 0) pacedFrameStart_ = now;
  Frame(fixedSeconds > 0 ? fixedSeconds : static_cast<float>(now - pacedFrameStart_));
  pacedFrameStart_ = now;
  const int fps = time_.targetFrameRate > 0 ? time_.targetFrameRate : 60;
  const double spent = backend_->MonotonicSeconds() - now;
  const double budget = 1.0 / fps;
  if (spent < budget) backend_->SleepSeconds(budget - spent);
}

// Adds no sleep between frames, and ends early when the backend reports a quit.
void Engine::RunFrames(int frames, float frameSeconds) {
  for (int i = 0; i < frames && !backend_->QuitRequested(); ++i) Frame(frameSeconds);
}

}  // namespace engine
