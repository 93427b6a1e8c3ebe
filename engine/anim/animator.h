#pragma once
// Animators play frame animations from sprite sheets on the sprite renderer (or interface image) of their
// object or its children. A controller, shared by every object built from one template, names the states,
// the integer parameters and triggers, and the transitions between states; animation events call named
// operations when a state's animation reaches a frame.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {

struct Sprite;
struct SpriteAnimation;
class SpriteRenderer;
class Image;

struct AnimatorState {
  std::string name;
  const SpriteAnimation* animation = nullptr;  // nullptr: the sprite is left as it is
  float speed = 1;
  struct Event {
    int frame;
    std::string function;
  };
  std::vector<Event> events;

  AnimatorState& AddEvent(int frame, std::string function) {
    events.push_back({frame, std::move(function)});
    return *this;
  }
};

struct AnimatorCondition {
  enum class Kind { Equals, NotEquals, Greater, Less, Trigger };
  Kind kind;
  std::string parameter;
  int value = 0;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool afterEnd = false;            // waits until the current animation has played once through
  bool canTransitionToSelf = false; // for transitions from any state

  AnimatorTransition& WhenEquals(std::string parameter, int value) {
    conditions.push_back({AnimatorCondition::Kind::Equals, std::move(parameter), value});
    return *this;
  }
  AnimatorTransition& WhenNotEquals(std::string parameter, int value) {
    conditions.push_back({AnimatorCondition::Kind::NotEquals, std::move(parameter), value});
    return *this;
  }
  AnimatorTransition& WhenGreater(std::string parameter, int value) {
    conditions.push_back({AnimatorCondition::Kind::Greater, std::move(parameter), value});
    return *this;
  }
  AnimatorTransition& WhenLess(std::string parameter, int value) {
    conditions.push_back({AnimatorCondition::Kind::Less, std::move(parameter), value});
    return *this;
  }
  AnimatorTransition& OnTrigger(std::string trigger) {
    conditions.push_back({AnimatorCondition::Kind::Trigger, std::move(trigger), 0});
    return *this;
  }
  AnimatorTransition& AfterEnd() {
    afterEnd = true;
    return *this;
  }
};

class AnimatorController {
 public:
  std::string defaultState;

  // The first state added becomes the default one.
  AnimatorState& AddState(std::string name, const SpriteAnimation* animation);
  // By animation reference ("Sprites/Effects/Dust@puff").
  AnimatorState& AddState(std::string name, std::string_view animationReference);
  void AddInteger(std::string name, int defaultValue = 0);
  void AddTrigger(std::string name);
  // Transitions are tried in the order they were added, those from any state first.
  AnimatorTransition& AddTransition(std::string from, std::string to);
  AnimatorTransition& AddAnyStateTransition(std::string to) { return AddTransition("", std::move(to)); }

  const AnimatorState* FindState(std::string_view name) const;
  int StateIndex(std::string_view name) const;

  struct IntParameter {
    std::string name;
    int defaultValue;
  };
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<IntParameter> integers;
  std::vector<std::string> triggers;
};

class Animator : public Component {
 public:
  std::shared_ptr<const AnimatorController> controller;
  float speed = 1;
  bool useUnscaledTime = false;

  void SetController(std::shared_ptr<const AnimatorController> c);
  // Parameters the controller does not know are logged and ignored.
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;

  // Jumps to a state and plays it from the start.
  void Play(std::string_view state);
  // Back to the default state with default parameters and no triggers: the resting pose.
  void Rebind();
  std::string_view currentStateName() const;
  bool IsInState(std::string_view state) const { return currentStateName() == state; }
  // Played time of the current state in animation lengths (1: played once through).
  float normalizedTime() const;
  int currentFrame() const { return frame_; }

  // Draws on this renderer or image; by default the first sprite renderer (else image) of the object
  // or its children.
  void SetTarget(SpriteRenderer* renderer);
  void SetTarget(Image* image);

  // The operation an animation event with this function name calls.
  void SetEventHandler(std::string function, std::function<void()> handler);

  // Advances by `dt` seconds (called by the animation system after the per-frame hooks).
  void Advance(float dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Enter(int state);
  bool Satisfied(const AnimatorTransition& t);
  void ApplyFrame();
  void FireEvents(int fromAbsolute, int toAbsolute);
  const AnimatorState* state() const;
  int IntIndex(std::string_view name) const;
  int TriggerIndex(std::string_view name) const;

  int state_ = -1;
  float time_ = 0;
  int absoluteFrame_ = -1;  // frames played in this state, not wrapped
  int frame_ = 0;
  int entries_ = 0;  // counts Enter calls, so events notice a handler restarting the same state
  std::vector<int> ints_;
  std::vector<char> triggers_;
  struct Handler {
    std::string function;
    std::function<void()> call;
  };
  // A deque: a handler may add handlers while it runs without moving the one running.
  std::deque<Handler> handlers_;
  Handle<SpriteRenderer> renderer_;
  Handle<Image> image_;
};

}  // namespace engine
