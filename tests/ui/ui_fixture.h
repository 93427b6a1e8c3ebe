#pragma once
// Builders for interface tests: a canvas and rect-transform children, made the way scene builders do.
#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace uitest {

inline engine::GameObject* MakeCanvas(const std::string& name = "Canvas") {
  engine::GameObject* g = engine::GameObject::Create(name, nullptr, false);
  g->AddComponent<engine::Canvas>();
  g->SetActive(true);
  return g;
}

// An active child with a rect transform; `T` (if given) is added before activation.
template <class... T>
engine::GameObject* MakeNode(const std::string& name, engine::GameObject* parent, engine::Vec2 anchor,
                             engine::Vec2 position, engine::Vec2 size) {
  engine::GameObject* g = engine::GameObject::Create(name, &parent->transform(), false);
  auto* rt = g->AddComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = anchor;
  rt->SetAnchoredPosition(position);
  rt->sizeDelta = size;
  (g->AddComponent<T>(), ...);
  g->SetActive(true);
  return g;
}

}  // namespace uitest
