/*
 * Maintains the object tree and works out world placements from local ones. Only local values are
 * stored; each world query folds them along the parent chain, and each world setter converts back
 * through the parent. Ownership follows the tree: the shared pointer to an object sits in its
 * parent's child list or, at the top level, in its scene's roots, and SetParent moves it between
 * those lists.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/app/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// An axis scaled to 0 has no inverse; it gives 0 here instead of an infinity or NaN that would
// spread through the hierarchy.
Vec3 SafeDivide(const Vec3& v, const Vec3& s) {
  auto d = [](float a, float b) { return b == 0 ? 0.f : a / b; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}

}  // namespace

std::vector<std::shared_ptr<GameObject>>& Transform::OwnerList() const {
  if (parent_) return parent_->children_;
  Scene* scene = owner_.scene();
  if (!scene) throw std::logic_error("object without a scene");
  return scene->roots_;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &children_[static_cast<size_t>(index)]->transform();
}

// Takes the first child with a matching name at each level and does not go back to try a later
// sibling of the same name. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty() && current) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto& child : current->children_) {
      if (child->name() == part) {
        next = &child->transform();
        break;
      }
    }
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(current);
}

// A transform counts as a child of itself, which lets SetParent refuse the object itself as well
// as its descendants.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  auto& list = OwnerList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &owner_) return static_cast<int>(i);
  return -1;
}

void Transform::SetSiblingIndex(int index) {
  auto& list = OwnerList();
  int from = GetSiblingIndex();
  if (from < 0) return;
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  // This copy keeps the object alive while it is out of the list. The index is the final position:
  // moving A to 2 in A, B, C leaves B, C after the erase, then gives B, C, A.
  auto self = list[static_cast<size_t>(from)];
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(self));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(OwnerList().size()) - 1); }

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) {
    SetAsLastSibling();
    return;
  }
  if (parent && parent->IsChildOf(this)) throw std::logic_error("cannot parent an object under its own child");
  // The world values must be read before the links change, because they are computed through the
  // old parent.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();

  // An object leaving its parent for the top level stays in the scene its tree belonged to.
  Scene* scene = owner_.scene();
  auto& from = OwnerList();
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &owner_; });
  std::shared_ptr<GameObject> self = *it;
  from.erase(it);

  // Only a top-level object stores its scene; under a parent the field is null.
  owner_.scene_ = parent ? nullptr : (scene ? scene : &Engine::Get().activeScene());
  parent_ = parent;
  Touch();
  // OwnerList follows parent_ and scene_, so it names the new list only now that both are set.
  OwnerList().push_back(std::move(self));

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3::One();
    // A world scale of 2 under a parent scaled by 4 becomes a local scale of 0.5.
    localScale_ = SafeDivide(worldScale, parentScale);
  }
  // Whether the object is active in the hierarchy depends on its parent, so it is worked out
  // again; the top level counts as active.
  owner_.RefreshActive(parent_ ? parent_->owner_.activeInHierarchy() : true);
}

// Placement in the world, folded from the top of the hierarchy down in one pass: the same products in the
// same order as asking each parent in turn, so the numbers are the same, without asking each ancestor's
// own ancestors again for its place, turn and scale.
Transform::Placement Transform::WorldPlacement() const {
  constexpr int kMaxDepth = 32;
  const Transform* chain[kMaxDepth];
  int depth = 0;
  const Transform* top = this;
  // The chain runs from this transform upwards and leaves out top, where the climb stops. Below it
  // the chain is read backwards, so parents fold before children.
  for (; top->parent_ && depth < kMaxDepth; top = top->parent_) chain[depth++] = top;
  Placement w;
  if (top->parent_) {
    w = top->parent_->WorldPlacement();  // deeper than the chain holds: the rest folds first
    w.position = w.position + w.rotation * Vec3::Scale(w.scale, top->localPosition_);
    w.rotation = w.rotation * top->localRotation_;
    w.scale = Vec3::Scale(w.scale, top->localScale_);
  } else {
    w = {top->localPosition_, top->localRotation_, top->localScale_};
  }
  while (depth > 0) {
    const Transform* t = chain[--depth];
    // Position comes first because it needs the parent's rotation and scale, which the next two
    // lines replace with this transform's own.
    w.position = w.position + w.rotation * Vec3::Scale(w.scale, t->localPosition_);
    w.rotation = w.rotation * t->localRotation_;
    w.scale = Vec3::Scale(w.scale, t->localScale_);
  }
  return w;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return WorldPlacement().position;
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

// Climbs as WorldPlacement does but multiplies rotations only, sparing the position and scale
// work.
Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  const Transform* chain[32];
  int depth = 0;
  const Transform* top = this;
  for (; top->parent_ && depth < 32; top = top->parent_) chain[depth++] = top;
  Quat r = top->parent_ ? top->parent_->rotation() * top->localRotation_ : top->localRotation_;
  while (depth > 0) r = r * chain[--depth]->localRotation_;
  return r;
}

void Transform::SetRotation(const Quat& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  localRotation_ = parent_ ? parent_->rotation().Inverse() * q : q;
  Touch();
}

Vec3 Transform::lossyScale() const {
  return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  const Placement w = WorldPlacement();
  return w.position + w.rotation * Vec3::Scale(w.scale, local);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  const Placement w = WorldPlacement();
  // Undoes TransformPoint in reverse order: shift, turn, then scale. With no rotation, position 10
  // and scale 2, local 3 maps to 16, and (16 - 10) / 2 gives 3 again.
  return SafeDivide(w.rotation.Inverse() * (world - w.position), w.scale);
}

}  // namespace engine
