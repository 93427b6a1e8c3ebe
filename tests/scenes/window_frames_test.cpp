// A window draws a frame again only where it changed from the picture on screen: the bot's run from the
// ready screen into play, drawn so, shows what the same run drawn whole every frame shows.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/game_registry.h"
#include "tooling/autoplay/autoplay_run.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/painter.h"
#include "engine/render/render_system.h"
#include "support_alloc/drawn_play.h"

namespace {

constexpr int kW = 720, kH = 1280;
// On the ready screen, just after the first tap, and well into the climb.
constexpr std::array<int, 4> kLooked{20, 45, 120, 200};

// The pictures at `looked`; `inPart` counts the frames drawn again only where they changed.
std::vector<std::vector<uint32_t>> Pictures(bool likeAWindow, int64_t& inPart, const std::vector<int>& looked,
                                            bool harmless = true) {
  RegisterGame();
  std::unique_ptr<engine::OffscreenTarget> target = engine::OffscreenTarget::Create(kW, kH);
  std::vector<std::vector<uint32_t>> pictures;
  if (!target) return pictures;
  autoplay::RunOptions options;
  options.seed = 7;
  options.harmless = harmless;
  options.maxSeconds = (looked.back() + 1) / 30.0;
  engine::RenderSystem* render = nullptr;
  int frame = 0;
  autoplay::FrameHooks hooks;
  hooks.beforeFrame = [&] {
    if (render) return;
    render = &DrawPlayInto(*target);
    if (likeAWindow) render->painter()->SetDeferred(true);
  };
  hooks.afterFrame = [&](int) {
    if (likeAWindow) render->painter()->FinishFrame();
    inPart = render->painter()->framesDrawnInPart();
    for (int at : looked)
      if (frame == at) {
        std::vector<uint32_t>& p = pictures.emplace_back(static_cast<size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) p[static_cast<size_t>(y) * kW + x] = target->Pixel(x, y);
      }
    ++frame;
  };
  autoplay::PlayRun(options, hooks);
  return pictures;
}

// Each picture drawn the two ways is the same, pixel for pixel.
void ExpectSamePictures(const std::vector<std::vector<uint32_t>>& window, const std::vector<std::vector<uint32_t>>& whole,
                        const std::vector<int>& looked) {
  ASSERT_EQ(window.size(), whole.size());
  for (size_t i = 0; i < window.size(); ++i) {
    int differing = 0, first = -1;
    for (size_t p = 0; p < whole[i].size(); ++p)
      if (window[i][p] != whole[i][p]) {
        if (first < 0) first = static_cast<int>(p);
        ++differing;
      }
    EXPECT_EQ(differing, 0) << "frame " << looked[i] << ", first at x " << first % kW << " y " << first / kW;
  }
}

TEST(WindowFrames, DrawingOnlyWhatChangedShowsWhatDrawingEveryFrameWholeShows) {
  int64_t inPart = 0, wholeInPart = 0;
  const std::vector<int> looked(kLooked.begin(), kLooked.end());
  const std::vector<std::vector<uint32_t>> window = Pictures(true, inPart, looked),
                                           whole = Pictures(false, wholeInPart, looked);
  EXPECT_GT(inPart, 10) << "the ready screen's blinking line changes only its own part of the screen";
  EXPECT_EQ(wholeInPart, 0);
  ASSERT_EQ(window.size(), kLooked.size());
  ExpectSamePictures(window, whole, looked);
}

// A climb whose HUD keeps changing beside scaled art (its counters, its panel), drawn in several places
// at once: every seventh picture of it shows the same either way.
TEST(WindowFrames, AClimbDrawnInPlacesShowsWhatDrawingItWholeShows) {
  int64_t inPart = 0, wholeInPart = 0;
  std::vector<int> looked;
  for (int frame = 10; frame < 400; frame += 7) looked.push_back(frame);
  const std::vector<std::vector<uint32_t>> window = Pictures(true, inPart, looked, false),
                                           whole = Pictures(false, wholeInPart, looked, false);
  EXPECT_GT(inPart, 100);
  ExpectSamePictures(window, whole, looked);
}

}  // namespace
