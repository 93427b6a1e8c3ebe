#pragma once
// Small generic helpers of the shared library over collections, texts and enumerations.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/tables/enum_registry.h"
#include "engine/time/clock.h"

namespace Oakhollow {

class CoreExtension {
 public:
  // A null pointer stands for an absent collection.
  template <class Container>
    requires std::is_class_v<Container>
  static bool IsNullOrEmpty(Container* target) {
    return target == nullptr || std::size(*target) == 0;
  }
  template <class Container>
    requires(!std::is_pointer_v<Container>)
  static bool IsNullOrEmpty(const Container& target) {
    return std::size(target) == 0;
  }
  static bool IsNullOrEmpty(const char* target) { return target == nullptr || *target == '\0'; }

  template <class Container>
    requires(!std::is_pointer_v<Container>)
  static bool IsSafeIndex(const Container& target, long long index) {
    return index >= 0 && index < static_cast<long long>(std::size(target));
  }
  template <class Container>
    requires std::is_class_v<Container>
  static bool IsSafeIndex(Container* target, long long index) {
    return target != nullptr && IsSafeIndex(*target, index);
  }

  // Two passes of swaps with any position, seeded by the clock, so every shuffle differs.
  template <class T>
  static void Shuffle(std::vector<T>& target) {
    if (target.size() < 2) return;
    std::mt19937 generator(static_cast<uint32_t>(engine::Clock::LocalTicks()));
    std::uniform_int_distribution<size_t> pick(0, target.size() - 1);
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < target.size(); ++i) std::swap(target[i], target[pick(generator)]);
  }

  template <class T>
  static std::vector<T> SingleObjectArray(T targetObject) {
    std::vector<T> array;
    array.push_back(std::move(targetObject));
    return array;
  }

  // The enumeration must be known to the enumeration registry (EnumInfo<E>).
  template <class E>
  static std::vector<E> EnumArray() {
    std::vector<E> values;
    if (const auto* members = EnumRegistry::Instance().Members(EnumInfo<E>::Name)) {
      for (const EnumMember& m : *members) values.push_back(static_cast<E>(m.Value));
    }
    std::stable_sort(values.begin(), values.end(),
                     [](E a, E b) { return static_cast<long long>(a) < static_cast<long long>(b); });
    return values;
  }
  template <class E>
  static int EnumTypeCount() {
    const auto* members = EnumRegistry::Instance().Members(EnumInfo<E>::Name);
    return members ? static_cast<int>(members->size()) : 0;
  }

  // Stops after the first call that answers false; the count is taken once, before the loop.
  template <class T, class Function>
  static void ForLoop(std::vector<T>& target, Function&& function) {
    const size_t count = target.size();
    for (size_t i = 0; i < count && i < target.size(); ++i)
      if (!function(target[i])) return;
  }

  // The program's enumeration of that name, as its members, or null.
  static const std::vector<EnumMember>* GetTypeFromAssemblies(std::string_view typeName) {
    return EnumRegistry::Instance().Members(typeName);
  }
};

}  // namespace Oakhollow
