#pragma once
// The frame loop of a browser page. The page cannot block, so the browser's animation frames drive the
// engine, paced to its target frame rate; main returns while the loop goes on, so the engine lives on the
// heap for as long as the page. A hidden tab pauses the game (its own application pause), stops drawing
// and carries the data folder to lasting storage; the browser's back gesture is the back key.
#include <functional>
#include <memory>
#include <string>

namespace engine {

class Engine;

// Loads `firstScene` and hands the engine to the browser; `afterFrame` runs after every frame.
void RunInBrowser(std::unique_ptr<Engine> engine, const std::string& firstScene, std::function<void()> afterFrame);

// What the engine's frames have cost in the page in milliseconds, over the last few thousand frames since
// the count was last cleared: the engine's own work, input to the finished picture in its pixels (what a
// native frame drawn offscreen costs), and the hand-over of changed pictures to the canvas beside it.
struct BrowserFrameCost {
  int frames = 0;
  double median = 0, mean = 0, p99 = 0;
};
BrowserFrameCost BrowserFrameCosts();
BrowserFrameCost BrowserCanvasCosts();
void ClearBrowserFrameCosts();

}  // namespace engine
