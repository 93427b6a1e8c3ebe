#pragma once
// Registration lists of the subsystems: components add themselves when enabled and leave when disabled.
// Order is kept, since it decides drawing and update order.
#include <algorithm>
#include <vector>

namespace engine {

template <class T>
void AddUnique(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace engine
