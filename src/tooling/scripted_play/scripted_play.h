#pragma once
// Scripted play: a scene run without a window on the fixed frame time, with timed gestures fed through the
// headless backend's pointer the way a finger would move it, and a JSON report of where the run ended.
//   skyrung --scene Dev --headless --seconds 4 --input "0.5 tap; 2 left" --report -
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/report/report_sections.h"
#include "services/strings/language.h"
#include "engine/math/vec.h"

namespace engine {
class Engine;
class HeadlessBackend;
}  // namespace engine

enum class eScriptAction { Tap, Press, Release, Left, Right, Down, Back };

struct ScriptEntry {
  double time = 0;
  eScriptAction action = eScriptAction::Tap;
  // Where a tap, press or release happens, in canvas pixels (x right, y down from the top-left corner of
  // the 720 x 1280 canvas), as read off a screenshot; unset, the centre of the screen.
  bool placed = false;
  engine::Vec2 place{};
};

// The gestures of a script laid out on frames. The pointer works at the centre of the screen unless a tap,
// press or release names a place; a release without one lets go where its press was.
class InputScript {
 public:
  static constexpr double TapSeconds = 0.1;
  // The longest run there is; a later time is a typo, not a plan.
  static constexpr double MaxSeconds = 3600;
  // A swipe is a press, this many frames of drag, and a release in the frame after.
  static constexpr int SwipeDragFrames = 3;
  // How far a swipe drags, in multiples of the scene's swipe threshold.
  static constexpr float SwipeReach = 4.f;
  // The canvas a place is measured on.
  static constexpr float CanvasWidth = 720.f;
  static constexpr float CanvasHeight = 1280.f;

  // "TIME ACTION; TIME ACTION; ..." with TIME in seconds of scene time from the first frame. Refuses
  // malformed entries and gestures that would overlap on the one pointer, with a one-line reason.
  static bool Parse(std::string_view text, float frameSeconds, InputScript& out, std::string& error);

  const std::vector<ScriptEntry>& entries() const { return _entries; }
  // The last frame any gesture uses; -1 for an empty script.
  int LastFrame() const { return _steps.empty() ? -1 : _steps.back().frame; }
  // Sets what the backend hands to frame `frame` (0 = the first). Frames are fed in increasing order.
  void Feed(int frame, engine::HeadlessBackend& backend);

 private:
  enum class eStep { Down, Drag, Up, Back };
  struct Step {
    int frame;
    eStep kind;
    engine::Vec2 direction;  // of a swipe; zero for the plain pointer
    float reach;             // how far along the swipe this step is, 0..1
    bool placed = false;     // at `place` (canvas pixels) instead of the centre
    engine::Vec2 place{};
  };
  std::vector<ScriptEntry> _entries;
  std::vector<Step> _steps;
  size_t _next = 0;
};

struct ScriptedRunOptions {
  std::string scene;
  int frames = 0;
  float frameSeconds = 1.f / 30.f;
  uint32_t seed = 1;
  // Unknown plays in the stored language; any other plays in that one and leaves the stored choice be.
  eLanguage language = eLanguage::Unknown;
};

// "Korean", "English", "Japanese" or "Russian"; false for anything else.
bool ParseLanguageName(std::string_view text, eLanguage& out);

// Plays `script` on an engine whose backend is the headless one: seeds the shared random source, loads
// the scene, runs the frames, and collects the report sections. The report names the scene running at
// the end, which need not be the one the run began with.
class ScriptedRun {
 public:
  ScriptedRun(engine::Engine& engine, engine::HeadlessBackend& backend, ScriptedRunOptions options,
              InputScript script);
  void Run();
  nlohmann::ordered_json Report() const;

 private:
  engine::Engine& _engine;
  engine::HeadlessBackend& _backend;
  ScriptedRunOptions _options;
  InputScript _script;
  ReportSections _sections;
  int _framesRun = 0;
};

// How many fixed frames cover `seconds` of scene time.
int FramesForSeconds(double seconds, float frameSeconds);
