// The game's entry point: the window, or an offscreen screenshot of a scene, or a scripted run without a
// window, or the list of scenes.
//   skyrung                         opens the window on "Intro"
//   skyrung --scene Game            opens the window on another scene
//   skyrung --scene Game --frames 60 --screenshot out.png [--size 720x1280] [--input SCRIPT]
//   skyrung --scene Dev --headless --seconds 5 [--input SCRIPT] [--seed N] [--report FILE|-]
//   either windowless run also takes [--language Korean|English|Japanese|Russian]
//   skyrung --autoplay [--window] [--runs N] [--seed S] [--character NAME|all] [--mode 100f|infinite]
//   skyrung --list-scenes
#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "app/game_registry.h"
#include "tooling/tooling_registry.h"
#include "tooling/scripted_play/scripted_play.h"
#include "tooling/autoplay/autoplay_run.h"
#include "engine/backend/headless/harness.h"
#include "engine/app/engine.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_manager.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "engine/backend/sdl/browser_loop.h"
#include "engine/io/paths.h"
#include "engine/io/storage_sync.h"
#endif

namespace {

constexpr float kFrameSeconds = 1.f / 30.f;
constexpr double kMaxSeconds = InputScript::MaxSeconds;

struct Options {
  std::string scene;
  std::string screenshot;
  int frames = 1;
  bool framesGiven = false;
  int width = 720, height = 1280;
  bool listScenes = false;
  bool fullscreen = false;
  bool help = false;
  bool headless = false;
  double seconds = 0;
  bool secondsGiven = false;
  std::string input;
  bool inputGiven = false;
  uint32_t seed = 1;
  std::string report;
  eLanguage language = eLanguage::Unknown;
  bool autoplay = false;
  int runs = 1;
  std::string characters = "Pelko";
  std::string mode = "100f";
  bool window = false;
};

void Usage(FILE* to) {
  std::fprintf(to,
               "usage: skyrung [--scene NAME] [--fullscreen]\n"
               "       skyrung --scene NAME --frames N --screenshot OUT.png [--size WxH] [--input SCRIPT] [--seed N]\n"
               "       skyrung --scene NAME --headless --seconds S [--input SCRIPT] [--seed N] [--report FILE|-]\n"
               "       either windowless run also takes --language Korean|English|Japanese|Russian\n"
               "       skyrung --autoplay [--window] [--runs N] [--seed S] [--character NAME|all] "
               "[--mode 100f|infinite]\n"
               "       --window plays the same runs in a window at real time (30 frames a second, each 1/30 s of\n"
               "       game time, so a seed plays as it does without one); Escape or closing it ends the runs\n"
               "       skyrung --list-scenes\n"
               "SCRIPT: \"TIME ACTION; ...\", TIME in seconds of scene time, ACTION one of\n"
               "        tap, press, release, left, right, down, back\n");
}

// One line on standard error and the status of a refused command line.
int Refuse(const std::string& reason) {
  std::fprintf(stderr, "skyrung: %s\n", reason.c_str());
  return 2;
}

bool ParseInt(const char* text, int& out) {
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (!end || *end != '\0' || v < 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseSeconds(const char* text, double& out) {
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(v) || v <= 0 || v > kMaxSeconds) return false;
  out = v;
  return true;
}

bool ParseSeed(const char* text, uint32_t& out) {
  char* end = nullptr;
  errno = 0;
  if (*text == '-' || *text == '\0') return false;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (*end != '\0' || errno != 0 || v > 0xffffffffull) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

// False with the reason in `error`.
bool Parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--list-scenes") {
      o.listScenes = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--seconds" && hasValue) {
      if (!ParseSeconds(argv[++i], o.seconds)) {
        error = "--seconds wants a number of seconds above 0 and at most 3600";
        return false;
      }
      o.secondsGiven = true;
    } else if (a == "--input" && hasValue) {
      o.input = argv[++i];
      o.inputGiven = true;
    } else if (a == "--seed" && hasValue) {
      if (!ParseSeed(argv[++i], o.seed)) {
        error = "--seed wants a whole number from 0 to 4294967295";
        return false;
      }
    } else if (a == "--report" && hasValue) {
      o.report = argv[++i];
      if (o.report.empty()) {
        error = "--report wants a file name, or - for standard output";
        return false;
      }
    } else if (a == "--language" && hasValue) {
      if (!ParseLanguageName(argv[++i], o.language)) {
        error = "--language wants Korean, English, Japanese or Russian";
        return false;
      }
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--runs" && hasValue) {
      if (!ParseInt(argv[++i], o.runs) || o.runs < 1) {
        error = "--runs wants a whole number of at least 1";
        return false;
      }
    } else if (a == "--character" && hasValue) {
      o.characters = argv[++i];
    } else if (a == "--mode" && hasValue) {
      o.mode = argv[++i];
    } else if (a == "--window") {
      o.window = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--scene" && hasValue) {
      o.scene = argv[++i];
    } else if (a == "--screenshot" && hasValue) {
      o.screenshot = argv[++i];
    } else if (a == "--frames" && hasValue) {
      if (!ParseInt(argv[++i], o.frames) || o.frames < 1) {
        error = "--frames wants a whole number of at least 1";
        return false;
      }
      o.framesGiven = true;
    } else if (a == "--size" && hasValue) {
      std::string s = argv[++i];
      size_t x = s.find('x');
      if (x == std::string::npos || !ParseInt(s.substr(0, x).c_str(), o.width) ||
          !ParseInt(s.substr(x + 1).c_str(), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
          o.height > 8192) {
        error = "--size wants WIDTHxHEIGHT, for example 720x1280";
        return false;
      }
    } else {
      error = "unknown or incomplete option: " + a;
      return false;
    }
  }
  // Options that only mean something in one mode are refused elsewhere rather than silently ignored.
  const bool offscreen = !o.screenshot.empty();
  if (o.autoplay) {
    if (o.headless || offscreen || !o.scene.empty() || o.inputGiven || !o.report.empty() || o.secondsGiven ||
        o.language != eLanguage::Unknown || o.fullscreen)
      error = "--autoplay plays \"Game\" on its own; it takes --runs, --seed, --character, --mode and --window";
    return error.empty();
  }
  if (o.headless && offscreen) error = "--headless and --screenshot are two different runs; pick one";
  else if (o.headless && !o.secondsGiven) error = "--headless wants --seconds S";
  else if (o.headless && o.scene.empty()) error = "--headless wants --scene NAME";
  else if (o.secondsGiven && !o.headless) error = "--seconds belongs to --headless (a screenshot counts --frames)";
  else if (o.framesGiven && !offscreen) error = "--frames belongs to --screenshot (a headless run counts --seconds)";
  else if (o.inputGiven && !o.headless && !offscreen) error = "--input plays only in a --headless run or before a --screenshot";
  else if (!o.report.empty() && !o.headless) error = "--report belongs to --headless";
  else if (o.language != eLanguage::Unknown && !o.headless && !offscreen)
    error = "--language plays only in a --headless run or before a --screenshot";
  return error.empty();
}

// Why `file` cannot be written, found by opening it without changing it; empty when it can. A file the
// check made is removed again.
std::string UnwritableReason(const std::string& file) {
  std::error_code ec;
  const bool existed = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
  if (std::filesystem::is_directory(file, ec)) return "is a directory";
  FILE* probe = std::fopen(file.c_str(), "ab");
  if (!probe) return std::strerror(errno);
  std::fclose(probe);
  if (!existed) std::filesystem::remove(file, ec);
  return {};
}

// The asked scene, or "Intro", or the content gallery of the development build, or the first registered
// one; empty when there is none to start. An asked scene is known: main refuses an unknown one.
std::string PickScene(const Options& o) {
  if (!o.scene.empty()) return o.scene;
  if (engine::SceneManager::IsRegistered("Intro")) return "Intro";
  auto names = engine::SceneManager::RegisteredNames();
  if (names.empty()) {
    std::fprintf(stderr, "no scenes are registered\n");
    return {};
  }
  std::string start = engine::SceneManager::IsRegistered("Gallery") ? "Gallery" : names.front();
  std::fprintf(stderr, "scene \"Intro\" is not registered; starting \"%s\"\n", start.c_str());
  return start;
}

// Both windowless runs: the fixed frame time, and a fresh data folder (no save, no preferences) unless
// $SKYRUNG_DATA_DIR names the player's, so a run depends only on the scene, the seed, the script and that
// folder.
engine::HarnessOptions WindowlessOptions(const Options& o) {
  engine::HarnessOptions h;
  h.frameSeconds = kFrameSeconds;
  h.screenWidth = o.width;
  h.screenHeight = o.height;
  h.muteConsoleLog = false;
  // A named data folder is the player's own, as in a real run, so runs in a row see each other's
  // progress; without one every run starts from a fresh folder.
  if (const char* dir = std::getenv("SKYRUNG_DATA_DIR"); dir && *dir) h.dataFolder = dir;
  return h;
}

int Screenshot(const Options& o, const std::string& scene, InputScript script) {
  auto target = engine::OffscreenTarget::Create(o.width, o.height);
  if (!target) {
    std::fprintf(stderr, "cannot make an offscreen renderer: %s\n", SDL_GetError());
    return 1;
  }
  bool saved = false;
  {
    engine::Harness harness(WindowlessOptions(o));
    auto& render = harness.engine().GetSubsystem<engine::RenderSystem>();
    render.SetTarget(target->renderer());
    ScriptedRun run(harness.engine(), harness.backend(), {scene, o.frames, kFrameSeconds, o.seed, o.language}, std::move(script));
    run.Run();
    saved = target->SavePng(o.screenshot);
    render.SetTarget(nullptr);
  }
  if (!saved) {
    std::fprintf(stderr, "cannot write %s: %s\n", o.screenshot.c_str(), SDL_GetError());
    return 1;
  }
  std::printf("%s: %s after %d frames, %dx%d\n", o.screenshot.c_str(), scene.c_str(), o.frames, o.width, o.height);
  return 0;
}

// `report` is open already (or null for no report), so a path that cannot be written is refused before
// anything runs.
int Headless(const Options& o, const std::string& scene, InputScript script, FILE* report) {
  nlohmann::ordered_json result;
  {
    engine::Harness harness(WindowlessOptions(o));
    ScriptedRun run(harness.engine(), harness.backend(),
                    {scene, FramesForSeconds(o.seconds, kFrameSeconds), kFrameSeconds, o.seed, o.language}, std::move(script));
    run.Run();
    result = run.Report();
  }
  if (!report) return 0;
  const std::string text = result.dump(2) + "\n";
  bool written = std::fwrite(text.data(), 1, text.size(), report) == text.size();
  written = (report == stdout ? std::fflush(report) : std::fclose(report)) == 0 && written;
  if (!written) {
    std::fprintf(stderr, "skyrung: cannot write the report to %s\n", o.report.c_str());
    return 1;
  }
  return 0;
}

// One JSON line per run as it ends, then the summary; a closed window ends the runs early, and the
// summary counts those played to the end.
int Autoplay(const Options& o) {
  // Without the tables every run would end on the ground floor and pass for a bad climb.
  if (!engine::Resources::Exists("GameInfoTable/table_setting", {".txt", ".json", ".bytes", ""})) {
    std::fprintf(stderr, "skyrung: no game data in the resource folder %s\n",
                 engine::Paths::ResourceRoot().string().c_str());
    return 1;
  }
  std::vector<eCharacterType> characters;
  if (!autoplay::ParseCharacters(o.characters, characters))
    return Refuse("unknown character: " + o.characters + " (a character's name, or all)");
  autoplay::RunOptions run;
  if (!autoplay::ParseMode(o.mode, run.mode)) return Refuse("--mode wants 100f or infinite");
  std::unique_ptr<autoplay::WindowRuns> window;
  if (o.window) {
    std::string error;
    window = autoplay::WindowRuns::Open(error);
    if (!window) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  std::vector<autoplay::RunResult> results;
  bool closed = false;
  for (size_t c = 0; c < characters.size() && !closed; ++c) {
    for (int i = 0; i < o.runs; ++i) {
      run.character = characters[c];
      run.seed = o.seed + static_cast<uint32_t>(i);
      autoplay::RunResult result;
      if (!window) {
        result = autoplay::PlayRun(run);
      } else if (!window->Play(run, result)) {
        closed = true;
        break;
      }
      results.push_back(result);
      std::printf("%s\n", autoplay::ToJson(result).dump().c_str());
      std::fflush(stdout);
    }
  }
  std::printf("%s\n", autoplay::Summary(results).dump().c_str());
  return 0;
}

#ifdef __EMSCRIPTEN__
// The page's data folder, mirrored to its IndexedDB.
constexpr const char* kWebDataFolder = "/data";

// What the page's checks read: the same report a windowless run writes, of the live game, with the state
// of the lasting storage beside it.
ReportSections* g_pageReport = nullptr;

// The scene to open once the stored data is back.
std::string* g_webScene = nullptr;

// The data folder is back from IndexedDB, so the game may read its save: the window opens, and the
// browser's animation frames drive the engine from then on.
void OpenInBrowser(bool storageRead) {
  if (!storageRead) std::fprintf(stderr, "skyrung: the stored progress could not be read; playing without it\n");
  std::unique_ptr<std::string> scene(std::exchange(g_webScene, nullptr));
  std::string error;
  auto backend = engine::SdlBackend::Create({}, error);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  SDL_Renderer* renderer = backend->renderer();
  auto engine = std::make_unique<engine::Engine>(std::move(backend));
  engine->GetSubsystem<engine::RenderSystem>().SetTarget(renderer);
  g_pageReport = new ReportSections();
  engine::RunInBrowser(std::move(engine), *scene, [] { g_pageReport->NoticeScene(); });
}

// Returns at once: the page goes on after main.
int Browser(const std::string& scene) {
  engine::Paths::SetPersistentDataPath(kWebDataFolder);
  g_webScene = new std::string(scene);
  engine::StorageSync::Mount(kWebDataFolder, &OpenInBrowser);
  return 0;
}
#endif

#ifndef __EMSCRIPTEN__
// With no display SDL falls back to drivers that show nothing, and the game would play unseen. Asked for by
// name ($SDL_VIDEODRIVER), they are the user's choice. Found before any window or renderer is made.
bool DisplayIsVisible() {
  if (const char* asked = std::getenv("SDL_VIDEODRIVER"); asked && *asked) return true;
  // A video start that fails is the backend's to report, with SDL's reason.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return true;
  const char* found = SDL_GetCurrentVideoDriver();
  const std::string driver = found ? found : "";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return driver != "offscreen" && driver != "dummy";
}

int Window(const Options& o, const std::string& scene) {
  if (!DisplayIsVisible()) return Refuse("no display to open a window on; --headless or --screenshot run without one");
  std::string error;
  engine::SdlBackend::Options wo;
  wo.fullscreen = o.fullscreen;
  auto backend = engine::SdlBackend::Create(wo, error);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  SDL_Renderer* renderer = backend->renderer();
  engine::Engine engine(std::move(backend));
  engine.GetSubsystem<engine::RenderSystem>().SetTarget(renderer);
  int code = engine.Run(scene);
  engine.GetSubsystem<engine::RenderSystem>().SetTarget(nullptr);
  return code;
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyrung_report() {
  static std::string text;
  if (!g_pageReport) return "{}";
  engine::Engine* e = engine::Engine::Current();
  nlohmann::ordered_json report =
      g_pageReport->Report({}, 0, e ? e->time().frameCount : 0, e ? e->time().unscaledTime : 0.0);
  report["storage"] = {{"pending", engine::StorageSync::Pending()},
                       {"synced", engine::StorageSync::Completed()},
                       {"ok", engine::StorageSync::LastSucceeded()}};
  auto costs = [](const engine::BrowserFrameCost& c) {
    return nlohmann::ordered_json{{"frames", c.frames}, {"median", c.median}, {"mean", c.mean}, {"p99", c.p99}};
  };
  report["frame_ms"] = costs(engine::BrowserFrameCosts());
  report["canvas_ms"] = costs(engine::BrowserCanvasCosts());
  text = report.dump();
  return text.c_str();
}
#endif

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!Parse(argc, argv, o, error)) return Refuse(error + " (skyrung --help lists the options)");
  if (o.help) {
    Usage(stdout);
    return 0;
  }
  RegisterGame();
  RegisterTooling();
  // Autoplay, and the windowless runs unless the variable names a folder, play on fresh folders of their own.
  const bool windowless = o.headless || !o.screenshot.empty();
  if (!o.autoplay && !o.listScenes && (!windowless || std::getenv("SKYRUNG_DATA_DIR"))) {
    if (std::string problem = engine::Paths::DataFolderProblem(); !problem.empty()) return Refuse(problem);
  }
  if (o.autoplay) return Autoplay(o);
  if (o.listScenes) {
    for (auto& name : engine::SceneManager::RegisteredNames()) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (!o.scene.empty() && !engine::SceneManager::IsRegistered(o.scene))
    return Refuse("unknown scene: " + o.scene + " (see --list-scenes)");
  std::string scene = PickScene(o);
  if (scene.empty()) return 1;

  // Everything a windowless run could trip over is checked here, before its first frame.
  InputScript script;
  if (o.inputGiven && !InputScript::Parse(o.input, kFrameSeconds, script, error)) return Refuse(error);
  const int frames = o.headless ? FramesForSeconds(o.seconds, kFrameSeconds) : o.frames;
  if (script.LastFrame() >= frames) {
    char reason[160];
    std::snprintf(reason, sizeof reason, "--input needs %d frames (%.3g s) but the run has %d; give it more time",
                  script.LastFrame() + 1, (script.LastFrame() + 1) * kFrameSeconds, frames);
    return Refuse(reason);
  }
  FILE* report = nullptr;
  if (o.report == "-") {
    report = stdout;
  } else if (!o.report.empty()) {
    report = std::fopen(o.report.c_str(), "w");
    if (!report) return Refuse("cannot write the report to " + o.report + ": " + std::strerror(errno));
  }

  if (!o.screenshot.empty()) {
    if (std::string problem = UnwritableReason(o.screenshot); !problem.empty())
      return Refuse("cannot write the screenshot to " + o.screenshot + ": " + problem);
  }

  if (o.headless) return Headless(o, scene, std::move(script), report);
  if (!o.screenshot.empty()) return Screenshot(o, scene, std::move(script));
#ifdef __EMSCRIPTEN__
  return Browser(scene);
#else
  return Window(o, scene);
#endif
}
