/*
 * Runs tweens from a pool of reusable slots, each named by an id that goes stale when its tween
 * ends. The creation calls fill a slot through Start and return a TweenRef, whose setters find the
 * slot again by id. LateUpdate then advances each live slot: it waits out the delay, reads the
 * starting value in Begin, writes eased values through Apply and releases the slot at the end.
 * Setters and completion callbacks may call back into the manager, so no slot pointer or reference
 * may be used after one has run.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/io/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// An id holds the slot index plus one in its low 16 bits and a generation above them: slot 0 in
// generation 1 is 65537.
constexpr int kIndexBits = 16;
constexpr int kIndexMask = (1 << kIndexBits) - 1;

std::array<float, 4> V(Vec3 v) { return {v.x, v.y, v.z, 0}; }
std::array<float, 4> V(Color c) { return {c.r, c.g, c.b, c.a}; }
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

TweenManager& Tweens() { return Engine::Get().GetSubsystem<TweenManager>(); }

// Like the other setters here, it looks the tween up by id and does nothing if it has ended or was
// never started, so a chain of calls needs no checks.
TweenRef& TweenRef::SetEase(Ease ease) {
  if (manager_)
    if (auto* s = manager_->Find(id_)) s->ease = ease;
  return *this;
}

TweenRef& TweenRef::SetDelay(float seconds) {
  if (manager_)
    if (auto* s = manager_->Find(id_)) s->delay = std::max(0.f, seconds);
  return *this;
}

TweenRef& TweenRef::SetLoopPingPong(int roundTrips) {
  if (manager_)
    if (auto* s = manager_->Find(id_)) {
      s->pingPong = true;
      // 1 means there and back once; 0 means endless.
      s->roundTrips = std::max(0, roundTrips);
    }
  return *this;
}

TweenRef& TweenRef::SetOnComplete(TweenFunction<void()> onComplete) {
  if (manager_)
    if (auto* s = manager_->Find(id_)) s->onComplete = std::move(onComplete);
  return *this;
}

TweenRef& TweenRef::SetIgnoreTimeScale(bool ignore) {
  if (manager_)
    if (auto* s = manager_->Find(id_)) s->ignoreTimeScale = ignore;
  return *this;
}

TweenManager::TweenManager() {
  slots_.reserve(256);
  free_.reserve(256);
}

// The pointer holds only until the pool next grows, since that can move every slot.
TweenManager::Slot* TweenManager::Find(int id) {
  int index = (id & kIndexMask) - 1;
  if (id <= 0 || index < 0 || index >= static_cast<int>(slots_.size())) return nullptr;
  Slot& s = slots_[static_cast<size_t>(index)];
  return s.active && s.id == id ? &s : nullptr;
}

const TweenManager::Slot* TweenManager::Find(int id) const { return const_cast<TweenManager*>(this)->Find(id); }

TweenRef TweenManager::Start(Kind kind, GameObject* object, float seconds, const Values& to) {
  // A transform tween needs its object every frame; refused here, it would throw from a later frame
  // far from the call that made it.
  const bool valueTween = kind == Kind::Float || kind == Kind::Vector || kind == Kind::Colour;
  if (!object && !valueTween) {
    Log::Warning("[Tween] no object to tween");
    return {};
  }
  size_t index;
  if (!free_.empty()) {
    index = static_cast<size_t>(free_.back());
    free_.pop_back();
  } else {
    index = slots_.size();
    // The index plus one has to fit the low 16 bits of the id, so the last usable index is 65534.
    if (index >= static_cast<size_t>(kIndexMask)) return {};  // 65535 live tweens: something is leaking
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  // The generation in the high bits keeps ids of finished tweens from naming the slot's next tween.
  int generation = ((s.id >> kIndexBits) + 1) & 0x7FFF;
  // Fifteen bits keep the id positive, as Find requires; after 0x7FFF the count goes on from 1.
  if (generation == 0) generation = 1;
  s.id = (generation << kIndexBits) | static_cast<int>(index + 1);
  s.active = true;
  s.started = false;
  // Remembered apart from the handle, which is equally empty for a tween that never had an object
  // and for one whose object has died.
  s.hasTarget = object != nullptr;
  s.target = object ? object->handle() : Handle<GameObject>();
  s.ignoreTimeScale = false;
  s.forward = true;
  s.kind = kind;
  s.ease = Ease::Linear;
  // LateUpdate skips a tween during the frame it was started in, so its first step comes a frame
  // later and the caller has time to set delay, ease and callbacks.
  s.startFrame = Time::frameCount();
  s.roundTrips = 1;
  s.pingPong = false;
  s.duration = std::max(0.f, seconds);
  s.delay = 0;
  s.elapsed = 0;
  s.to = to;
  ++active_;
  return TweenRef(this, s.id);
}

TweenRef TweenManager::Move(GameObject* o, Vec3 to, float seconds) { return Start(Kind::Move, o, seconds, V(to)); }
TweenRef TweenManager::MoveLocal(GameObject* o, Vec3 to, float seconds) {
  return Start(Kind::MoveLocal, o, seconds, V(to));
}
TweenRef TweenManager::MoveY(GameObject* o, float to, float seconds) {
  return Start(Kind::MoveY, o, seconds, {0, to, 0, 0});
}
TweenRef TweenManager::MoveLocalY(GameObject* o, float to, float seconds) {
  return Start(Kind::MoveLocalY, o, seconds, {0, to, 0, 0});
}
TweenRef TweenManager::Scale(GameObject* o, Vec3 to, float seconds) { return Start(Kind::Scale, o, seconds, V(to)); }
TweenRef TweenManager::Rotate(GameObject* o, Vec3 toEuler, float seconds) {
  return Start(Kind::Rotate, o, seconds, V(toEuler));
}
TweenRef TweenManager::RotateAroundZ(GameObject* o, float degrees, float seconds) {
  return Start(Kind::RotateAroundZ, o, seconds, {degrees, 0, 0, 0});
}

TweenRef TweenManager::Value(GameObject* owner, float from, float to, float seconds,
                             TweenFunction<void(float)> setter) {
  TweenRef r = Start(Kind::Float, owner, seconds, {to, 0, 0, 0});
  // Start refuses when the pool is full, so the slot is looked up rather than assumed. The owner
  // may be null; the tween is then tied to no object's lifetime.
  if (Slot* s = Find(r.id())) {
    s->from = {from, 0, 0, 0};
    s->setFloat = std::move(setter);
  }
  return r;
}

TweenRef TweenManager::Value(GameObject* owner, Vec3 from, Vec3 to, float seconds, TweenFunction<void(Vec3)> setter) {
  TweenRef r = Start(Kind::Vector, owner, seconds, V(to));
  if (Slot* s = Find(r.id())) {
    s->from = V(from);
    s->setVector = std::move(setter);
  }
  return r;
}

TweenRef TweenManager::Value(GameObject* owner, Color from, Color to, float seconds,
                             TweenFunction<void(Color)> setter) {
  TweenRef r = Start(Kind::Colour, owner, seconds, V(to));
  if (Slot* s = Find(r.id())) {
    s->from = V(from);
    s->setColor = std::move(setter);
  }
  return r;
}

bool TweenManager::TargetGone(const Slot& s) const {
  if (!s.hasTarget) return false;
  GameObject* g = s.target.get();
  // An object that still exists but reports itself destroyed counts as gone too.
  return !g || g->isDestroyed();
}

// Runs at the first step after any delay, not at creation, so a transform tween starts from
// wherever its object is by then. Value tweens already have their start from Value.
void TweenManager::Begin(Slot& s) {
  s.started = true;
  if (!s.hasTarget) return;
  Transform& t = s.target->transform();
  switch (s.kind) {
    case Kind::Move:
    case Kind::MoveY:
      s.from = V(t.position());
      break;
    case Kind::MoveLocal:
    case Kind::MoveLocalY:
      s.from = V(t.localPosition());
      break;
    case Kind::Scale:
      s.from = V(t.localScale());
      break;
    case Kind::Rotate:
      // Each angle is then blended on its own, with no search for the shorter way: from 350 to 10
      // passes through 180.
      s.from = V(t.localEulerAngles());
      break;
    case Kind::RotateAroundZ: {
      Quat q = t.localRotation();
      // The whole starting rotation goes into the four floats, for Apply to turn from.
      s.from = {q.x, q.y, q.z, q.w};
      break;
    }
    case Kind::Float:
    case Kind::Vector:
    case Kind::Colour:
      break;
  }
}

void TweenManager::Apply(size_t index, float e) {
  Slot& s = slots_[index];
  // A setter runs from outside its slot: it may cancel its own tween (which would destroy it mid-call)
  // or start tweens that grow the pool and move every slot. It goes back if its tween is still there.
  auto call = [this, index, id = s.id](auto member, auto value) {
    // The setter is moved out first, so cancelling the tween clears only an empty member while the
    // running function stays intact. The slot is fetched again afterwards, and the id check keeps
    // the setter out of a new tween that has taken the slot.
    auto setter = std::move(slots_[index].*member);
    if (setter) setter(value);
    Slot& now = slots_[index];
    if (now.active && now.id == id) now.*member = std::move(setter);
  };
  const Values& a = s.from;
  const Values& b = s.to;
  // The eased fraction can leave 0..1 on back and elastic curves, so this may go beyond either
  // end.
  Vec3 v{Lerp(a[0], b[0], e), Lerp(a[1], b[1], e), Lerp(a[2], b[2], e)};
  switch (s.kind) {
    case Kind::Move:
      s.target->transform().SetPosition(v);
      break;
    case Kind::MoveLocal:
      s.target->transform().SetLocalPosition(v);
      break;
    case Kind::MoveY: {
      Transform& t = s.target->transform();
      // The other axes are read afresh at each step, so whatever else moves the object along x or
      // z is kept.
      Vec3 p = t.position();
      t.SetPosition({p.x, v.y, p.z});
      break;
    }
    case Kind::MoveLocalY: {
      Transform& t = s.target->transform();
      Vec3 p = t.localPosition();
      t.SetLocalPosition({p.x, v.y, p.z});
      break;
    }
    case Kind::Scale:
      s.target->transform().SetLocalScale(v);
      break;
    case Kind::Rotate:
      s.target->transform().SetLocalEulerAngles(v);
      break;
    case Kind::RotateAroundZ:
      // The angle is scaled rather than two rotations blended, so turns beyond 180 degrees work:
      // 720 at a fraction of 0.25 is a half turn from the start.
      s.target->transform().SetLocalRotation(Quat{a[0], a[1], a[2], a[3]} * Quat::Euler(0, 0, b[0] * e));
      break;
    case Kind::Float:
      call(&Slot::setFloat, v.x);
      break;
    case Kind::Vector:
      call(&Slot::setVector, v);
      break;
    case Kind::Colour:
      call(&Slot::setColor, Color{v.x, v.y, v.z, Lerp(a[3], b[3], e)});
      break;
  }
}

// Dropping the callbacks also frees whatever they captured. The id stays in the slot, so the next
// Start can count its generation on. The argument must be an element of slots_, because its index
// comes from its address.
void TweenManager::Release(Slot& s) {
  s.active = false;
  s.target.reset();
  s.onComplete = nullptr;
  s.setFloat = nullptr;
  s.setVector = nullptr;
  s.setColor = nullptr;
  free_.push_back(static_cast<int>(&s - slots_.data()));
  --active_;
}

void TweenManager::LateUpdate() {
  const int frame = Time::frameCount();
  const float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
  // Callbacks may start tweens and grow the pool, so slots are re-fetched by index after each one.
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i].active || slots_[i].startFrame >= frame) continue;
    if (TargetGone(slots_[i])) {
      // A tween that loses its object ends without calling onComplete.
      Release(slots_[i]);
      continue;
    }
    Slot* s = &slots_[i];
    float dt = s->ignoreTimeScale ? unscaled : scaled;
    if (s->delay > 0) {
      s->delay -= dt;
      if (s->delay > 0) continue;
      // Time left over after the delay goes to the tween: a delay of 0.1 with a step of 0.25
      // leaves 0.15.
      dt = -s->delay;
      s->delay = 0;
    }
    if (!s->started) Begin(*s);
    s->elapsed += dt;
    bool finished = false;
    if (s->duration <= 0) {
      s->elapsed = 0;
      if (s->pingPong && s->roundTrips == 0) {
        Apply(i, Evaluate(s->ease, 1.f));  // an endless zero-length loop just sits at the end
        continue;
      }
      finished = true;
    } else {
      // One long frame may cross several legs. With duration 1 and elapsed 2.5, an endless
      // ping-pong ends up 0.5 into a forward leg, while a single round trip finishes at the second
      // pass.
      while (s->elapsed >= s->duration) {
        if (!s->pingPong) {
          finished = true;
          break;
        }
        s->elapsed -= s->duration;
        // A round trip is counted at the end of its backward leg; a count of 0 is never
        // decremented, so it stays endless.
        if (!s->forward && s->roundTrips > 0 && --s->roundTrips == 0) {
          finished = true;
          break;
        }
        s->forward = !s->forward;
      }
    }
    if (finished) {
      // Land exactly on the end value: the target for a one-way tween, the start for a ping-pong.
      const int id = s->id;
      Apply(i, s->pingPong ? 0.f : 1.f);
      if (!slots_[i].active || slots_[i].id != id) continue;  // its setter cancelled it
      // The callback is taken out and the slot released before it runs, so it sees this tween as
      // ended and may start another, even in this slot. The start frame keeps that one from
      // stepping in this pass.
      TweenFunction<void()> done = std::move(slots_[i].onComplete);
      Release(slots_[i]);
      if (done) done();
      continue;
    }
    float p = s->elapsed / s->duration;
    // Progress is mirrored before easing, so the way back retraces the same curve.
    Apply(i, Evaluate(s->ease, s->forward ? p : 1.f - p));
  }
}

// Leaves the tweened value where it is. The slot is freed before the callback runs, so a cancel of
// the same id from inside it does nothing.
void TweenManager::Cancel(int id, bool callOnComplete) {
  Slot* s = Find(id);
  if (!s) return;
  TweenFunction<void()> done = callOnComplete ? std::move(s->onComplete) : nullptr;
  Release(*s);
  if (done) done();
}

void TweenManager::Cancel(GameObject* object, bool callOnComplete) {
  if (!object) return;
  // Goes by index and reads the size each time, since a completion callback may grow the pool.
  // Value tweens owned by the object are cancelled as well.
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].active && slots_[i].hasTarget && slots_[i].target.get() == object) Cancel(slots_[i].id, callOnComplete);
  }
}

// No completion callbacks run here.
void TweenManager::CancelAll() {
  for (auto& s : slots_)
    if (s.active) Release(s);
}

bool TweenManager::IsTweening(int id) const { return Find(id) != nullptr; }

bool TweenManager::IsTweening(GameObject* object) const {
  if (!object) return false;
  for (const auto& s : slots_)
    if (s.active && s.hasTarget && s.target.get() == object) return true;
  return false;
}

// Tweens without an object have nothing whose destruction would end them, so they stop here. Those
// with one are left to LateUpdate, which lets tweens on objects that survive the change carry on.
void TweenManager::BeforeSceneUnload() {
  for (auto& s : slots_)
    if (s.active && !s.hasTarget) Release(s);
}

}  // namespace engine
