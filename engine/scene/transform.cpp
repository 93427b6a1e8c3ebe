#include "engine/scene/transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/app/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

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
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();

  // An object leaving its parent for the top level stays in the scene its tree belonged to.
  Scene* scene = owner_.scene();
  auto& from = OwnerList();
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &owner_; });
  std::shared_ptr<GameObject> self = *it;
  from.erase(it);

  owner_.scene_ = parent ? nullptr : (scene ? scene : &Engine::Get().activeScene());
  parent_ = parent;
  Touch();
  OwnerList().push_back(std::move(self));

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 parentScale = parent_ ? parent_->lossyScale() : Vec3::One();
    localScale_ = SafeDivide(worldScale, parentScale);
  }
  owner_.RefreshActive(parent_ ? parent_->owner_.activeInHierarchy() : true);
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return parent_->TransformPoint(localPosition_);
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const Quat& q) {
  localRotation_ = parent_ ? parent_->rotation().Inverse() * q : q;
  Touch();
}

Vec3 Transform::lossyScale() const {
  return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return position() + rotation() * Vec3::Scale(lossyScale(), local);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return SafeDivide(rotation().Inverse() * (world - position()), lossyScale());
}

}  // namespace engine
