#pragma once
// A small celebration on the interface: chunky pixel sparks thrown up and out from the middle of the
// graphic's rectangle, falling back under gravity and shrinking pixel by pixel before they go. Sparks sit
// on the art grid (one art pixel = 4 canvas units) in coin gold with white glints, like the art around
// them, outlined in the gold's darkest shade. Each spark's place is a function of the burst's age, so nothing runs per frame but the drawing;
// the sparks are a fixed pool reused by every burst, and a burst allocates nothing. It never catches
// touches. Time is unscaled: a celebration plays whatever the game's clock does.
#include <array>
#include <cstdint>

#include "engine/ui/graphic.h"

namespace Oakhollow {

class PixelBurst : public engine::Graphic {
 public:
  static constexpr int kMaxSparks = 48;
  static constexpr float kArtPixel = 4;  // canvas units

  int sparks = 32;         // thrown by each burst, at most kMaxSparks
  float seconds = 1.1f;    // a spark's longest life
  float minSpeed = 240;    // canvas units a second
  float maxSpeed = 520;
  float gravity = 1100;    // canvas units a second squared, downwards

  PixelBurst() { raycastTarget = false; }

  // Throws a fresh set of sparks `delay` seconds from now; a burst still in the air starts over.
  void Play(float delay = 0);
  void Stop() { playing_ = false; }
  // Whether sparks are out, or due to be, now.
  bool playing() const;
  // Sparks on screen now.
  int visibleSparks() const;

  struct Spark {
    engine::Vec2 velocity;
    float life = 0;
    uint8_t colour = 0;
    uint8_t size = 1;  // art pixels across while young
    bool glint = false;  // a plus-shaped twinkle rather than a square
  };
  // Where a spark is `age` seconds into the burst (canvas units from the rectangle's centre, on the art
  // grid), and how many art pixels across it is; 0 once it has gone.
  static engine::Vec2 PlaceAt(const Spark& spark, float age, float gravity);
  static int SizeAt(const Spark& spark, float age);
  const std::array<Spark, kMaxSparks>& pool() const { return pool_; }
  float age() const;

  void DrawUi(engine::Painter& painter, const engine::UiDrawContext& context) override;

 private:
  float Random01();

  std::array<Spark, kMaxSparks> pool_{};
  int thrown_ = 0;
  double startAt_ = 0;
  bool playing_ = false;
  uint32_t dice_ = 0x2545F491u;
};

}  // namespace Oakhollow
