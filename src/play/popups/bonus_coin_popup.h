#pragma once
// The coin reward popup: a message, the number of coins and one confirm button (stage clear and gift).
#include <functional>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/ui/text.h"

class BonusCoinPopup {
 public:
  engine::Handle<engine::GameObject> RootObject;
  engine::Handle<engine::Text> MessageLabel;
  engine::Handle<engine::Text> CoinCountLabel;

  void Show(const std::string& message, int coinCount, std::function<void()> onConfirm);
  void OnConfirm();
  bool IsShowing() const;

 private:
  std::function<void()> _onConfirm;
};
