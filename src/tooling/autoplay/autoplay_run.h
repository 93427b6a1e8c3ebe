#pragma once
// Runs of "Game" played by the bot on the fixed frame time: without a window as fast as the machine
// allows, or in a real window at real time. One JSON line per run and a summary per character, the same
// for the same seed either way.
//   skyrung --autoplay [--window] [--runs N] [--seed S] [--character NAME|all] [--mode 100f|infinite]
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/gamedata/character_type.h"
#include "play/directors/game_scene_director.h"

namespace engine {
class SdlBackend;
}

namespace autoplay {

// How long a window's run stays on the screen it ended on: the game-over screen drops in 1.5 s after a
// death and then stands a while.
inline constexpr double kWindowEndingSeconds = 4;

struct RunOptions {
  eCharacterType character = eCharacterType::Pelko;
  eGameMode mode = eGameMode::To100F;
  uint32_t seed = 1;
  // Game time a run may take before it is called off; the endless climb may otherwise never end.
  double maxSeconds = 3600;
  // Stops an endless climb on this floor (0: never); benchmarks use it.
  int stopAtFloor = 0;
  // Nothing touches the character but floors, walls and items, so the climb never ends by a hazard;
  // benchmarks use it to reach the high floors of the endless climb.
  bool harmless = false;
  // Game time the run plays on, finger up, once it has ended by a death or the stage clear, so that the
  // screen it ended on is seen: the window's runs use it. The result is taken at the end, before.
  double endingSeconds = 0;
};

struct RunResult {
  eCharacterType character = eCharacterType::Pelko;
  eGameMode mode = eGameMode::To100F;
  uint32_t seed = 0;
  int floor = 1;
  int coins = 0;
  double seconds = 0;
  int frames = 0;
  bool cleared = false;
  // "missile", "stone", "gas", "monster", "river", or "none" for a cleared run, "time" for one called off.
  std::string cause = "none";
  // A harmless climb: how often it was set down on the next floor after finding no way up.
  int lifts = 0;
};

// Benchmarks time stretches of a run: `beforeFrame` runs once the bot has looked and decided, just before
// the engine frame; `afterFrame` after it, with the floor reached so far.
struct FrameHooks {
  std::function<void()> beforeFrame;
  std::function<void(int floor)> afterFrame;
};

// One run on a fresh data folder that owns the character (and has cleared it for the endless mode).
RunResult PlayRun(const RunOptions& options, const FrameHooks& hooks = {});

// The same runs in one real window, opened once for all of them: the bot's gestures are mouse events on
// the window's own input path, and each frame is paced to the game's frame rate while the game time
// advances by the fixed frame time, so a run plays as it does without a window. The back key (Escape)
// closes the window.
class WindowRuns {
 public:
  // Null with `error` set when no window can be opened.
  static std::unique_ptr<WindowRuns> Open(std::string& error);
  ~WindowRuns();
  WindowRuns(const WindowRuns&) = delete;
  WindowRuns& operator=(const WindowRuns&) = delete;

  // One run, as PlayRun, shown to its end: the stage-clear message or the game-over screen stays up for
  // kWindowEndingSeconds (unless the options ask for another time). False, with `result` untouched,
  // when the window was closed before the run ended.
  bool Play(const RunOptions& options, RunResult& result);

 private:
  explicit WindowRuns(std::unique_ptr<engine::SdlBackend> window);
  // Drives no engine itself: each run's engine gets a backend that shares its window.
  std::unique_ptr<engine::SdlBackend> _window;
};

nlohmann::ordered_json ToJson(const RunResult& result);
// Per character: runs, clears, clear rate, the floors reached (lowest, quartiles, highest) and the
// causes of the ends.
nlohmann::ordered_json Summary(const std::vector<RunResult>& results);

// "Pelko", "pelko" or "all" (every character); false for a name that is none of them.
bool ParseCharacters(std::string_view text, std::vector<eCharacterType>& out);
// "100f" or "infinite".
bool ParseMode(std::string_view text, eGameMode& out);
std::string_view ModeName(eGameMode mode);

}  // namespace autoplay
