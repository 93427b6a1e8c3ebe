#pragma once
// The headless harness with the game registered, recording every event posted on any bus: code and
// parameters, in order. Test-only scenes live in test_scenes.h.
#include <cstdint>
#include <vector>

#include "services/bus/noti_center.h"
#include "engine/backend/headless/harness.h"

struct PostedEvent {
  const NotiCenter* bus;
  int32_t code;
  NotiParams parameters;
};

class GameHarness {
 public:
  explicit GameHarness(engine::HarnessOptions options = {});
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  engine::Harness& harness() { return _harness; }
  engine::Harness* operator->() { return &_harness; }

  const std::vector<PostedEvent>& events() const { return _events; }
  // The codes posted so far, optionally only those within [low, high].
  std::vector<int32_t> Codes(int32_t low = INT32_MIN, int32_t high = INT32_MAX) const;
  // The parameters of every post of one code, in order, and how many there were.
  std::vector<NotiParams> Posted(int32_t code) const;
  int Count(int32_t code) const;
  void ClearEvents() { _events.clear(); }

 private:
  engine::Harness _harness;
  std::vector<PostedEvent> _events;
};
