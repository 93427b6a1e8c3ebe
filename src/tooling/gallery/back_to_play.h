#pragma once
// The content scenes have no director of their own to hear the back key: this one leaves for the play
// scene on it, so a look round the gallery or a theme is never a dead end.
#include "engine/scene/behaviour.h"

class BackToPlay : public engine::Behaviour {
 public:
  void Update() override;
  // A small object of its own carrying it.
  static void Place();
};
