#pragma once
// Something the character collects by touching it: a coin hanging above a floor, or a coin pocket.
#include <cstdint>

#include "engine/scene/behaviour.h"

enum class eItemType : int32_t { Unknown = 0, Coin = 1, CoinPocket = 2, RewardCoin = 3, AdsCoin = 4 };

class Item : public engine::Behaviour {
 public:
  // Set in the coin template; the coin pocket sets its own.
  eItemType ItemType = eItemType::Unknown;

  void OnTriggerEnter2D(engine::Collider2D& other) override;
};
