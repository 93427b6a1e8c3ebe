/*
 * Logs every event posted on any bus while a harness lives; the queries scan that log from the
 * start, so results keep posting order and repeats.
 */
#include "support/game_harness.h"

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "support/test_scenes.h"

GameHarness::GameHarness(engine::HarnessOptions options) : _harness(std::move(options)) {
  RegisterGame();
  RegisterTooling();
  RegisterTestScenes();
  NotiCenter::SetPostObserver([this](const NotiCenter& bus, int32_t code, const NotiParams& parameters) {
    _events.push_back({&bus, code, parameters});
  });
}

// The static observer captured `this`; left set, a later post would write into a destroyed
// `_events`.
GameHarness::~GameHarness() { NotiCenter::SetPostObserver({}); }

// Both bounds are inclusive: Codes(100, 104) keeps 100 and 104.
std::vector<int32_t> GameHarness::Codes(int32_t low, int32_t high) const {
  std::vector<int32_t> codes;
  for (const PostedEvent& e : _events)
    if (e.code >= low && e.code <= high) codes.push_back(e.code);
  return codes;
}

std::vector<NotiParams> GameHarness::Posted(int32_t code) const {
  std::vector<NotiParams> out;
  for (const PostedEvent& e : _events)
    if (e.code == code) out.push_back(e.parameters);
  return out;
}

int GameHarness::Count(int32_t code) const {
  int n = 0;
  for (const PostedEvent& e : _events) n += e.code == code;
  return n;
}
