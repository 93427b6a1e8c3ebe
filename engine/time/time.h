#pragma once
// Frame time. Scaled time stops at a time scale of 0 (pause); unscaled time never does.
// Inside a physics step deltaTime() answers the fixed step, as the per-step hooks expect.

namespace engine {

struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  double time = 0;
  double unscaledTime = 0;
  float fixedDeltaTime = 0.02f;
  float fixedAccumulator = 0;
  float maximumDeltaTime = 1.f / 3.f;
  int maxFixedStepsPerFrame = 8;
  int frameCount = 0;
  int targetFrameRate = 30;
  bool inFixedStep = false;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static float time();
  static float unscaledTime();
  static float fixedDeltaTime();
  static int frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static TimeState& State();
};

}  // namespace engine
