/*
 * Turns a line of timed gestures into pointer and back-key steps on fixed frames and plays them
 * into the headless backend while the engine runs. Parsing goes from text to entries, from entries
 * in time order to steps, and then puts the steps in frame order. Feed walks those steps with a
 * cursor that only moves forward, so a parsed script plays once. Run feeds a frame's input before
 * it runs that frame and lets the report sections notice the scene afterwards; Report reads what
 * they gathered, so it belongs after Run.
 */
#include "tooling/scripted_play/scripted_play.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <set>

#include "services/input/input_broadcaster.h"
#include "services/bus/noti_center.h"
#include "services/bus/notifications.h"
#include "services/strings/string_table.h"
#include "engine/app/engine.h"
#include "engine/app/random.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/io/number_text.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "world/items/item.h"
#include "world/player/player.h"
#include "play/directors/game_scene_director.h"
#include "play/directors/scene_director.h"
#include "tooling/dev/dev_scene.h"
#include "tooling/dev/test_scene_director.h"

namespace {

// The result is a view into the caller's text and must not outlive it. Blank text gives an empty
// view.
std::string_view Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

struct ActionName {
  const char* name;
  eScriptAction action;
};
constexpr ActionName kActions[] = {
    {"tap", eScriptAction::Tap},   {"press", eScriptAction::Press}, {"release", eScriptAction::Release},
    {"left", eScriptAction::Left}, {"right", eScriptAction::Right}, {"down", eScriptAction::Down},
    {"back", eScriptAction::Back},
};

// Plain decimals only ("2", "0.5", ".5"): a script is written by hand, and "1e3", "-1" or "inf" is a slip.
bool ParsePlainDecimal(std::string_view text, double& out) {
  // A second dot falls through to the refusal, so "1.2.3" fails in this loop; "." and empty text
  // get through it and fail for want of a digit.
  bool digits = false, dot = false;
  for (char c : text) {
    if (c >= '0' && c <= '9')
      digits = true;
    else if (c == '.' && !dot)
      dot = true;
    else
      return false;
  }
  if (!digits) return false;
  auto [end, ec] = engine::number_text::FromChars(text.data(), text.data() + text.size(), out, std::chars_format::fixed);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

bool ParseTime(std::string_view text, double& out, std::string& why) {
  // The sign is looked at first only to give a clearer reason: the number parser would refuse "-1"
  // as well, but as "not a number".
  if (!text.empty() && text[0] == '-') {
    why = "negative time";
    return false;
  }
  if (!ParsePlainDecimal(text, out)) {
    why = "time is not a number";
    return false;
  }
  if (out > InputScript::MaxSeconds) {
    why = "time is past the longest run (3600 s)";
    return false;
  }
  return true;
}

constexpr const char* kPlaceForm = "want TIME ACTION, or TIME ACTION X Y with a place in canvas pixels";

// A place on the canvas: two plain decimals within it.
bool ParsePlace(std::string_view text, engine::Vec2& out, std::string& why) {
  // The first blank splits x from y. Trimming the rest allows several blanks between them, and a
  // blank still left inside y means a third value, which is refused.
  const size_t gap = text.find_first_of(" \t");
  if (gap == std::string_view::npos) {
    why = kPlaceForm;
    return false;
  }
  std::string_view xs = text.substr(0, gap);
  std::string_view ys = Trim(text.substr(gap));
  if (ys.find_first_of(" \t") != std::string_view::npos) {
    why = kPlaceForm;
    return false;
  }
  double v[2];
  if (!ParsePlainDecimal(xs, v[0]) || !ParsePlainDecimal(ys, v[1])) {
    why = kPlaceForm;
    return false;
  }
  // The edges count as on the canvas, so "720 1280" passes. Negative values need no check here
  // because the number parser takes no sign.
  if (v[0] > InputScript::CanvasWidth || v[1] > InputScript::CanvasHeight) {
    why = "the place lies off the 720 x 1280 canvas";
    return false;
  }
  out = {static_cast<float>(v[0]), static_cast<float>(v[1])};
  return true;
}

std::string Seconds(double t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g s", t);
  return buffer;
}

// Positions in the report keep four decimals, so tiny float noise does not look like a difference.
double Rounded(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

const char* PlayerStateName(int code) {
  switch (code) {
    case StateCodes::Player::Idle: return "Idle";
    case StateCodes::Player::ReadyToJump: return "ReadyToJump";
    case StateCodes::Player::Jump: return "Jump";
    case StateCodes::Player::Move: return "Move";
    case StateCodes::Player::Falling: return "Falling";
    case StateCodes::Player::JumpToDown: return "JumpToDown";
    case StateCodes::Player::KilledByEnemy: return "KilledByEnemy";
    case StateCodes::Player::KilledByPoison: return "KilledByPoison";
    case StateCodes::Player::EscapeDanger: return "EscapeDanger";
    case StateCodes::Player::Resurrection: return "Resurrection";
    default: return "None";
  }
}

// Tries the play scene's own character first. If there is no such director, its object is gone or
// it carries no Player, the lookup of the test scene decides, and that result is returned as it
// is.
Player* FindPlayer() {
  if (GameSceneDirector* game = GameSceneDirector::Current())
    if (engine::GameObject* object = game->PlayerObject().get())
      if (Player* p = object->GetComponent<Player>()) return p;
  return TestSceneDirector::FindPlayerInScene();
}

// Where the character stands, judged by its landings the way the play scene counts floors.
class PlayerSection : public ReportSection {
 public:
  void OnSceneLoaded() override {
    // Only the floor starts over with a scene; the coin count carries on for as long as this
    // section object lives. Both observers capture this, so they must not be called after the
    // section is gone.
    _floor = 1;
    NotiCenter& bus = SceneDirector::Notification();
    bus.AddObserver(Notifications::PlayerLandedOnFloor,
                    [this](int32_t, const NotiParams& p) { _floor = FloorOfLanding(p[0].AsFloat()); });
    bus.AddObserver(Notifications::ItemLooted, [this](int32_t, const NotiParams& p) { CountLoot(p); });
  }

  bool Write(nlohmann::ordered_json& section) const override {
    Player* player = FindPlayer();
    // Leaves before anything is written, so a scene without a character never gets a half-filled
    // section.
    if (!player) return false;
    const engine::Vec3 at = player->transform().position();
    section["floor"] = _floor;
    section["state"] = PlayerStateName(player->StateCode());
    section["alive"] = !player->IsDead();
    section["x"] = Rounded(at.x);
    section["y"] = Rounded(at.y);
    section["coins_picked"] = _coinsPicked;
    return true;
  }

 private:
  static int FloorOfLanding(float height) {
    if (GameSceneDirector* game = GameSceneDirector::Current()) return game->GetFloorByPlayerPositionY(height);
    // Scenes without the play-scene director (the development scene) keep its default geometry.
    return static_cast<int>(std::lround((height - DevTowerGeometry::PlayerStartY) / DevTowerGeometry::FloorInterval)) + 1;
  }

  // Posters give the item type as the enumeration; an older one may give its number.
  static eItemType ItemTypeOf(const NotiParam& p) {
    return p.kind() == NotiParam::Kind::Enum ? p.AsEnum<eItemType>() : static_cast<eItemType>(p.AsInt());
  }

  // A single coin counts as one. A pocket carries its amount in the second parameter and adds
  // nothing when that is absent.
  void CountLoot(const NotiParams& p) {
    if (p.empty()) return;
    switch (ItemTypeOf(p[0])) {
      case eItemType::Coin: ++_coinsPicked; break;
      case eItemType::CoinPocket: _coinsPicked += p.size() > 1 ? p[1].AsInt() : 0; break;
      default: break;  // rewards are given, not picked up
    }
  }

  int _floor = 1;
  int _coinsPicked = 0;
};

// The initialiser is run for its side effect, during static initialisation; the value itself
// carries no information. The factory makes a new section at each call.
const bool kPlayerSectionRegistered = [] {
  RegisterReportSection("player", [] { return std::make_unique<PlayerSection>(); });
  return true;
}();

}  // namespace

// The result is cleared first and filled only at the very end, so a refused script leaves it empty
// with the reason in error. A successful parse does not touch error. The frame time must be above
// zero, since times are divided by it.
bool InputScript::Parse(std::string_view text, float frameSeconds, InputScript& out, std::string& error) {
  out = InputScript{};
  std::vector<ScriptEntry> entries;
  size_t index = 0;
  while (true) {
    size_t cut = text.find(';');
    std::string_view raw = text.substr(0, cut);
    std::string_view entry = Trim(raw);
    ++index;
    const bool last = cut == std::string_view::npos;
    // Entries are counted from 1 in the message. The helper returns false so that a refusal can be
    // a single return statement.
    auto fail = [&](const std::string& why) {
      error = "bad --input entry " + std::to_string(index) + " \"" + std::string(entry) + "\": " + why;
      return false;
    };
    // An empty text ends here at entry 1 and "1 tap;" at entry 2, both without error. "; 1 tap" is
    // refused at entry 1 and "1 tap;;" at entry 2, because more text follows the empty entry.
    if (entry.empty()) {
      // Only a closing ';' may leave an empty entry behind.
      if (!last || index == 1) {
        if (last && index == 1) break;  // an empty script plays nothing
        return fail("empty entry (want TIME ACTION)");
      }
      break;
    }
    size_t gap = entry.find_first_of(" \t");
    if (gap == std::string_view::npos) return fail("want TIME ACTION");
    std::string_view timeText = entry.substr(0, gap);
    std::string_view actionText = Trim(entry.substr(gap));
    std::string_view placeText;
    // For "0.5 tap 360 640" the time is "0.5", the action becomes "tap" and the place "360 640".
    if (size_t next = actionText.find_first_of(" \t"); next != std::string_view::npos) {
      placeText = Trim(actionText.substr(next));
      actionText = actionText.substr(0, next);
    }
    ScriptEntry e;
    std::string why;
    if (!ParseTime(timeText, e.time, why)) return fail(why);
    auto action = std::find_if(std::begin(kActions), std::end(kActions),
                               [&](const ActionName& a) { return actionText == a.name; });
    // An unknown word with more text behind it is more likely a wrong layout than a wrong name:
    // "0.5 360 640" reads "360" as the action, so the answer shows the expected form.
    if (action == std::end(kActions) && !placeText.empty()) return fail(kPlaceForm);
    if (action == std::end(kActions))
      return fail("unknown action \"" + std::string(actionText) +
                  "\" (tap, press, release, left, right, down or back)");
    e.action = action->action;
    if (!placeText.empty()) {
      const bool placeable =
          e.action == eScriptAction::Tap || e.action == eScriptAction::Press || e.action == eScriptAction::Release;
      if (!placeable) return fail("want TIME ACTION (only tap, press and release take a place)");
      if (!ParsePlace(placeText, e.place, why)) return fail(why);
      e.placed = true;
    }
    entries.push_back(e);
    // Has to come before the prefix is removed: without a ';' the cut is npos, npos + 1 wraps to
    // 0, nothing would be removed and the loop would never end.
    if (last) break;
    text.remove_prefix(cut + 1);
  }

  // Entries may be written in any time order. Equal times keep their written order, so a clash is
  // reported for the one written later.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ScriptEntry& a, const ScriptEntry& b) { return a.time < b.time; });
  auto frameOf = [frameSeconds](double t) { return FramesForSeconds(t, frameSeconds); };
  std::vector<Step> steps;
  std::set<int> pointerFrames;
  // Starting at -1 leaves frame 0 free for the first gesture.
  int lastPointerFrame = -1;
  bool held = false;
  double heldSince = 0;
  Step heldAt{};
  for (const ScriptEntry& e : entries) {
    const int f = frameOf(e.time);
    auto overlap = [&](const char* what) {
      error = "bad --input: " + std::string(what) + " at " + Seconds(e.time) +
              " comes before the gesture before it has ended (one pointer, one gesture at a time)";
      return false;
    };
    // Pointer steps go through here so that their frames are recorded for the overlap and back-key
    // checks. Back steps bypass it and are checked after the loop.
    auto addPointer = [&](int frame, eStep kind, engine::Vec2 direction, float reach) {
      steps.push_back({frame, kind, direction, reach, e.placed, e.place});
      pointerFrames.insert(frame);
      lastPointerFrame = frame;
    };
    switch (e.action) {
      case eScriptAction::Back: steps.push_back({f, eStep::Back, {}, 0}); break;
      case eScriptAction::Press:
        if (held) {
          error = "bad --input: press at " + Seconds(e.time) + " while the press at " + Seconds(heldSince) +
                  " is still held";
          return false;
        }
        // Compares frames, not times: two different times can round up to the same frame, and a
        // frame holds one pointer step.
        if (f <= lastPointerFrame) return overlap("press");
        addPointer(f, eStep::Down, {}, 0);
        held = true;
        heldSince = e.time;
        // Kept so that a release without a place can let go where this press went down.
        heldAt = steps.back();
        break;
      case eScriptAction::Release:
        if (!held) {
          error = "bad --input: release at " + Seconds(e.time) + " without a press before it";
          return false;
        }
        if (f <= lastPointerFrame) return overlap("release");
        addPointer(f, eStep::Up, {}, 0);
        if (!e.placed) {
          steps.back().placed = heldAt.placed;
          steps.back().place = heldAt.place;
        }
        held = false;
        break;
      case eScriptAction::Tap: {
        if (held || f <= lastPointerFrame) return overlap("tap");
        addPointer(f, eStep::Down, {}, 0);
        // On 1/30 s frames a tap at 0.5 s goes down in frame 15 and up in frame 18. On 0.25 s
        // frames a tap at 0.05 s would have both in frame 1, so the release is pushed to frame 2.
        addPointer(std::max(f + 1, frameOf(e.time + TapSeconds)), eStep::Up, {}, 0);
        break;
      }
      case eScriptAction::Left:
      case eScriptAction::Right:
      case eScriptAction::Down: {
        const char* name = e.action == eScriptAction::Left ? "left" : e.action == eScriptAction::Right ? "right" : "down";
        if (held || f <= lastPointerFrame) return overlap(name);
        // Directions count y upwards, so down is -1, unlike places, which count y from the top.
        const engine::Vec2 direction = e.action == eScriptAction::Left    ? engine::Vec2{-1, 0}
                                       : e.action == eScriptAction::Right ? engine::Vec2{1, 0}
                                                                          : engine::Vec2{0, -1};
        // A swipe at 1 s on 1/30 s frames presses at the centre in frame 30, drags in 31, 32 and
        // 33 to 1/3, 2/3 and the full reach, and lets go in 34. The next pointer gesture can begin
        // in frame 35.
        addPointer(f, eStep::Down, direction, 0);
        for (int i = 1; i <= SwipeDragFrames; ++i)
          addPointer(f + i, eStep::Drag, direction, static_cast<float>(i) / SwipeDragFrames);
        addPointer(f + SwipeDragFrames + 1, eStep::Up, direction, 1);
        break;
      }
    }
  }
  // The back key takes its whole frame: the input layer reads no pointer in it.
  std::set<int> backFrames;
  // The set also catches two backs in one frame. Only frames with a pointer step are taken, so a
  // back between a press and its later release is accepted.
  for (const Step& s : steps) {
    if (s.kind != eStep::Back) continue;
    if (pointerFrames.count(s.frame) || !backFrames.insert(s.frame).second) {
      error = "bad --input: a back at frame " + std::to_string(s.frame) +
              " falls on a frame another gesture uses; move it by a frame";
      return false;
    }
  }
  // Steps can be out of order until now: a tap adds its release at once, before a back that falls
  // between press and release. Feed and LastFrame both rely on frame order.
  std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
  out._entries = std::move(entries);
  out._steps = std::move(steps);
  return true;
}

void InputScript::Feed(int frame, engine::HeadlessBackend& backend) {
  engine::InputState& in = backend.nextInput();
  const engine::ScreenSize screen = backend.screenSize();
  const engine::Vec2 centre{screen.width * 0.5f, screen.height * 0.5f};
  // Used when there is no scene director or it has no input. Swipes otherwise follow the scene's
  // own threshold; with 40 the full drag is 40 * 4 = 160 pixels.
  float threshold = 40.f;
  if (SceneDirector* director = SceneDirector::TryInstance())
    if (InputBroadcaster* input = director->Input()) threshold = input->_intervalToDetectSwipe;
  const bool phone = backend.platform() == engine::Platform::Phone;
  for (; _next < _steps.size() && _steps[_next].frame <= frame; ++_next) {
    const Step& s = _steps[_next];
    // Steps of skipped frames are dropped rather than played late, while the cursor still moves
    // past them.
    if (s.frame < frame) continue;  // a frame the caller skipped
    // Places are scaled to the screen and flipped, as screen y runs upwards: (360, 320) on a 1080
    // x 1920 screen becomes x 540 and y (1280 - 320) * 1920 / 1280 = 1440.
    const engine::Vec2 at =
        s.placed ? engine::Vec2{s.place.x * static_cast<float>(screen.width) / CanvasWidth,
                                (CanvasHeight - s.place.y) * static_cast<float>(screen.height) / CanvasHeight}
                 : centre + s.direction * (threshold * SwipeReach * s.reach);
    switch (s.kind) {
      // Goes straight to the next step, so a back leaves the pointer position and touch data
      // alone.
      case eStep::Back: in.backKeyUp = true; continue;
      case eStep::Down:
        in.mouseDown = true;
        in.mouseHeld = true;
        in.firstTouch.phase = engine::TouchPhase::Began;
        break;
      case eStep::Drag:
        in.firstTouch.phase = engine::TouchPhase::Moved;
        break;
      case eStep::Up:
        in.mouseHeld = false;
        in.mouseUp = true;
        in.firstTouch.phase = engine::TouchPhase::Ended;
        break;
    }
    in.mousePosition = at;
    // A phone gets the same gesture as one finger. The count is 1 in the release frame too, so
    // that the Ended phase comes with a touch.
    if (phone) {
      in.touchCount = 1;
      in.firstTouch.fingerId = 0;
      in.firstTouch.position = at;
    }
  }
}

int FramesForSeconds(double seconds, float frameSeconds) {
  // A little slack so that 0.1 s on 1/30 s frames is frame 3, not 4.
  return static_cast<int>(std::ceil(seconds / static_cast<double>(frameSeconds) - 1e-6));
}

// The engine and backend are held by reference and must outlive the run; the options and script
// are taken over.
ScriptedRun::ScriptedRun(engine::Engine& engine, engine::HeadlessBackend& backend, ScriptedRunOptions options,
                         InputScript script)
    : _engine(engine), _backend(backend), _options(std::move(options)), _script(std::move(script)) {}

// The match is exact, including case, and out stays unchanged when nothing matches.
bool ParseLanguageName(std::string_view text, eLanguage& out) {
  static constexpr std::pair<std::string_view, eLanguage> kNames[] = {
      {"Korean", eLanguage::Korean}, {"English", eLanguage::English},
      {"Japanese", eLanguage::Japanese}, {"Russian", eLanguage::Russian}};
  for (const auto& [name, language] : kNames) {
    if (text == name) {
      out = language;
      return true;
    }
  }
  return false;
}

void ScriptedRun::Run() {
  // Every scene the run passes through reads its language afresh, so the override lasts the whole run.
  struct LanguageScope {
    // Set before the scene loads and lifted when Run is left, even by an exception.
    explicit LanguageScope(eLanguage language) { StringTable::OverrideLanguage(language); }
    ~LanguageScope() { StringTable::OverrideLanguage(eLanguage::Unknown); }
  } languageScope(_options.language);
  // Seeding comes before loading so that random numbers drawn while the scene is built depend on
  // the seed too.
  engine::Random::InitState(_options.seed);
  _engine.LoadSceneNow(_options.scene);
  _sections.NoticeScene();
  // A back key may quit the app (the intro scene does); the run ends there like the window would.
  for (int frame = 0; frame < _options.frames && !_backend.QuitRequested(); ++frame) {
    // Input must be in place before the engine runs the frame that reads it.
    _script.Feed(frame, _backend);
    _engine.Frame(_options.frameSeconds);
    // Counts frames really run, so after an early quit the report gives the shorter time: 60
    // frames of 1/30 s make 2 s.
    ++_framesRun;
    _sections.NoticeScene();
  }
}

nlohmann::ordered_json ScriptedRun::Report() const {
  return _sections.Report(_options.scene, _options.seed, _framesRun,
                          _framesRun * static_cast<double>(_options.frameSeconds));
}
