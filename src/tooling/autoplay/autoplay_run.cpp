/*
 * Plays whole runs of the "Game" scene with a bot at the finger and turns what happened into JSON.
 * PlayRun and WindowRuns::Play each set up a fresh data folder, then an engine, then a finger, and
 * hand the last two to Climb. Climb writes the save, seeds the random numbers, loads the scene,
 * ticks the bot frame by frame and fills a RunResult. The folder is declared first so that it
 * outlives the engine using it. ToJson and Summary work only on finished results.
 */
#include "tooling/autoplay/autoplay_run.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

#include "world/game_layers.h"
#include "tooling/autoplay/autoplay_bot.h"
#include "tooling/autoplay/window_finger.h"
#include "services/bus/noti_center.h"
#include "services/bus/notifications.h"
#include "engine/app/random.h"
#include "engine/backend/headless/harness.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/preferences.h"
#include "engine/app/engine.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "world/player/player.h"
#include "engine/render/render_system.h"
#include "engine/time/time.h"
#include "data/save/user_data.h"
#include "play/directors/game_scene_director.h"
#include "play/directors/scene_director.h"

namespace autoplay {
namespace {

constexpr float kFrameSeconds = 1.f / 30.f;

namespace fs = std::filesystem;

// The length test comes first because this form of std::equal reads as many characters from `b` as
// `a` has. The casts are needed because tolower is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A fresh, empty data folder, the game's data folder for as long as it lives; it goes with the run.
class FreshDataFolder {
 public:
  FreshDataFolder() {
    // Process id and counter together give separate folders to processes running side by side and
    // to successive runs within one process.
    static int count = 0;
    _path = fs::temp_directory_path() / (engine::Paths::applicationName() + "-autoplay-" +
                                         std::to_string(::getpid()) + "-" + std::to_string(count++));
    // Clearing leftovers may fail quietly, but the create_directories below throws, so a run never
    // starts without its folder.
    std::error_code ec;
    fs::remove_all(_path, ec);
    fs::create_directories(_path);
    engine::Paths::SetPersistentDataPath(_path);
    engine::Preferences::Reload();
  }
  ~FreshDataFolder() {
    // Saves still being written land before the folder goes.
    engine::WriteQueue::FinishAll();
    engine::Preferences::Reload();
    engine::Paths::SetPersistentDataPath({});
    std::error_code ec;
    // The error code form is used because an exception leaving a destructor would end the program.
    fs::remove_all(_path, ec);
  }
  // A copy's destructor would delete the folder while the first object still stood for it.
  FreshDataFolder(const FreshDataFolder&) = delete;
  FreshDataFolder& operator=(const FreshDataFolder&) = delete;
  const fs::path& path() const { return _path; }

 private:
  fs::path _path;
};

// The save a player would have before such a run: the character owned and chosen, the lesson played,
// and for the endless climb the course already cleared with it.
void PrepareSave(const RunOptions& options) {
  UserData user;
  user.Load();
  if (!user.HasCharacter(options.character)) user.AddCharacter(options.character);
  user.SetPlayedTutorial(true);
  if (options.mode == eGameMode::Infinite) user.Clear(options.character);
  user.SetCharacter(options.character);
  // `user` is local, so the scene can only learn of these settings through the save; Climb
  // therefore calls this before it loads the scene.
  user.Save();
}

// What ended the run: the character knows what killed it last.
class CauseWatch {
 public:
  CauseWatch() {
    SceneDirector::Notification().AddObserver(Notifications::GameOver, [this](int32_t, const NotiParams&) {
      GameSceneDirector* director = GameSceneDirector::Current();
      const Player* player = director ? director->CurrentPlayer() : nullptr;
      // Without a player or a known cause `_cause` stays "none", which Climb reports as "unknown"
      // for a run that ended in a game over.
      if (player && player->DeathCause() != eDeathCause::None) _cause = DeathCauseName(player->DeathCause());
    });
    SceneDirector::Notification().AddObserver(Notifications::GetOnAirballoon,
                                              [this](int32_t, const NotiParams&) { _cleared = true; });
  }
  const std::string& cause() const { return _cause; }
  bool cleared() const { return _cleared; }

 private:
  std::string _cause = "none";
  bool _cleared = false;
};

// Keeps hazards (and the river) off the character for one run; the game's own matrix comes back after.
class HarmlessLayers {
 public:
  explicit HarmlessLayers(bool on) : _on(on) {
    if (!_on) return;
    engine::Physics2D::Get().IgnoreLayerCollision(GameLayers::Player, GameLayers::Enemy, true);
    engine::Physics2D::Get().IgnoreLayerCollision(GameLayers::Player, GameLayers::Default, true);
  }
  ~HarmlessLayers() {
    // Physics is only reached through a current engine, and a run that never changed the matrix
    // leaves it alone here too.
    if (_on && engine::Engine::Current()) engine::Physics2D::Get().ResetLayerCollisionMatrix();
  }
  HarmlessLayers(const HarmlessLayers&) = delete;
  HarmlessLayers& operator=(const HarmlessLayers&) = delete;

