/*
 * Runs a whole engine on a headless backend, one frame at a time, with saves kept in a folder of
 * its choosing. Each gesture writes the input for the next frame through SetPointer and then
 * steps, so it returns with its frames already run. The last pointer position is remembered, which
 * lets Hold, Release and Cancel act where the previous gesture left off.
 */
#include "engine/backend/headless/harness.h"

#include <atomic>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "engine/io/paths.h"
#include "engine/io/preferences.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace fs = std::filesystem;

Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
  if (options_.muteConsoleLog) Log::SetConsoleMinimumLevel(LogLevel::Error);
  if (options_.dataFolder.empty()) {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart, the counter keeps harnesses within one
    // process apart.
    dataFolder_ = fs::temp_directory_path() /
                  (Paths::applicationName() + "-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    // A past process with the same id may have left files here; the test must start empty.
    fs::remove_all(dataFolder_, ec);
    ownsDataFolder_ = true;
  } else {
    dataFolder_ = options_.dataFolder;
  }
  fs::create_directories(dataFolder_);
  // Set before the preferences reload and the engine is built, so both start with this folder in
  // place.
  Paths::SetPersistentDataPath(dataFolder_);
  Preferences::Reload();

  auto backend = std::make_unique<HeadlessBackend>();
  // The engine takes ownership below; this plain pointer is good until engine_ is reset.
  backend_ = backend.get();
  backend_->SetPlatform(options_.platform);
  backend_->SetScreenSize(options_.screenWidth, options_.screenHeight);
  engine_ = std::make_unique<Engine>(std::move(backend));
}

Harness::~Harness() {
  // The engine goes first, so saves it queues while shutting down are covered by the wait that
  // follows.
  engine_.reset();
  // Saves still being written go to the folder before it goes, whoever made them.
  WriteQueue::FinishAll();
  Preferences::Reload();
  Paths::SetPersistentDataPath({});
  if (ownsDataFolder_) {
    std::error_code ec;
    fs::remove_all(dataFolder_, ec);
  }
  if (options_.muteConsoleLog) Log::SetConsoleMinimumLevel(LogLevel::Info);
}

void Harness::LoadScene(const std::string& name) { engine_->LoadSceneNow(name); }

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Frame(options_.frameSeconds);
}

int Harness::StepSeconds(float seconds) {
  int frames = 0;
  double elapsed = 0;
  // Rounds up to whole frames: 0.6 s at 0.25 s a frame runs 3. The small slack keeps rounding in
  // the sum from adding a frame.
  while (elapsed + 1e-6 < seconds) {
    engine_->Frame(options_.frameSeconds);
    elapsed += options_.frameSeconds;
    ++frames;
  }
  return frames;
}

void Harness::SetPointer(Vec2 position, bool down, bool pressedNow, bool releasedNow, TouchPhase phase) {
  pointer_ = position;
  InputState& in = backend_->nextInput();
  if (backend_->platform() == Platform::Phone) {
    // The release frame still reports one touch, since its Ended or Canceled phase travels in that
    // touch.
    in.touchCount = (down || releasedNow) ? 1 : 0;
    in.firstTouch.fingerId = 0;
    in.firstTouch.phase = phase;
    in.firstTouch.position = position;
  } else {
    in.mouseDown = pressedNow;
    in.mouseHeld = down;
    in.mouseUp = releasedNow;
  }
  in.mousePosition = position;
}

void Harness::Press(Vec2 position) {
  SetPointer(position, true, true, false, TouchPhase::Began);
  Step();
}

void Harness::DragTo(Vec2 position) {
  SetPointer(position, true, false, false, TouchPhase::Moved);
  Step();
}

void Harness::Hold(int frames) {
  SetPointer(pointer_, true, false, false, TouchPhase::Stationary);
  Step(frames);
}

void Harness::Release() {
  SetPointer(pointer_, false, false, true, TouchPhase::Ended);
  Step();
}

void Harness::ReleaseAt(Vec2 position) {
  SetPointer(position, false, false, true, TouchPhase::Ended);
  Step();
}

void Harness::Cancel() {
  // The phase is written on a phone only; with a mouse this is the same as Release.
  SetPointer(pointer_, false, false, true, TouchPhase::Canceled);
  Step();
}

void Harness::Tap(Vec2 position) {
  Press(position);
  Release();
}

void Harness::Swipe(Vec2 from, Vec2 to, int moveFrames) {
  Press(from);
  for (int i = 1; i <= moveFrames; ++i) {
    // From 0 to 100 in 4 moves the pointer visits 25, 50, 75 and 100, six frames in all with press
    // and release. Zero moves make a tap at the start.
    float t = static_cast<float>(i) / static_cast<float>(moveFrames);
    DragTo(from + (to - from) * t);
  }
  Release();
}

void Harness::Flick(Vec2 from, Vec2 to) {
  SetPointer(to, true, true, false, TouchPhase::Began);
  // Must be set before the step, so that one frame sees both the press at the start and the
  // pointer already at the end.
  backend_->nextInput().pressPosition = from;
  Step();
  Release();
}

void Harness::Back() {
  backend_->nextInput().backKeyUp = true;
  Step();
}

GameObject* Harness::Find(const std::string& path) { return GameObject::Find(path); }

}  // namespace engine
