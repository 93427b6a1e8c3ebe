/*
 * Plays sprite animations through a state machine: a shared controller holds the states,
 * transitions and parameter declarations, while each animator keeps its own parameter values,
 * current state and time. Rebind sizes those values from the controller and must run before
 * parameters can be set. Each Advance takes at most one transition, moves time on, fires the
 * events of the frames passed and writes the sprite to a SpriteRenderer or an Image. Event
 * handlers may change the state or the controller in the middle of this, so entries into states
 * are counted and the controller is held for the step.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/app/engine.h"
#include "engine/io/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"

namespace engine {

AnimatorState& AnimatorController::AddState(std::string name, const SpriteAnimation* animation) {
  // The first state added becomes the default unless one was named already. The name must be
  // copied here, before the next line moves it away.
  if (states.empty() && defaultState.empty()) defaultState = name;
  states.push_back({std::move(name), animation, 1.f, {}});
  // The sheet's own events come with its animation; code may add more.
  if (animation)
    for (const auto& e : animation->events) states.back().AddEvent(e.frame, e.function);
  return states.back();
}

AnimatorState& AnimatorController::AddState(std::string name, std::string_view reference) {
  return AddState(std::move(name), Sprites::LoadAnimation(reference));
}

void AnimatorController::AddInteger(std::string name, int defaultValue) { integers.push_back({std::move(name), defaultValue}); }

void AnimatorController::AddTrigger(std::string name) { triggers.push_back(std::move(name)); }

// An empty `from` means any state. Advance takes the first transition that passes, so list order
// is priority. Fill in the returned reference before adding another, as an insert may shift the
// stored transitions.
AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  // Any-state transitions go in front of the others, in the order they were added.
  if (t.from.empty()) {
    auto it = transitions.begin();
    while (it != transitions.end() && it->from.empty()) ++it;
    return *transitions.insert(it, std::move(t));
  }
  transitions.push_back(std::move(t));
  return transitions.back();
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
  int i = StateIndex(name);
  return i < 0 ? nullptr : &states[static_cast<size_t>(i)];
}

int AnimatorController::StateIndex(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Rebinding resets every parameter to its default, so set values after the controller, not before.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  controller = std::move(c);
  Rebind();
}

// The index also serves for `ints_`, because Rebind fills that in the controller's order; triggers
// work the same way.
int Animator::IntIndex(std::string_view name) const {
  if (!controller) return -1;
  for (size_t i = 0; i < controller->integers.size(); ++i)
    if (controller->integers[i].name == name) return static_cast<int>(i);
  return -1;
}

int Animator::TriggerIndex(std::string_view name) const {
  if (!controller) return -1;
  for (size_t i = 0; i < controller->triggers.size(); ++i)
    if (controller->triggers[i] == name) return static_cast<int>(i);
  return -1;
}

void Animator::SetInteger(std::string_view name, int value) {
  int i = IntIndex(name);
  // The size test covers a parameter added to the controller after the last Rebind: it has an
  // index but no slot yet.
  if (i < 0 || static_cast<size_t>(i) >= ints_.size()) {
    Log::Warning("[Animator] parameter not found : " + std::string(name));
    return;
  }
  ints_[static_cast<size_t>(i)] = value;
}

int Animator::GetInteger(std::string_view name) const {
  int i = IntIndex(name);
  return i < 0 || static_cast<size_t>(i) >= ints_.size() ? 0 : ints_[static_cast<size_t>(i)];
}

void Animator::SetTrigger(std::string_view name) {
  int i = TriggerIndex(name);
  if (i < 0 || static_cast<size_t>(i) >= triggers_.size()) {
    Log::Warning("[Animator] trigger not found : " + std::string(name));
    return;
  }
  // Stays set until a transition that uses it is taken, ResetTrigger is called or the animator is
  // rebound.
  triggers_[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  int i = TriggerIndex(name);
  if (i >= 0 && static_cast<size_t>(i) < triggers_.size()) triggers_[static_cast<size_t>(i)] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  int i = TriggerIndex(name);
  return i >= 0 && static_cast<size_t>(i) < triggers_.size() && triggers_[static_cast<size_t>(i)];
}

void Animator::Rebind() {
  ints_.clear();
  triggers_.clear();
  state_ = -1;
  if (!controller) return;
  for (auto& p : controller->integers) ints_.push_back(p.defaultValue);
  triggers_.assign(controller->triggers.size(), 0);
  int s = controller->StateIndex(controller->defaultState);
  // Falls back to the first state if the default's name is not found, and to -1 if there are no
  // states.
  Enter(s >= 0 ? s : (controller->states.empty() ? -1 : 0));
  ApplyFrame();
}

// Ignores transitions and leaves parameters alone. Playing the current state restarts it.
void Animator::Play(std::string_view name) {
  int s = controller ? controller->StateIndex(name) : -1;
  if (s < 0) {
    Log::Warning("[Animator] state not found : " + std::string(name));
    return;
  }
  Enter(s);
  ApplyFrame();
}

std::string_view Animator::currentStateName() const {
  const AnimatorState* s = state();
  return s ? std::string_view(s->name) : std::string_view();
}

const AnimatorState* Animator::state() const {
  if (!controller || state_ < 0 || static_cast<size_t>(state_) >= controller->states.size()) return nullptr;
  return &controller->states[static_cast<size_t>(state_)];
}

float Animator::normalizedTime() const {
  const AnimatorState* s = state();
  if (!s || !s->animation || s->animation->frames.empty() || s->animation->fps <= 0) return 0;
  // Counts play-throughs and goes on past 1: 8 frames at 12 fps after 1 second give 1.5.
  return time_ * s->animation->fps / static_cast<float>(s->animation->frames.size());
}

// An animator drives one target, so setting one kind drops the other. With null, ApplyFrame goes
// back to searching the children.
void Animator::SetTarget(SpriteRenderer* renderer) {
  renderer_ = renderer ? renderer->handle<SpriteRenderer>() : Handle<SpriteRenderer>();
  image_.reset();
  ApplyFrame();
}

void Animator::SetTarget(Image* image) {
  image_ = image ? image->handle<Image>() : Handle<Image>();
  renderer_.reset();
  ApplyFrame();
}

void Animator::SetEventHandler(std::string function, std::function<void()> handler) {
  for (auto& h : handlers_)
    if (h.function == function) {
      h.call = std::move(handler);
      return;
    }
  handlers_.push_back({std::move(function), std::move(handler)});
}

void Animator::Enter(int s) {
  ++entries_;
  state_ = s;
  time_ = 0;
  // With -1 here, the next Advance sees frame 0 as new and fires its events.
  absoluteFrame_ = -1;
  frame_ = 0;
}

// All conditions must hold, and a transition with none passes at once. Triggers are only read
// here; Advance clears them once the transition is taken. `afterEnd` cannot pass in a state
// without frames, whose normalized time stays 0.
bool Animator::Satisfied(const AnimatorTransition& t) {
  if (t.afterEnd && normalizedTime() < 1.f) return false;
  for (auto& c : t.conditions) {
    if (c.kind == AnimatorCondition::Kind::Trigger) {
      if (!IsTriggerSet(c.parameter)) return false;
      continue;
    }
    int v = GetInteger(c.parameter);
    bool ok = c.kind == AnimatorCondition::Kind::Equals      ? v == c.value
              : c.kind == AnimatorCondition::Kind::NotEquals ? v != c.value
              : c.kind == AnimatorCondition::Kind::Greater   ? v > c.value
                                                             : v < c.value;
    if (!ok) return false;
  }
  return true;
}

void Animator::FireEvents(int fromAbsolute, int toAbsolute) {
  const AnimatorState* s = state();
  if (!s || s->events.empty() || !s->animation || s->animation->frames.empty()) return;
  const int n = static_cast<int>(s->animation->frames.size());
  const int entered = entries_;
  // Covers every frame passed, so a slow step skips no events: in a loop of 4 frames, 3 to 5 fires
  // frames 3, 0 and 1.
  for (int f = fromAbsolute; f <= toAbsolute; ++f) {
    int frame = s->animation->loop ? f % n : std::min(f, n - 1);
    if (!s->animation->loop && f >= n) break;
    for (auto& e : s->events) {
      if (e.frame != frame) continue;
      bool handled = false;
      for (auto& h : handlers_)
        if (h.function == e.function && h.call) {
          // Run from outside its entry: a handler may set a new handler for its own event, which would
          // destroy it mid-call. It goes back only if nothing took its place.
          std::function<void()> call = std::move(h.call);
          // A moved-from function is not guaranteed to be empty, and the test after the call
          // relies on it being so.
          h.call = nullptr;
          call();
          if (!h.call) h.call = std::move(call);
          handled = true;
          break;
        }
      if (!handled) Log::Warning("[Animator] no handler for animation event : " + e.function);
      // A handler that switched state, or played this one again from the start, ends these events.
      if (entries_ != entered) return;
    }
  }
}

void Animator::Advance(float dt) {
  // Held for the whole step: an event handler may swap the controller out.
  std::shared_ptr<const AnimatorController> keep = controller;
  if (!keep || keep->states.empty()) return;
  // Covers a controller that was assigned without SetController and has not been bound yet.
  if (state_ < 0) Rebind();
  const std::string_view current = currentStateName();
  for (auto& t : controller->transitions) {
    if (!t.from.empty() && t.from != current) continue;
    // Otherwise an any-state transition would restart its own target on each step while its
    // conditions hold.
    if (t.from.empty() && !t.canTransitionToSelf && t.to == current) continue;
    if (!Satisfied(t)) continue;
    int target = controller->StateIndex(t.to);
    // Skipped before any trigger is cleared, so an unknown target does not use them up.
    if (target < 0) continue;
    for (auto& c : t.conditions)
      if (c.kind == AnimatorCondition::Kind::Trigger) ResetTrigger(c.parameter);
    Enter(target);
    break;
  }
  // Read again because a transition may just have been taken; the new state then gets this step's
  // time.
  const AnimatorState* s = state();
  if (s && s->animation && !s->animation->frames.empty() && s->animation->fps > 0) {
    time_ += dt * speed * s->speed;
    const int n = static_cast<int>(s->animation->frames.size());
    // At 10 fps, 0.35 seconds gives frame 3; if frame 1 was the last one handled, the events of 2
    // and 3 fire. For a clip that does not loop only the frame is capped, while `time_` runs on so
    // that `afterEnd` can pass.
    int absolute = static_cast<int>(std::floor(time_ * s->animation->fps));
    if (!s->animation->loop) absolute = std::min(absolute, n - 1);
    if (absolute > absoluteFrame_) {
      int from = absoluteFrame_ + 1;
      // Stored before the events fire: a handler may enter another state, and writing these
      // afterwards would overwrite its fresh start.
      absoluteFrame_ = absolute;
      frame_ = s->animation->loop ? absolute % n : absolute;
      FireEvents(from, absolute);
    }
  }
  ApplyFrame();
}

void Animator::ApplyFrame() {
  const AnimatorState* s = state();
  if (!s || !s->animation || s->animation->frames.empty()) return;
  const Sprite* sprite = s->animation->frames[static_cast<size_t>(frame_) % s->animation->frames.size()];
  // Searches only when neither target is alive, so a destroyed one is replaced by the next found.
  // A SpriteRenderer is preferred to an Image.
  if (!renderer_.alive() && !image_.alive()) {
    if (auto* r = gameObject().GetComponentInChildren<SpriteRenderer>(true))
      renderer_ = r->handle<SpriteRenderer>();
    else if (auto* i = gameObject().GetComponentInChildren<Image>(true))
      image_ = i->handle<Image>();
  }
  if (SpriteRenderer* r = renderer_.get())
    r->sprite = sprite;
  else if (Image* i = image_.get())
    i->sprite = sprite;
}

void Animator::Awake() {
  // The state test keeps a state and parameters that were set up before Awake.
  if (controller && state_ < 0) Rebind();
}

void Animator::OnEnable() { Engine::Get().GetSubsystem<AnimationSystem>().Add(this); }

void Animator::OnDisable() {
  // The engine or the system may already be gone at shutdown, so both are checked. State and time
  // are kept, and enabling again resumes from there.
  if (Engine* e = Engine::Current())
    if (auto* a = e->FindSubsystem<AnimationSystem>()) a->Remove(this);
}

}  // namespace engine