 private:
  bool _on;
};

// A harmless climb the bot has found no way up from for a while, or that the river has caught up with
// (it takes the floor from under the character), is set down on the floor above its highest: the bot
// still waits at some fast narrow moving floors, and the climb is there to reach the high floors.
class HarmlessLift {
 public:
  explicit HarmlessLift(bool on) : _on(on) {}

  // After each frame; true when the character was lifted.
  bool After(GameSceneDirector& director, const View& view) {
    // Outside play the counters stand still, so time before the start or after the end does not
    // count as being stuck.
    if (!_on || GameSceneDirector::GameState() != GameSceneDirector::eGameState::PlayingGame) return false;
    const int floor = director.MaxFloorOnThisGame();
    // Counts frames since the highest floor last rose; merely moving about on floors already
    // reached does not reset it.
    _still = floor > _best ? 0 : _still + 1;
    _best = std::max(_best, floor);
    // With the feet at 10.0, the character counts as caught once the river's top is above 9.5.
    // hasPlayer is tested first because the feet are read from the player.
    const bool caught = view.hasPlayer() && view.riverTop() > view.player().feet - kCaughtRoom;
    if (_still <= kStuckFrames && !caught) return false;
    // When no floor is found `_still` keeps its value, so a stuck climb tries again on the next
    // frame.
    if (!Lift(director)) return false;
    _still = 0;
    return true;
  }

 private:
  // 120 frames, four seconds of game time at kFrameSeconds; the lift comes on the 121st frame
  // without a new highest floor.
  static constexpr int kStuckFrames = 4 * 30;
  static constexpr float kCaughtRoom = 0.5f;

  static bool Lift(GameSceneDirector& director) {
    Player* player = director.CurrentPlayer();
    engine::GameObject* root = director.LevelRootObject.get();
    if (!player || !root) return false;
    // Floors count from 1, so the highest floor's number is also the count of intervals up to the
    // one above it: with 7 reached, seven intervals above the first floor is floor 8.
    const float y = director.Floor1F_PositionY + director.FloorInterval * static_cast<float>(director.MaxFloorOnThisGame());
    engine::Transform& level = root->transform();
    for (int i = 0; i < level.childCount(); ++i) {
      engine::GameObject& floor = level.GetChild(i)->gameObject();
      const engine::Vec3 at = floor.transform().position();
      // Floors are recognised by layer and height, with a small tolerance for float positions. The
      // first active match is taken, even where several pieces share the height.
      if (!floor.activeSelf() || floor.layer() != GameLayers::Floor || std::fabs(at.y - y) > 0.01f) continue;
      player->transform().SetPosition({at.x, y + kAboveFloor, 0});
      // Speed from the old jump or fall would otherwise carry on from the new place.
      if (player->RigidBody) player->RigidBody->SetVelocity({0, 0});
      return true;
    }
    return false;
  }
  static constexpr float kAboveFloor = 0.4f;

