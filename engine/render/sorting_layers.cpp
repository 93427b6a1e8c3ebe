#include "engine/render/sorting_layers.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "engine/io/log.h"

namespace engine {
namespace {

constexpr std::string_view kDefault = "Default";

struct Order {
  // Every name ever used stays in the pool, so names handed out as views survive a redefinition.
  std::deque<std::string> pool;
  std::vector<std::string_view> names;

  Order() { names.push_back(Keep(kDefault)); }
  std::string_view Keep(std::string_view name) {
    for (const std::string& kept : pool)
      if (kept == name) return kept;
    return pool.emplace_back(name);
  }
  int Find(std::string_view name) const {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }
};

Order& TheOrder() {
  static Order order;
  return order;
}

}  // namespace

void SortingLayers::Define(const std::vector<std::string_view>& backToFront) {
  Order& order = TheOrder();
  std::vector<std::string_view> names;
  auto has = [&](std::string_view name) { return std::find(names.begin(), names.end(), name) != names.end(); };
  for (std::string_view name : backToFront)
    if (!name.empty() && !has(name)) names.push_back(order.Keep(name));
  if (!has(kDefault)) names.insert(names.begin(), order.Keep(kDefault));
  // Defining the same order again (start-up code run twice) keeps the layers added in front since, so
  // renderers already on them stay where they are.
  if (order.names.size() >= names.size() && std::equal(names.begin(), names.end(), order.names.begin())) return;
  order.names = std::move(names);
}

int SortingLayers::IdOf(std::string_view name) {
  Order& order = TheOrder();
  if (int id = order.Find(name); id >= 0) return id;
  Log::Warning("[SortingLayers] new sorting layer in front : " + std::string(name));
  order.names.push_back(order.Keep(name));
  return static_cast<int>(order.names.size() - 1);
}

std::string_view SortingLayers::NameOf(int id) {
  const auto& names = TheOrder().names;
  return id >= 0 && id < static_cast<int>(names.size()) ? names[static_cast<size_t>(id)] : std::string_view();
}

int SortingLayers::count() { return static_cast<int>(TheOrder().names.size()); }

}  // namespace engine
