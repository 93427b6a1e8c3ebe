#include "foundation/objectfx/pixel_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/render/painter.h"
#include "engine/time/time.h"

namespace Oakhollow {
namespace {

// Coin gold, its light shade and the white of its glint, each outlined in the gold's darkest shade so a
// spark reads on a light panel as on a dark tower.
constexpr std::array<engine::Color, 3> kPalette = {engine::Color::FromRgba8(255, 214, 64),
                                                   engine::Color::FromRgba8(255, 240, 150),
                                                   engine::Color::FromRgba8(255, 255, 255)};
constexpr engine::Color kOutline = engine::Color::FromRgba8(122, 72, 16);
// Mostly upwards: a fan 120 degrees wide about straight up.
constexpr float kFanRadians = 2.094f;

float Snap(float units) { return std::round(units / PixelBurst::kArtPixel) * PixelBurst::kArtPixel; }

}  // namespace

float PixelBurst::Random01() {
  // xorshift32: the burst's own dice, so a celebration never moves the game's shared random source.
  dice_ ^= dice_ << 13;
  dice_ ^= dice_ >> 17;
  dice_ ^= dice_ << 5;
  return static_cast<float>(dice_ >> 8) / 16777216.f;
}

void PixelBurst::Play(float delay) {
  thrown_ = std::clamp(sparks, 0, kMaxSparks);
  for (int i = 0; i < thrown_; ++i) {
    Spark& s = pool_[static_cast<size_t>(i)];
    const float angle = 1.5708f + (Random01() - 0.5f) * kFanRadians;
    const float speed = minSpeed + (maxSpeed - minSpeed) * Random01();
    s.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    s.life = seconds * (0.6f + 0.4f * Random01());
    s.glint = Random01() < 0.2f;
    s.colour = static_cast<uint8_t>(s.glint ? 2 : Random01() < 0.6f ? 0 : 1);
    s.size = static_cast<uint8_t>(s.glint || Random01() < 0.5f ? 2 : 1);
  }
  startAt_ = static_cast<double>(engine::Time::unscaledTime()) + delay;
  playing_ = true;
}

float PixelBurst::age() const { return static_cast<float>(static_cast<double>(engine::Time::unscaledTime()) - startAt_); }

bool PixelBurst::playing() const { return playing_ && age() < seconds; }

engine::Vec2 PixelBurst::PlaceAt(const Spark& spark, float age, float gravity) {
  return {Snap(spark.velocity.x * age), Snap(spark.velocity.y * age - 0.5f * gravity * age * age)};
}

int PixelBurst::SizeAt(const Spark& spark, float age) {
  if (age < 0 || age >= spark.life) return 0;
  // Full size for the first part of its life, then a pixel smaller; a twinkle keeps its shape to the end.
  return spark.glint || age < spark.life * 0.6f ? spark.size : std::max(1, spark.size - 1);
}

int PixelBurst::visibleSparks() const {
  if (!playing()) return 0;
  const float a = age();
  int n = 0;
  for (int i = 0; i < thrown_; ++i) n += SizeAt(pool_[static_cast<size_t>(i)], a) > 0;
  return n;
}

void PixelBurst::DrawUi(engine::Painter& painter, const engine::UiDrawContext& ctx) {
  if (!playing_) return;
  const float a = age();
  if (a < 0) return;
  if (a >= seconds) {
    playing_ = false;
    return;
  }
  const engine::Vec2 centre{Snap(ctx.rect.x + ctx.rect.width / 2), Snap(ctx.rect.y + ctx.rect.height / 2)};
  // A square `side` units across with its bottom-left corner at `p` (local units), in output pixels.
  auto square = [&](engine::Vec2 p, float side, engine::Color c) {
    const engine::Vec2 p0 = ctx.toOutput.Apply(p), p1 = ctx.toOutput.Apply({p.x + side, p.y + side});
    painter.FillRect({std::fmin(p0.x, p1.x), std::fmin(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)}, c);
  };
  // Art pixels `side` across at `p`, outlined: the outline first, one art pixel wider all round.
  auto outlined = [&](engine::Vec2 p, float side, engine::Color fill, engine::Color outline, bool inner) {
    if (inner) square(p, side, fill);
    else square({p.x - kArtPixel, p.y - kArtPixel}, side + 2 * kArtPixel, outline);
  };
  const engine::Color outline = engine::Multiply(engine::Multiply(kOutline, color), ctx.tint);
  // Outlines of every spark under the fills of every spark, so sparks that cross keep their colour.
  for (bool inner : {false, true}) {
    for (int i = 0; i < thrown_; ++i) {
      const Spark& s = pool_[static_cast<size_t>(i)];
      const int size = SizeAt(s, a);
      if (size == 0) continue;
      const engine::Color c = engine::Multiply(engine::Multiply(kPalette[s.colour], color), ctx.tint);
      if (c.a <= 0) continue;
      const engine::Vec2 at = PlaceAt(s, a, gravity);
      const engine::Vec2 p{centre.x + at.x, centre.y + at.y};
      if (!s.glint) {
        outlined(p, kArtPixel * static_cast<float>(size), c, outline, inner);
        continue;
      }
      // A plus of five art pixels, twinkling down to its middle one every tenth of a second.
      outlined(p, kArtPixel, c, outline, inner);
      if (static_cast<int>(a * 10) % 2 == 0)
        for (engine::Vec2 d : {engine::Vec2{kArtPixel, 0}, {-kArtPixel, 0}, {0, kArtPixel}, {0, -kArtPixel}})
          outlined({p.x + d.x, p.y + d.y}, kArtPixel, c, outline, inner);
    }
  }
}

}  // namespace Oakhollow
