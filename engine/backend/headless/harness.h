#pragma once
// Boots the engine on the headless backend with a fixed frame time, so scene tests can inject touches,
// swipes and the back key, step frames or seconds of scene time, and read objects and log lines.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/engine.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/io/log.h"
#include "engine/math/vec.h"

namespace engine {

class GameObject;

struct HarnessOptions {
  float frameSeconds = 1.f / 30.f;
  Platform platform = Platform::Desktop;
  int screenWidth = 720;
  int screenHeight = 1280;
  // Empty: a fresh temporary data folder, removed with the harness.
  std::filesystem::path dataFolder;
  bool muteConsoleLog = true;
};

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Engine& engine() { return *engine_; }
  HeadlessBackend& backend() { return *backend_; }
  LogCapture& log() { return log_; }
  const std::filesystem::path& dataFolder() const { return dataFolder_; }
  float frameSeconds() const { return options_.frameSeconds; }
  void SetFrameSeconds(float seconds) { options_.frameSeconds = seconds; }

  // Replaces the scene now; its objects exist when this returns. Their start hooks run in the next frame.
  void LoadScene(const std::string& name);

  void Step(int frames = 1);
  // Steps whole frames until at least `seconds` of frame time have passed; returns the frames stepped.
  int StepSeconds(float seconds);

  // Pointer gestures in screen pixels (origin bottom-left, y up). Each takes one frame, so the frame in
  // which the event happens has run when the call returns.
  void Press(Vec2 position);
  void DragTo(Vec2 position);
  void Hold(int frames = 1);
  void Release();
  // The last moves arrive with the release, in its frame.
  void ReleaseAt(Vec2 position);
  void Cancel();  // a touch cancelled by the system (phone platform); a release on the desktop
  void Tap(Vec2 position);
  // Press at `from`, move to `to` over `moveFrames` frames, release.
  void Swipe(Vec2 from, Vec2 to, int moveFrames = 3);
  // A flick too quick for the frames: the press at `from` and the moves to `to` reach one frame, and the
  // release, which a frame holds back behind its press, the next.
  void Flick(Vec2 from, Vec2 to);
  void Back();

  GameObject* Find(const std::string& path);

 private:
  void SetPointer(Vec2 position, bool down, bool pressedNow, bool releasedNow, TouchPhase phase);

  HarnessOptions options_;
  LogCapture log_;
  std::filesystem::path dataFolder_;
  bool ownsDataFolder_ = false;
  HeadlessBackend* backend_ = nullptr;
  std::unique_ptr<Engine> engine_;
  Vec2 pointer_{};
};

}  // namespace engine