  bool _on;
  int _best = 0, _still = 0;
};

// Takes the nearest rank without interpolating, so the answer is a floor really reached. `sorted`
// must be ascending and `q` within 0 to 1. For {3, 5, 8, 12}, 0.25 gives index 0.75, rounded to 1,
// so 5; the median's 1.5 rounds up to 2, so 8. The empty case must leave early, since size() - 1
// would wrap around.
int Quantile(std::vector<int> sorted, double q) {
  if (sorted.empty()) return 0;
  const size_t i = static_cast<size_t>(std::lround(q * static_cast<double>(sorted.size() - 1)));
  return sorted[i];
}

// One run of "Game" on `engine` (just made, on a fresh data folder) with the bot moving `finger`: the
// prepared save, the seed, the play scene, the cause watch and the result, whatever stands behind the
// finger. `stopped`, when given, is asked after every frame and ends the run early; `cutShort` then says
// whether it came before the run's end (and not while its end was shown).
RunResult Climb(const RunOptions& options, engine::Engine& engine, Finger& finger, const FrameHooks& hooks,
                const std::function<bool()>& stopped, bool* cutShort = nullptr) {
  RunResult result;
  result.character = options.character;
  result.mode = options.mode;
  result.seed = options.seed;

  PrepareSave(options);
  // Seeded right before the load, so that whatever the scene draws while it is built already
  // follows from the seed.
  engine::Random::InitState(options.seed);
  engine.LoadSceneNow("Game");
  GameSceneDirector* director = GameSceneDirector::Current();
  if (!director) {
    result.cause = "no play scene";
    return result;
  }
  Bot bot(finger);
  bot.SetHarmless(options.harmless);
  HarmlessLayers layers(options.harmless);
  HarmlessLift lift(options.harmless);
  if (hooks.beforeFrame) bot.SetBeforeFrame(hooks.beforeFrame);
  CauseWatch watch;
  using State = GameSceneDirector::eGameState;
  // The time limit becomes a frame budget, rounded up: 3600 seconds are 108000 frames.
  const int maxFrames = static_cast<int>(std::ceil(options.maxSeconds / kFrameSeconds));
  int startCoins = director->User().Coin();
  // Negative means play has not begun. The first PlayingGame frame sets the clock and takes the
  // coin baseline again, so neither includes what came before.
  double startTime = -1;
  for (int frame = 0; frame < maxFrames; ++frame) {
    bot.Tick();
    ++result.frames;
    const State state = GameSceneDirector::GameState();
    if (startTime < 0 && state == State::PlayingGame) {
      startTime = engine::Time::time();
      startCoins = director->User().Coin();
    }
    result.floor = director->MaxFloorOnThisGame();
    if (lift.After(*director, bot.view())) ++result.lifts;
    if (hooks.afterFrame) hooks.afterFrame(result.floor);
    // Tested ahead of `stopped`, so a run that ends on the very frame the window is closed still
    // counts as finished.
    if (state == State::GameOver || state == State::StageCleared) break;
    if (options.stopAtFloor > 0 && result.floor >= options.stopAtFloor) break;
    if (stopped && stopped()) {
      if (cutShort) *cutShort = true;
      break;
    }
  }
  const State end = GameSceneDirector::GameState();
  // Time, coins and cause are taken before the ending frames below, which therefore cannot change
  // them. Seconds are rounded to milliseconds.
  result.seconds = startTime < 0 ? 0 : std::round((engine::Time::time() - startTime) * 1000.0) / 1000.0;
  result.coins = director->User().Coin() - startCoins;
  result.cleared = watch.cleared() || end == State::StageCleared;
  // "time" covers every run still going when the loop ended, including one halted by `stopAtFloor`
  // or `stopped`.
  result.cause = result.cleared ? "none" : end == State::GameOver ? watch.cause() : "time";
  if (!result.cleared && end == State::GameOver && result.cause == "none") result.cause = "unknown";
  if (end == State::GameOver || end == State::StageCleared) {
    const int endingFrames = static_cast<int>(std::ceil(options.endingSeconds / kFrameSeconds));
    // Being stopped here leaves `cutShort` unset, because the result is already complete.
    for (int frame = 0; frame < endingFrames && !(stopped && stopped()); ++frame) {
      bot.Rest();
      if (hooks.afterFrame) hooks.afterFrame(result.floor);
    }
  }
  return result;
}

}  // namespace

std::string_view ModeName(eGameMode mode) { return mode == eGameMode::Infinite ? "infinite" : "100f"; }

// `out` is left as it was when the text matches neither mode.
bool ParseMode(std::string_view text, eGameMode& out) {
  if (SameName(text, "100f")) out = eGameMode::To100F;
  else if (SameName(text, "infinite")) out = eGameMode::Infinite;
  else return false;
  return true;
}

// `out` is emptied first, so an unknown name leaves it empty, and that emptiness is the failure
// result.
bool ParseCharacters(std::string_view text, std::vector<eCharacterType>& out) {
  out.clear();
  for (int i = 0; i < kCharacterTypeCount; ++i) {
    const auto type = static_cast<eCharacterType>(i);
    if (SameName(text, "all") || SameName(text, Oakhollow::EnumName(type))) out.push_back(type);
  }
  return !out.empty();
}

// Locals go in reverse order: the finger before the harness it refers to, and the harness before
// the folder is deleted. The empty `stopped` means only the run itself or its limits end it.
RunResult PlayRun(const RunOptions& options, const FrameHooks& hooks) {
  FreshDataFolder folder;
  engine::HarnessOptions harnessOptions;
  harnessOptions.frameSeconds = kFrameSeconds;
  harnessOptions.dataFolder = folder.path();
  engine::Harness harness(harnessOptions);
  HarnessFinger finger(harness);
  return Climb(options, harness.engine(), finger, hooks, {});
}

std::unique_ptr<WindowRuns> WindowRuns::Open(std::string& error) {
  engine::SdlBackend::Options window;
  window.backQuits = true;
  auto backend = engine::SdlBackend::Create(window, error);
  if (!backend) return nullptr;
  // The constructor is private, which std::make_unique could not call.
  return std::unique_ptr<WindowRuns>(new WindowRuns(std::move(backend)));
}

WindowRuns::WindowRuns(std::unique_ptr<engine::SdlBackend> window) : _window(std::move(window)) {}

// Defined here, where SdlBackend is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
WindowRuns::~WindowRuns() = default;

bool WindowRuns::Play(const RunOptions& options, RunResult& result) {
  FreshDataFolder folder;
  // The game's log stays off the console, as it does without a window.
  engine::Log::SetConsoleMinimumLevel(engine::LogLevel::Error);
  bool closed = false;
  {
    std::unique_ptr<engine::SdlBackend> shared = _window->Share();
    // The reference is taken before the pointer moves into the engine. Moving the pointer leaves
    // the object in place, so it holds for as long as the engine keeps the backend, hence the
    // inner block.
    engine::SdlBackend& backend = *shared;
    engine::Engine engine(std::move(shared));
    auto& render = engine.GetSubsystem<engine::RenderSystem>();
    render.SetTarget(backend.renderer());
    WindowFinger finger(engine, backend, kFrameSeconds);
    RunOptions shown = options;
    // Zero or less means no time was asked for, so the default of 4 seconds, 120 frames, applies.
    if (shown.endingSeconds <= 0) shown.endingSeconds = kWindowEndingSeconds;
    RunResult played = Climb(shown, engine, finger, {}, [&backend] { return backend.QuitRequested(); }, &closed);
    if (!closed) result = played;
    // The renderer is detached while the engine still exists; the engine goes at the end of this
    // block.
    render.SetTarget(nullptr);
  }
  engine::Log::SetConsoleMinimumLevel(engine::LogLevel::Info);
  return !closed;
}

nlohmann::ordered_json ToJson(const RunResult& r) {
  nlohmann::ordered_json j;
  j["character"] = Oakhollow::EnumName(r.character);
  j["mode"] = ModeName(r.mode);
  j["seed"] = r.seed;
  j["floor"] = r.floor;
  j["coins"] = r.coins;
  j["seconds"] = r.seconds;
  j["cleared"] = r.cleared;
  j["cause"] = r.cause;
  // Written only when there were lifts, so ordinary runs have no such key.
  if (r.lifts > 0) j["lifts"] = r.lifts;
  return j;
}

nlohmann::ordered_json Summary(const std::vector<RunResult>& results) {
  // Keyed by the enum's number, so characters come out in enum order whatever the order of the
  // runs. The pointers refer into `results`, which outlives the map.
  std::map<int, std::vector<const RunResult*>> byCharacter;
  for (const RunResult& r : results) byCharacter[static_cast<int>(r.character)].push_back(&r);
  nlohmann::ordered_json characters = nlohmann::ordered_json::object();
  int runs = 0, clears = 0;
  for (auto& [type, list] : byCharacter) {
    std::vector<int> floors;
    int cleared = 0;
    nlohmann::ordered_json causes = nlohmann::ordered_json::object();
    for (const RunResult* r : list) {
      floors.push_back(r->floor);
      cleared += r->cleared ? 1 : 0;
      // A cause seen for the first time starts from 0; cleared runs are left out, so these counts
      // add up to runs minus clears.
      if (!r->cleared) causes[r->cause] = causes.value(r->cause, 0) + 1;
    }
    // Quantile, front() and back() below all rely on ascending order.
    std::sort(floors.begin(), floors.end());
    nlohmann::ordered_json c;
    c["runs"] = list.size();
    c["cleared"] = cleared;
    // Rounded to three decimals: 2 clears in 3 runs give 0.667. A list exists only once a run was
    // put in it, so the divisor is at least 1.
    c["clear_rate"] = std::round(1000.0 * cleared / static_cast<double>(list.size())) / 1000.0;
    c["floors"] = {{"min", floors.front()},
                   {"p25", Quantile(floors, 0.25)},
                   {"median", Quantile(floors, 0.5)},
                   {"p75", Quantile(floors, 0.75)},
                   {"max", floors.back()}};
    c["ends"] = causes;
    characters[Oakhollow::EnumName(static_cast<eCharacterType>(type))] = c;
    runs += static_cast<int>(list.size());
    clears += cleared;
  }
  nlohmann::ordered_json s;
  s["runs"] = runs;
  s["cleared"] = clears;
  // Without any runs the rate is 0 rather than a division by zero.
  s["clear_rate"] = runs ? std::round(1000.0 * clears / runs) / 1000.0 : 0.0;
  s["characters"] = characters;
  return {{"summary", s}};
}

}  // namespace autoplay
