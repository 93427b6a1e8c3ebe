#pragma once
// Which layers meet in a physics world. Every pair collides until told otherwise; a layer outside the
// engine's range meets nothing and cannot be set.
#include <array>
#include <bitset>
#include <cstddef>

#include "engine/scene/layers.h"

namespace engine {

class LayerCollisionMatrix {
 public:
  void Ignore(int layerA, int layerB, bool ignore) {
    if (!Valid(layerA) || !Valid(layerB)) return;
    ignored_[Index(layerA)][Index(layerB)] = ignore;
    ignored_[Index(layerB)][Index(layerA)] = ignore;
  }
  bool Ignores(int layerA, int layerB) const {
    return Valid(layerA) && Valid(layerB) && ignored_[Index(layerA)][Index(layerB)];
  }
  void Reset() {
    for (auto& row : ignored_) row.reset();
  }

 private:
  static bool Valid(int layer) { return layer >= 0 && layer < Layers::Count; }
  static size_t Index(int layer) { return static_cast<size_t>(layer); }

  // Bit b of row a set: layers a and b ignore each other.
  std::array<std::bitset<Layers::Count>, Layers::Count> ignored_{};
};

}  // namespace engine
