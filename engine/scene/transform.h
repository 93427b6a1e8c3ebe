#pragma once
// Position, rotation and scale of a game object within its parent, and the parent/child hierarchy.
// Children are kept in sibling order and owned by their parent.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  Transform* parent() const { return parent_; }
  // Moves the object under `parent` (nullptr: the top level of its scene), appended as last child.
  // With worldPositionStays the world position, rotation and scale are kept; otherwise the local ones.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // Room for this many children, so objects parented here in play (pooled objects coming and going)
  // find it ready instead of growing the list then.
  void ReserveChildren(int count) { children_.reserve(static_cast<size_t>(std::max(count, 0))); }
  Transform* GetChild(int index) const;
  // Child by name, or by a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; Touch(); }
  Vec3 position() const;
  void SetPosition(const Vec3& p);
  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }

  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q) { localRotation_ = q; Touch(); }
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vec3& e) { localRotation_ = Quat::Euler(e); Touch(); }
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(const Vec3& e) { SetRotation(Quat::Euler(e)); }

  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) { localScale_ = s; Touch(); }
  // World scale, ignoring any shear a rotated parent would add.
  Vec3 lossyScale() const;

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  // Direction of the local x axis in the world; a mirrored object points left.
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

  // Every change of this transform's own place, turn, scale or parent takes a new stamp from one clock,
  // so whoever mirrors world placements (static colliders) skips the maths while nothing moved: a
  // transform has moved since clock value S when its stamp or an ancestor's is newer than S.
  static uint64_t changeClock() { return clock_; }
  bool MovedSince(uint64_t clock) const {
    for (const Transform* t = this; t; t = t->parent_)
      if (t->stamp_ > clock) return true;
    return false;
  }

 private:
  friend class GameObject;
  friend class Engine;
  struct Placement {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  Placement WorldPlacement() const;
  // The list that owns this object: its parent's children, or its scene's top level.
  std::vector<std::shared_ptr<GameObject>>& OwnerList() const;
  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  void Touch() { stamp_ = ++clock_; }
  static inline uint64_t clock_ = 0;
  uint64_t stamp_ = ++clock_;
};

}  // namespace engine
