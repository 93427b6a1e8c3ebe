#include "engine/render/painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/material.h"
#include "engine/render/sprite.h"

namespace engine {
namespace {

constexpr int kPlain = 0, kSilhouette = 1, kGray = 2, kDissolveBase = 3;
// Added to a variant for its left-right mirrored copy: mirrored sprites that are not turned then take
// the plain copy path, which SDL's software renderer does without a scratch surface per draw.
constexpr int kMirrored = 1 << 8;
// Added for the copy drawn scaled: SDL's software renderer rebuilds (and allocates) a texture's blit
// set-up whenever it switches between scaled and unscaled copies, so each copy keeps to one kind.
constexpr int kScaled = 1 << 9;
// The same for copies in a colour other than white, and for copies with an alpha other than opaque: SDL
// tells the four kinds apart.
constexpr int kColoured = 1 << 10, kFaded = 1 << 15;
// A whole-number scale 2..kMaxPrescale the copy was made at, in these bits: interface art drawn that
// many times its size is then copied unscaled, which SDL's software renderer does several times faster.
constexpr int kPrescaleShift = 11, kMaxPrescale = 7;
// The copy a scaled copy across the output's edge is drawn from: it is only ever stretched into a
// scratch, untinted and unblended, so the blending and tint of the sheet's own copies never change.
constexpr int kEdge = 1 << 14;
// The copy drawn onto the world's grid rather than the output, for the same reason.
constexpr int kWorld = 1 << 16;
// The copy a nine-slice's pieces are drawn from into its layer: unblended, so the layer holds the art's
// own texels, and kept apart from the copies drawn on the output.
constexpr int kLayer = 1 << 17;
constexpr int kFlags =
    kMirrored | kScaled | kColoured | kFaded | (kMaxPrescale << kPrescaleShift) | kEdge | kWorld | kLayer;
constexpr int kTints[] = {kColoured, kFaded, kColoured | kFaded};
// With SDL's software renderer, sheets up to this many pixels (sprites, icons, small panels) get their
// tinted, faded, scaled and glowing copies made with them; larger ones (backdrops) when first drawn so.
constexpr int kFamilyPixels = 128 * 128;

// `source` blown up `k` times, nearest-neighbour; nullptr when out of memory. Frees `source`.
SDL_Surface* Enlarge(SDL_Surface* source, int k) {
  SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, source->w * k, source->h * k, 32, SDL_PIXELFORMAT_RGBA32);
  if (big) {
    for (int y = 0; y < big->h; ++y) {
      const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source->pixels) +
                                                           static_cast<ptrdiff_t>(y / k) * source->pitch);
      auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(big->pixels) + static_cast<ptrdiff_t>(y) * big->pitch);
      for (int x = 0; x < big->w; ++x) to[x] = from[x / k];
    }
  }
  SDL_FreeSurface(source);
  return big;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Which of kColoured and kFaded a copy in these modulations is.
int TintOf(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return ((r & g & b) != 255 ? kColoured : 0) | (a != 255 ? kFaded : 0);
}
int TintOf(Color c) { return TintOf(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)); }

// The scratch a scaled copy across the edge in that tint goes through.
int ScratchOf(int tint) { return (tint & kColoured ? 1 : 0) | (tint & kFaded ? 2 : 0); }

}  // namespace

bool QuadFromAxes(Vec2 origin, Vec2 ax, Vec2 ay, Vec2 size, Vec2 pivot, ScreenQuad& q) {
  // Output y points down, so unmirrored axes have a negative cross product.
  bool mirrored = ax.x * ay.y - ax.y * ay.x > 0;
  Vec2 right = mirrored ? -ax : ax;
  float ux = right.Length(), uy = ay.Length();
  if (ux == 0 || uy == 0) return false;
  constexpr float kRad2Deg = 180.f / 3.14159265358979f;
  q.pivotPosition = origin;
  q.width = size.x * ux;
  q.height = size.y * uy;
  q.angle = -std::atan2(right.y, right.x) * kRad2Deg;
  q.flipX = mirrored;
  q.flipY = false;
  q.pivot = pivot;
  return true;
}

struct Painter::Part {
  SDL_Rect output, grid;
};

// Complete before the constructor: the painter's vector of them is made there.
struct Painter::Command {
  enum : uint8_t { kClear, kFill, kTarget, kCopy, kCopyF, kCopyEx, kUpload };
  uint8_t kind;
  uint8_t rgba[4];
  int flip;
  SDL_Texture* texture;
  uint64_t stamp;
  SDL_Rect src, dst;
  SDL_FRect fdst;
  float angle;
  SDL_FPoint centre;
  // kUpload: the pixels refilling `src` of the texture.
  const void* pixels;
  int pitch;
};

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer) {
  // Room for a scene's sheets with all their copies and its labels' textures, so that one more made in
  // play does not rehash.
  cache_.reserve(1024);
  slices_.reserve(128);
  unprimed_.reserve(512);
  unprimedOutput_.reserve(256);
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
    software_ = true;
    // Scaled copies across the edge are an icon or a panel's piece sliding in, far smaller than the
    // output: the scratches start that big, and a larger copy grows its own.
    constexpr int kScratchStart = 128;
    for (int tint : {0, kColoured, kFaded, kColoured | kFaded}) {
      Scratch& s = scratch_[ScratchOf(tint)];
      GrowScratch(s, kScratchStart, kScratchStart);
      if (s.texture) unprimedOutput_.push_back({s.texture, tint});
    }
  }
}

Painter::~Painter() {
  for (const Scratch& s : scratch_)
    if (s.texture) SDL_DestroyTexture(s.texture);
  if (artGrid_) SDL_DestroyTexture(artGrid_);
  for (auto& [key, entry] : cache_)
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  for (auto& [owner, layer] : slices_)
    if (layer.texture) SDL_DestroyTexture(layer.texture);
}

// SDL answers with the size of the target being drawn on, which is the world's grid until a waiting
// world lands on the output: the output's own size is the one read while nothing else was the target.
void Painter::ReadOutputSize() const {
  if (!SDL_GetRenderTarget(renderer_)) SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
}

int Painter::outputWidth() const {
  ReadOutputSize();
  return outputWidth_;
}

int Painter::outputHeight() const {
  ReadOutputSize();
  return outputHeight_;
}

void Painter::Clear(Color c) {
  Command k{};
  k.kind = Command::kClear;
  k.rgba[0] = ToByte(c.r), k.rgba[1] = ToByte(c.g), k.rgba[2] = ToByte(c.b), k.rgba[3] = 255;
  // The output's size is part of the picture: a resized window draws again.
  k.dst = {0, 0, outputWidth(), outputHeight()};
  Issue(k);
}

void Painter::SetDeferred(bool on) {
  deferred_ = on;
  commands_.clear();
  commands_.reserve(4096);
  shownCommands_.clear();
  shownCommands_.reserve(4096);
  hash_ = kHashStart;
  shown_ = false;
}

void Painter::Prime(const Unprimed& u) {
  ShowWorld();
  const Command k = PrimeCommand(u);
  // Out of sight, so not part of the picture: a frame that only sets up copies is no new frame. It is
  // drawn whole, though: a set-up copy cut away by a partial redraw would set nothing up.
  if (!deferred_) return Run(k);
  commands_.push_back(k);
  primed_ = true;
}

Painter::Command Painter::PrimeCommand(const Unprimed& u) {
  const Color tint{(u.variant & kColoured) ? 0.5f : 1.f, 1, 1, (u.variant & kFaded) ? 0.5f : 1.f};
  Command k = CopyCommand(Command::kCopy, u.texture, tint, SDL_Rect{0, 0, 1, 1}, 0);
  // An edge copy is scaled across the output's corner, which sends it through the scratch.
  k.dst = (u.variant & kEdge)     ? SDL_Rect{-1, -1, 2, 2}
          : (u.variant & kScaled) ? SDL_Rect{0, 0, 2, 2}
                                  : SDL_Rect{0, 0, 1, 1};
  return k;
}

void Painter::Issue(const Command& k) {
  ShowWorld();
  Record(k);
}

void Painter::Record(const Command& k) {
  if (!deferred_) return Run(k);
  commands_.push_back(k);
  // FNV-1a over the command's fields (never its padding).
  auto mix = [this](const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) hash_ = (hash_ ^ b[i]) * 0x100000001B3ull;
  };
  mix(&k.kind, sizeof k.kind);
  mix(&k.texture, sizeof k.texture);
  mix(&k.stamp, sizeof k.stamp);
  mix(k.rgba, sizeof k.rgba);
  mix(&k.src, sizeof k.src);
  mix(&k.dst, sizeof k.dst);
  mix(&k.fdst, sizeof k.fdst);
  mix(&k.angle, sizeof k.angle);
  mix(&k.centre, sizeof k.centre);
  mix(&k.flip, sizeof k.flip);
}

void Painter::Run(const Command& k) {
  switch (k.kind) {
    case Command::kClear:
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, k.rgba[0], k.rgba[1], k.rgba[2], k.rgba[3]);
      SDL_RenderClear(renderer_);
      return;
    case Command::kFill:
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, k.rgba[0], k.rgba[1], k.rgba[2], k.rgba[3]);
      SDL_RenderFillRectF(renderer_, &k.fdst);
      return;
    case Command::kTarget:
      SDL_SetRenderTarget(renderer_, k.texture);
      target_ = k.texture;
      return;
    case Command::kUpload:
      SDL_UpdateTexture(k.texture, &k.src, k.pixels, k.pitch);
      return;
    case Command::kCopy:
    case Command::kCopyF:
    case Command::kCopyEx:
      break;
  }
  if (software_ && RunScaledAcrossEdge(k)) return;
  if (software_ && k.texture == artGrid_ && k.kind == Command::kCopy && k.dst.w <= 0 && EnlargeGrid()) return;
  SDL_SetTextureColorMod(k.texture, k.rgba[0], k.rgba[1], k.rgba[2]);
  SDL_SetTextureAlphaMod(k.texture, k.rgba[3]);
  if (software_ && k.kind == Command::kCopyEx) return RunTurned(k);
  if (k.kind == Command::kCopy)
    SDL_RenderCopy(renderer_, k.texture, &k.src, k.dst.w > 0 ? &k.dst : nullptr);
  else if (k.kind == Command::kCopyF)
    SDL_RenderCopyF(renderer_, k.texture, &k.src, &k.fdst);
  else
    SDL_RenderCopyExF(renderer_, k.texture, &k.src, &k.fdst, k.angle, &k.centre, static_cast<SDL_RendererFlip>(k.flip));
}

// SDL's software renderer turns or mirrors a copy through surfaces it makes and frees on every call. Two
// textured triangles over the turned rectangle sample the texture itself, nearest texel as everywhere in
// the world, and allocate nothing; the texture's tint and fade apply to them as to a copy.
void Painter::RunTurned(const Command& k) {
  int tw = 0, th = 0;
  if (SDL_QueryTexture(k.texture, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) return;
  // SDL makes whole texels of these by truncating and then takes one off the largest, to reach the last
  // texel at the far edge, which squeezes the art by a texel. Half a texel in from the first and one and
  // a half past the last come out as the first and one past the last, so every texel gets its full
  // share; a sheet's copy has a clear texel past its right and bottom edges for that one.
  float u0 = (static_cast<float>(k.src.x) + 0.5f) / static_cast<float>(tw);
  float u1 = std::min(1.f, (static_cast<float>(k.src.x + k.src.w) + 1.5f) / static_cast<float>(tw));
  float v0 = (static_cast<float>(k.src.y) + 0.5f) / static_cast<float>(th);
  float v1 = std::min(1.f, (static_cast<float>(k.src.y + k.src.h) + 1.5f) / static_cast<float>(th));
  if (k.flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
  if (k.flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
  // Clockwise by the angle in degrees about the centre, as SDL turns a copy on a screen whose y goes down.
  const double radians = k.angle * 3.14159265358979323846 / 180.0;
  const float c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
  const float cx = k.fdst.x + k.centre.x, cy = k.fdst.y + k.centre.y;
  // SDL keeps corners to half a pixel, truncating: rounded to it here, a quarter turn's corners stay on
  // the pixels and not half a pixel short of them.
  auto corner = [&](float x, float y, float u, float v) {
    const float dx = x - cx, dy = y - cy;
    auto half = [](float p) { return std::round(p * 2.f) / 2.f; };
    return SDL_Vertex{{half(cx + dx * c - dy * s), half(cy + dx * s + dy * c)}, {255, 255, 255, 255}, {u, v}};
  };
  const float x0 = k.fdst.x, y0 = k.fdst.y, x1 = k.fdst.x + k.fdst.w, y1 = k.fdst.y + k.fdst.h;
  SDL_Vertex quad[4] = {corner(x0, y0, u0, v0), corner(x1, y0, u1, v0), corner(x1, y1, u1, v1),
                        corner(x0, y1, u0, v1)};
  // SDL copies two triangles that make an upright rectangle as a plain copy, which neither turns the
  // texels nor spares the surfaces. A hundredth of a pixel off one corner, both ways, is lost in SDL's
  // half pixels but not in its test for one.
  quad[0].position.x += 0.01f;
  quad[0].position.y += 0.01f;
  static constexpr int kTriangles[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, k.texture, quad, 4, kTriangles, 6);
}

void Painter::GrowScratch(Scratch& s, int width, int height) {
  if (s.texture && s.width >= width && s.height >= height) return;
  if (s.texture) SDL_DestroyTexture(s.texture);
  // In steps, so a copy a little larger than the last fits the one made for it.
  constexpr int kStep = 64;
  s.width = std::max((width + kStep - 1) / kStep * kStep, s.width);
  s.height = std::max((height + kStep - 1) / kStep * kStep, s.height);
  // In the sheets' and labels' format, as SDL's own scratch surface would be: its blit to the target is
  // then the one SDL picks, to the last rounding.
  s.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, s.width, s.height);
  if (!s.texture) return;
  SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeNearest);
  // Blended, as everything copied through it is: its set-up copy is then of the same kind.
  SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
}

// SDL's software renderer scales a copy that reaches past the edge of its target through a surface it
// makes and frees on the spot. The same two steps through a texture kept for them draw the same pixels
// and allocate nothing: the whole copy scaled into the scratch, then the scratch copied unscaled, which
// SDL simply clips.
bool Painter::RunScaledAcrossEdge(const Command& k) {
  if (k.kind == Command::kCopyEx) return false;
  // The rectangle SDL makes of the copy's destination, in whole pixels as it truncates them.
  const SDL_Rect d = k.kind == Command::kCopy ? k.dst
                                              : SDL_Rect{static_cast<int>(k.fdst.x), static_cast<int>(k.fdst.y),
                                                         static_cast<int>(k.fdst.w), static_cast<int>(k.fdst.h)};
  if (d.w <= 0 || d.h <= 0 || (d.w == k.src.w && d.h == k.src.h)) return false;
  int tw = 0, th = 0;
  if (target_) {
    SDL_QueryTexture(target_, nullptr, nullptr, &tw, &th);
  } else {
    tw = outputWidth();
    th = outputHeight();
  }
  if (d.x >= 0 && d.y >= 0 && d.x + d.w <= tw && d.y + d.h <= th) return false;
  Scratch& s = scratch_[ScratchOf(TintOf(k.rgba[0], k.rgba[1], k.rgba[2], k.rgba[3]))];
  GrowScratch(s, d.w, d.h);
  SDL_Texture* scratch = s.texture;
  if (!scratch) return false;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(k.texture, &blend);
  const SDL_Rect whole{0, 0, d.w, d.h};
  SDL_SetRenderTarget(renderer_, scratch);
  SDL_SetTextureBlendMode(k.texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(k.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(k.texture, 255);
  SDL_RenderCopy(renderer_, k.texture, &k.src, &whole);
  SDL_SetTextureBlendMode(k.texture, blend);
  SDL_SetRenderTarget(renderer_, target_);
  SDL_SetTextureBlendMode(scratch, blend);
  SDL_SetTextureColorMod(scratch, k.rgba[0], k.rgba[1], k.rgba[2]);
  SDL_SetTextureAlphaMod(scratch, k.rgba[3]);
  SDL_RenderCopy(renderer_, scratch, &whole, &d);
  return true;
}

bool Painter::FinishFrame() {
  ShowWorld();
  if (!deferred_) return true;
  const bool same = shown_ && hash_ == shownHash_;
  if (!same) {
    Part parts[kMaxParts];
    GridWork grid = GridWork::kWhole;
    const int count = shown_ ? Damage(parts, grid) : 0;
    if (count > 0) {
      // Only what changed is drawn again: the rest of the output still holds the same picture.
      ++framesDrawnInPart_;
      partsDrawn_ += count;
      if (grid == GridWork::kKept) ++gridsKept_;
      if (grid == GridWork::kInPart) ++gridsInPart_;
      for (int part = 0; part < count; ++part) {
        const SDL_Rect& damage = parts[part].output;
        const SDL_Rect& gridPart = parts[part].grid;
        SDL_RenderSetClipRect(renderer_, &damage);
        const SDL_Texture* target = nullptr;
        for (const Command& k : commands_) {
          if (k.kind == Command::kTarget) target = k.texture;
          const bool onGrid = target && target == artGrid_, onLayer = target && !onGrid;
          // A texture's refill, a layer's drawing and a grid drawn whole are done once, with the first part.
          if (part > 0 && (k.kind == Command::kUpload || onLayer || (onGrid && grid == GridWork::kWhole))) continue;
          // The grid keeps its picture between frames: what did not change there is not drawn again. A
          // texture's refill is no drawing and always runs.
          if (onGrid && grid == GridWork::kKept && k.kind != Command::kUpload) continue;
          // What cannot reach the part drawn again is not handed to SDL at all: its queue and blit set-up
          // cost even a copy that the clip then drops.
          const bool drawing = k.kind == Command::kCopy || k.kind == Command::kCopyF || k.kind == Command::kCopyEx ||
                               k.kind == Command::kFill;
          if (drawing && !target && !Meets(Reach(k, false), damage)) continue;
          if (drawing && onGrid && grid == GridWork::kInPart && !Meets(Reach(k, true), gridPart)) continue;
          if (onGrid && grid == GridWork::kInPart && k.kind == Command::kClear) {
            // SDL clears a whole target, whatever the clip: the part is filled instead.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, k.rgba[0], k.rgba[1], k.rgba[2], k.rgba[3]);
            SDL_RenderFillRect(renderer_, &gridPart);
            continue;
          }
          Run(k);
          // A target set again starts unclipped, the output excepted: SDL keeps its clip.
          if (onGrid && grid == GridWork::kInPart) SDL_RenderSetClipRect(renderer_, &gridPart);
          if (k.kind == Command::kTarget && !k.texture) SDL_RenderSetClipRect(renderer_, &damage);
        }
      }
      SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
      for (const Command& k : commands_) Run(k);
    }
  }
  shownHash_ = hash_;
  shown_ = true;
  std::swap(commands_, shownCommands_);
  commands_.clear();
  primed_ = false;
  hash_ = kHashStart;
  return !same;
}

bool Painter::SameCommand(const Command& a, const Command& b) {
  auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  return a.kind == b.kind && a.texture == b.texture && a.stamp == b.stamp && same(a.rgba, b.rgba) && same(a.src, b.src) &&
         same(a.dst, b.dst) && same(a.fdst, b.fdst) && same(a.angle, b.angle) && same(a.centre, b.centre) && a.flip == b.flip;
}

bool Painter::CutDiffers(const Command& k) {
  return (k.kind == Command::kCopy && k.dst.w > 0 && (k.dst.w != k.src.w || k.dst.h != k.src.h)) ||
         (k.kind == Command::kCopy && k.dst.w <= 0) ||
         (k.kind == Command::kCopyF && (k.fdst.w != static_cast<float>(k.src.w) || k.fdst.h != static_cast<float>(k.src.h))) ||
         k.kind == Command::kCopyEx;
}

SDL_FRect Painter::Reach(const Command& k, bool onGrid) const {
  if (k.kind == Command::kFill || k.kind == Command::kCopyF) return k.fdst;
  if (k.kind == Command::kCopy) {
    if (k.dst.w > 0)
      return {static_cast<float>(k.dst.x), static_cast<float>(k.dst.y), static_cast<float>(k.dst.w), static_cast<float>(k.dst.h)};
    if (onGrid) return {0, 0, static_cast<float>(artWidth_ + 2 * kArtMargin), static_cast<float>(artHeight_ + 2 * kArtMargin)};
    return {0, 0, static_cast<float>(outputWidth_), static_cast<float>(outputHeight_)};
  }
  // Turned: all it can reach about its centre.
  const float cx = k.fdst.x + k.centre.x, cy = k.fdst.y + k.centre.y;
  const float dx = std::max(k.centre.x, k.fdst.w - k.centre.x), dy = std::max(k.centre.y, k.fdst.h - k.centre.y);
  const float reach = std::hypot(dx, dy);
  return {cx - reach, cy - reach, 2 * reach, 2 * reach};
}

bool Painter::Meets(const SDL_FRect& r, const SDL_Rect& part) {
  // A pixel of slack for SDL's roundings.
  return r.x - 1 < static_cast<float>(part.x + part.w) && r.x + r.w + 1 > static_cast<float>(part.x) &&
         r.y - 1 < static_cast<float>(part.y + part.h) && r.y + r.h + 1 > static_cast<float>(part.y);
}

int Painter::Damage(Part* parts, GridWork& grid) const {
  grid = GridWork::kWhole;
  if (primed_) return 0;
  bool gridChanged = false;
  const float ow = static_cast<float>(outputWidth()), oh = static_cast<float>(outputHeight());
  // The changed places, on the output: apart where they lie apart (a blinking line low on the screen and
  // an animation high above it), so the picture between them is not drawn again.
  struct Box {
    float x0, y0, x1, y1;
    float area() const { return (x1 - x0) * (y1 - y0); }
    Box with(const Box& o) const {
      return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    bool meets(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
  };
  Box boxes[kMaxParts + 1];
  int n = 0;
  // Overlapping boxes become one; past kMaxParts, the two whose union adds the least area.
  auto settle = [&] {
    for (bool merged = true; merged;) {
      merged = false;
      for (int i = 0; i < n && !merged; ++i)
        for (int j = i + 1; j < n && !merged; ++j)
          if (boxes[i].meets(boxes[j])) {
            boxes[i] = boxes[i].with(boxes[j]);
            boxes[j] = boxes[--n];
            merged = true;
          }
      if (merged || n <= kMaxParts) continue;
      int bi = 0, bj = 1;
      float best = -1;
      for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
          const float grow = boxes[i].with(boxes[j]).area() - boxes[i].area() - boxes[j].area();
          if (best < 0 || grow < best) best = grow, bi = i, bj = j;
        }
      boxes[bi] = boxes[bi].with(boxes[bj]);
      boxes[bj] = boxes[--n];
      merged = true;
    }
  };
  // Where a command draws, on the output: a copy onto the grid lands where the grid is scaled to.
  auto add = [&](const Command& k, bool onGrid) {
    SDL_FRect r = Reach(k, onGrid);
    if (onGrid) {
      const float sx = ow / static_cast<float>(artWidth_), sy = oh / static_cast<float>(artHeight_);
      r = {(r.x - kArtMargin) * sx, (r.y - kArtMargin) * sy, r.w * sx, r.h * sy};
    }
    // A pixel of slack round it for SDL's roundings.
    boxes[n++] = {r.x - 1, r.y - 1, r.x + r.w + 1, r.y + r.h + 1};
    settle();
  };
  // The two lists are compared a target at a time: each run of commands drawn on one target.
  const SDL_Texture* target = nullptr;
  const std::vector<Command>&shown = shownCommands_, &noted = commands_;
  for (size_t ia = 0, ib = 0; ia < shown.size() || ib < noted.size();) {
    if (ia == shown.size() || ib == noted.size()) return 0;
    if ((shown[ia].kind == Command::kTarget) != (noted[ib].kind == Command::kTarget)) return 0;
    if (shown[ia].kind == Command::kTarget) {
      if (shown[ia].texture != noted[ib].texture) return 0;
      target = shown[ia++].texture;
      ++ib;
    }
    size_t ea = ia, eb = ib;
    while (ea < shown.size() && shown[ea].kind != Command::kTarget) ++ea;
    while (eb < noted.size() && noted[eb].kind != Command::kTarget) ++eb;
    const bool onGrid = target && target == artGrid_, onLayer = target && !onGrid;
    if (ea - ia == eb - ib) {
      for (size_t i = 0; i < ea - ia; ++i) {
        const Command &a = shown[ia + i], &b = noted[ib + i];
        if (a.kind != b.kind) return 0;
        // SDL clears a whole target, whatever the clip.
        if (a.kind == Command::kClear && !target) return 0;
        if (SameCommand(a, b)) continue;
        if (a.kind == Command::kClear && onGrid) return 0;
        if (onGrid) gridChanged = true;
        // Drawing into a layer shows through the layer's copy, which changes with it.
        if (onLayer) continue;
        add(a, onGrid);
        add(b, onGrid);
      }
    } else if (!onLayer) {
      // Copies that came or went in one run (a line faded out to nothing, a sprite come into view): the
      // run's commands agree before and after them, and the picture changed only where they reach.
      const size_t common = std::min(ea - ia, eb - ib);
      size_t before = 0, after = 0;
      while (before < common && SameCommand(shown[ia + before], noted[ib + before])) ++before;
      while (after < common - before && SameCommand(shown[ea - 1 - after], noted[eb - 1 - after])) ++after;
      for (size_t i = ia; i < ea; ++i)
        if (shown[i].kind == Command::kClear && (!target || i >= ia + before)) return 0;
      for (size_t i = ib; i < eb; ++i)
        if (noted[i].kind == Command::kClear && (!target || i >= ib + before)) return 0;
      if (onGrid) gridChanged = true;
      for (size_t i = ia + before; i + after < ea; ++i)
        if (shown[i].kind != Command::kUpload) add(shown[i], onGrid);
      for (size_t i = ib + before; i + after < eb; ++i)
        if (noted[i].kind != Command::kUpload) add(noted[i], onGrid);
    }
    ia = ea;
    ib = eb;
  }
  // SDL cuts a clipped copy of the scaled grid at whole grid pixels only when the cut falls on one: the
  // parts drawn again keep to whole grid pixels, which a grid scaled by a fraction has none of.
  int kx = 1, ky = 1;
  if (artGrid_ && artWidth_ > 0 && artHeight_ > 0) {
    kx = static_cast<int>(ow) / artWidth_;
    ky = static_cast<int>(oh) / artHeight_;
    if (kx < 1 || ky < 1 || kx * artWidth_ != static_cast<int>(ow) || ky * artHeight_ != static_cast<int>(oh)) return 0;
  }
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const Box& b = boxes[i];
    const int left = static_cast<int>(std::floor(std::max(b.x0, 0.f))) / kx * kx;
    const int top = static_cast<int>(std::floor(std::max(b.y0, 0.f))) / ky * ky;
    const int right = (static_cast<int>(std::ceil(std::min(b.x1, ow))) + kx - 1) / kx * kx;
    const int bottom = (static_cast<int>(std::ceil(std::min(b.y1, oh))) + ky - 1) / ky * ky;
    if (right > left && bottom > top) parts[count++].output = {left, top, right - left, bottom - top};
  }
  // Parts that meet once widened to whole grid pixels become one, so nothing is drawn twice.
  auto join = [&] {
    for (bool merged = true; merged;) {
      merged = false;
      for (int i = 0; i < count && !merged; ++i)
        for (int j = i + 1; j < count && !merged; ++j)
          if (SDL_HasIntersection(&parts[i].output, &parts[j].output)) {
            SDL_Rect u;
            SDL_UnionRect(&parts[i].output, &parts[j].output, &u);
            parts[i].output = u;
            parts[j] = parts[--count];
            merged = true;
          }
    }
  };
  join();
  // A scaled or turned copy on the output that a part's edge would cut is drawn whole within it instead:
  // cut, SDL would pick its texels a little differently. The grid's own copy keeps to whole grid pixels.
  const SDL_Rect whole{0, 0, static_cast<int>(ow), static_cast<int>(oh)};
  for (bool grown = true; grown;) {
    grown = false;
    target = nullptr;
    for (const Command& k : commands_) {
      if (k.kind == Command::kTarget) target = k.texture;
      if (target || !CutDiffers(k) || (artGrid_ && k.texture == artGrid_)) continue;
      const SDL_FRect f = Reach(k, false);
      SDL_Rect r{static_cast<int>(std::floor(f.x)) - 1, static_cast<int>(std::floor(f.y)) - 1,
                 static_cast<int>(std::ceil(f.w)) + 3, static_cast<int>(std::ceil(f.h)) + 3};
      if (!SDL_IntersectRect(&r, &whole, &r)) continue;
      r.w = (r.x + r.w + kx - 1) / kx * kx - r.x / kx * kx;
      r.h = (r.y + r.h + ky - 1) / ky * ky - r.y / ky * ky;
      r.x = r.x / kx * kx;
      r.y = r.y / ky * ky;
      for (int i = 0; i < count; ++i) {
        SDL_Rect inside;
        if (!SDL_IntersectRect(&r, &parts[i].output, &inside) || SDL_RectEquals(&inside, &r)) continue;
        SDL_UnionRect(&parts[i].output, &r, &parts[i].output);
        grown = true;
      }
    }
    join();
  }
  // Nothing to draw again would be a frame like the last, which the hash tells first.
  if (count == 0 || !artGrid_) return count;
  if (!gridChanged) {
    grid = GridWork::kKept;
    return count;
  }
  // The same parts of the grid, in its own pixels: whole grid pixels, as the parts are.
  for (int i = 0; i < count; ++i) {
    const SDL_Rect& o = parts[i].output;
    parts[i].grid = {o.x / kx + kArtMargin, o.y / ky + kArtMargin, o.w / kx, o.h / ky};
  }
  // SDL picks the texels of a scaled or turned copy cut by a clip a little differently from those of the
  // whole copy: one crossing a part's edge draws the grid whole.
  target = nullptr;
  for (const Command& k : commands_) {
    if (k.kind == Command::kTarget) target = k.texture;
    if (!target || target != artGrid_) continue;
    if (!CutDiffers(k)) continue;
    const SDL_FRect r = Reach(k, true);
    for (int i = 0; i < count; ++i) {
      const SDL_Rect& g = parts[i].grid;
      const bool inside = r.x - 1 >= static_cast<float>(g.x) && r.y - 1 >= static_cast<float>(g.y) &&
                          r.x + r.w + 1 <= static_cast<float>(g.x + g.w) && r.y + r.h + 1 <= static_cast<float>(g.y + g.h);
      if (Meets(r, g) && !inside) return count;
    }
  }
  grid = GridWork::kInPart;
  return count;
}

void Painter::FillRect(const Rect& r, Color c) {
  if (c.a <= 0) return;
  Command k{};
  k.kind = Command::kFill;
  k.rgba[0] = ToByte(c.r), k.rgba[1] = ToByte(c.g), k.rgba[2] = ToByte(c.b), k.rgba[3] = ToByte(c.a);
  ++drawCalls_;
  if (worldWaiting_ && r.x <= 0 && r.y <= 0 && r.x + r.width >= static_cast<float>(outputWidth()) &&
      r.y + r.height >= static_cast<float>(outputHeight())) {
    // Still drawing into the grid: the fill covers all of its visible part.
    k.fdst = {static_cast<float>(kArtMargin), static_cast<float>(kArtMargin), static_cast<float>(artWidth_),
              static_cast<float>(artHeight_)};
    return Record(k);
  }
  k.fdst = {r.x, r.y, r.width, r.height};
  Issue(k);
}

float Painter::DissolveNoise(int x, int y) {
  // An integer hash per pixel: fixed, so a dissolving sprite eats away in the same pattern every time.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0x1000000);
}

SDL_Surface* Painter::MakeVariant(SDL_Surface* source, int variant) {
  const int k = (variant >> kPrescaleShift) & kMaxPrescale;
  if (k > 1) {
    SDL_Surface* s = MakeVariant(source, variant & ~(kMaxPrescale << kPrescaleShift));
    return s ? Enlarge(s, k) : nullptr;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_RGBA32, 0);
  // Plain and not mirrored: the copy as it is.
  if (!s || (variant & ~(kFlags & ~kMirrored)) == kPlain) return s;
  SDL_LockSurface(s);
  const bool mirrored = variant & kMirrored;
  variant &= ~kFlags;
  const float threshold = static_cast<float>(variant - kDissolveBase) / kDissolveSteps;
  for (int y = 0; y < s->h; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      uint8_t* p = row + x * 4;  // RGBA32 is byte order R, G, B, A
      if (variant == kPlain) {
        break;
      } else if (variant == kSilhouette) {
        p[0] = p[1] = p[2] = 255;
      } else if (variant == kGray) {
        auto l = static_cast<uint8_t>(std::lround(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]));
        p[0] = p[1] = p[2] = l;
      } else if (DissolveNoise(x, y) < threshold) {
        p[3] = 0;
      }
    }
  }
  // Mirrored last, so the dissolve noise stays on the same art pixels whichever way the sprite faces.
  if (mirrored) {
    for (int y = 0; y < s->h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
      std::reverse(row, row + s->w);
    }
  }
  SDL_UnlockSurface(s);
  return s;
}

SDL_Surface* Painter::WithClearMargin(SDL_Surface* copy) {
  SDL_Surface* wider = SDL_CreateRGBSurfaceWithFormat(0, copy->w + 1, copy->h + 1, 32, SDL_PIXELFORMAT_RGBA32);
  if (wider) {
    SDL_FillRect(wider, nullptr, 0);
    SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(copy, nullptr, wider, nullptr);
  }
  SDL_FreeSurface(copy);
  return wider;
}

SDL_Texture* Painter::SheetTexture(const SpriteSheet& sheet, int variant) {
  Entry& e = cache_[Key{&sheet, variant}];
  if (e.texture || !sheet.surface()) return e.texture;
  return MakeTexture(e, sheet.surface(), variant);
}

SDL_Texture* Painter::FrameTexture(const Sprite& sprite, int variant) {
  Entry& e = cache_[Key{&sprite, variant}];
  SDL_Surface* sheet = sprite.sheet ? sprite.sheet->surface() : nullptr;
  if (e.texture || !sheet || sprite.w <= 0 || sprite.h <= 0 || sheet->format->BitsPerPixel < 8) return e.texture;
  // The frame's pixels where they lie in the sheet, without copying them.
  const int bytes = sheet->format->BytesPerPixel;
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(
      static_cast<uint8_t*>(sheet->pixels) + static_cast<ptrdiff_t>(sprite.y) * sheet->pitch + sprite.x * bytes,
      sprite.w, sprite.h, sheet->format->BitsPerPixel, sheet->pitch, sheet->format->format);
  if (!frame) return nullptr;
  SDL_Texture* t = MakeTexture(e, frame, variant);
  SDL_FreeSurface(frame);
  return t;
}

SDL_Texture* Painter::MakeTexture(Entry& e, SDL_Surface* source, int variant) {
  SDL_Surface* copy = MakeVariant(source, variant);
  if (!copy) return nullptr;
  if (software_) copy = WithClearMargin(copy);
  if (!copy) return nullptr;
  e.texture = SDL_CreateTextureFromSurface(renderer_, copy);
  SDL_FreeSurface(copy);
  fresh_ = e.texture;
  if (e.texture) {
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(e.texture, variant & kLayer ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  }
  return e.texture;
}

void Painter::Prepare(const SpriteSheet& sheet, ArtUse use) {
  // Only copies made now are set up: the sheets prepared before keep theirs.
  auto make = [&](std::vector<Unprimed>& where, int variant) {
    if (cache_.contains(Key{&sheet, variant})) return;
    if (SDL_Texture* t = SheetTexture(sheet, variant)) where.push_back({t, variant});
  };
  const int world = Destination(true);
  const bool inWorld = use != ArtUse::Interface, inInterface = use != ArtUse::World;
  const SDL_Surface* s = sheet.surface();
  const bool large = s && static_cast<int64_t>(s->w) * s->h > kFamilyPixels, small = software_ && s && !large;
  // Backdrops are large and face one way: their mirrored copy waits for a mirrored draw.
  if (inWorld)
    for (int variant : {kPlain, kPlain | kMirrored})
      if (!(large && (variant & kMirrored))) make(unprimed_, variant | world);
  // The interface's copies: a nine-slice stretches its sides and, in a popup's pop and fade, is scaled and
  // tinted, so a panel first shown in play makes none; small art (icons) may do the same, and slide in
  // across the screen's edge. Art pixels are several output pixels each, so the interface copies its art
  // scaled (or enlarged whole): an unscaled copy is made when a window that small first draws one.
  const bool sliced = std::any_of(sheet.frames().begin(), sheet.frames().end(),
                                  [](const std::unique_ptr<Sprite>& f) { return f->sliced(); });
  if (inInterface && (sliced || small)) {
    make(unprimedOutput_, kPlain | kScaled);
    for (int tint : kTints) make(unprimedOutput_, kPlain | kScaled | tint);
  }
  if (inInterface && small) make(unprimedOutput_, kPlain | kScaled | kEdge);
  // The world's fades, tints, pops and glows, facing either way: a character glows while it pops.
  if (inWorld && small && !sliced) {
    for (int mirrored : {0, kMirrored}) {
      make(unprimed_, kPlain | kScaled | mirrored | world);
      for (int tint : kTints)
        for (int scaled : {0, kScaled}) {
          make(unprimed_, kPlain | scaled | mirrored | tint | world);
          if (tint & kColoured) make(unprimed_, kSilhouette | scaled | mirrored | tint | world);
        }
    }
  }
  fresh_ = nullptr;
}

void Painter::Forget(const void* owner) {
  if (auto it = slices_.find(owner); it != slices_.end()) {
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    slices_.erase(it);
  }
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->first.owner == owner) {
      std::erase_if(unprimed_, [t = it->second.texture](const Unprimed& u) { return u.texture == t; });
      std::erase_if(unprimedOutput_, [t = it->second.texture](const Unprimed& u) { return u.texture == t; });
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

int Painter::Passes(const Material* m, Color color, Pass out[2]) {
  if (color.a <= 0) return 0;
  if (!m) {
    out[0] = {kPlain, color};
    return 1;
  }
  switch (m->kind()) {
    case MaterialKind::Sprite:
      out[0] = {kPlain, color};
      return 1;
    case MaterialKind::Gray:
      out[0] = {kGray, color};
      return 1;
    case MaterialKind::Glow: {
      out[0] = {kPlain, color};
      float strength = std::clamp(m->GetFloat("_GlowStrength"), 0.f, 1.f);
      if (strength <= 0) return 1;
      Color glow = m->GetColor("_Color");
      out[1] = {kSilhouette, Color{glow.r, glow.g, glow.b, glow.a * strength * color.a}};
      return 2;
    }
    case MaterialKind::Dissolve: {
      float amount = std::clamp(m->GetFloat("_DissolveAmount"), 0.f, 1.f);
      int step = static_cast<int>(std::lround(amount * kDissolveSteps));
      if (step >= kDissolveSteps) return 0;
      out[0] = {step == 0 ? kPlain : kDissolveBase + step, color};
      return 1;
    }
  }
  return 0;
}

Painter::Command Painter::CopyCommand(int kind, SDL_Texture* t, Color c, const SDL_Rect& src, uint64_t stamp) {
  Command k{};
  k.kind = static_cast<uint8_t>(kind);
  k.texture = t;
  k.stamp = stamp;
  k.rgba[0] = ToByte(c.r), k.rgba[1] = ToByte(c.g), k.rgba[2] = ToByte(c.b), k.rgba[3] = ToByte(c.a);
  k.src = src;
  return k;
}

SDL_FRect Painter::DestinationOf(const ScreenQuad& q) {
  // The pivot in the drawn rectangle, measured from its top-left, after mirroring.
  const float px = (q.flipX ? 1.f - q.pivot.x : q.pivot.x) * q.width;
  const float py = (q.flipY ? q.pivot.y : 1.f - q.pivot.y) * q.height;
  return {q.pivotPosition.x - px, q.pivotPosition.y - py, q.width, q.height};
}

int Painter::Destination(bool onGrid) const { return software_ && onGrid ? kWorld : 0; }

bool Painter::Scales(const SDL_FRect& d, int sw, int sh) const {
  if (inWorld_) return std::lround(d.w) != sw || std::lround(d.h) != sh;
  return static_cast<int>(d.w) != sw || static_cast<int>(d.h) != sh;
}

bool Painter::CrossesEdgeScaled(const SDL_FRect& d, int sw, int sh) const {
  if (!software_ || inWorld_ || !Scales(d, sw, sh)) return false;
  const int x = static_cast<int>(d.x), y = static_cast<int>(d.y), w = static_cast<int>(d.w), h = static_cast<int>(d.h);
  return x < 0 || y < 0 || x + w > outputWidth() || y + h > outputHeight();
}

void Painter::Copy(SDL_Texture* t, int sx, int sy, int sw, int sh, Color c, const ScreenQuad& q, uint64_t stamp,
                   SDL_Texture* unscaled) {
  if (!t || q.width == 0 || q.height == 0) return;
  SDL_Rect src{sx, sy, sw, sh};
  const SDL_FRect dst = DestinationOf(q);
  const float px = q.pivotPosition.x - dst.x, py = q.pivotPosition.y - dst.y;
  if (q.angle == 0 && !q.flipX && !q.flipY) {
    // The plain copy: SDL's software renderer makes a scratch surface for every turned or mirrored one.
    if (inWorld_) return CopyWorld(t, c, src, dst, unscaled);
    Command k = CopyCommand(Command::kCopyF, t, c, src, stamp);
    k.fdst = dst;
    Issue(k);
    ++drawCalls_;
    return;
  }
  Command k = CopyCommand(Command::kCopyEx, t, c, src, stamp);
  k.fdst = dst;
  k.angle = -q.angle;
  k.centre = {px, py};
  k.flip = (q.flipX ? SDL_FLIP_HORIZONTAL : 0) | (q.flipY ? SDL_FLIP_VERTICAL : 0);
  Issue(k);
  ++drawCalls_;
}

void Painter::CopyRect(SDL_Texture* t, int sx, int sy, int sw, int sh, Color c, const Rect& d) {
  if (!t || sw <= 0 || sh <= 0 || d.width <= 0 || d.height <= 0) return;
  SDL_Rect src{sx, sy, sw, sh};
  SDL_FRect dst{d.x, d.y, d.width, d.height};
  if (inWorld_) return CopyWorld(t, c, src, dst, nullptr);
  Command k = CopyCommand(Command::kCopyF, t, c, src, 0);
  k.fdst = dst;
  Issue(k);
  ++drawCalls_;
}

namespace {

// Cuts a scaled copy along one axis to [0, limit): whole source pixels go, so the kept ones keep their
// scale; the cut edge may move by up to one scaled source pixel. False when nothing is left.
bool CutAxis(int& s0, int& sl, int& d0, int& dl, int limit) {
  const double k = static_cast<double>(dl) / sl;  // output pixels per source pixel
  if (d0 < 0) {
    const int cut = static_cast<int>(std::ceil(-d0 / k));
    if (cut >= sl) return false;
    const int end = d0 + dl;
    s0 += cut;
    sl -= cut;
    d0 += static_cast<int>(std::ceil(cut * k));
    dl = end - d0;
  }
  if (d0 + dl > limit) {
    const int keep = static_cast<int>(std::floor((limit - d0) / k));
    if (keep <= 0) return false;
    sl = keep;
    dl = std::min(limit - d0, static_cast<int>(std::lround(keep * k)));
  }
  return sl > 0 && dl > 0;
}

}  // namespace

void Painter::CopyWorld(SDL_Texture* t, Color c, const SDL_Rect& src, const SDL_FRect& dst, SDL_Texture* unscaled) {
  // Rounded the same way everywhere, so things at rest keep their pixels while the camera moves.
  SDL_Rect s = src;
  SDL_Rect d{static_cast<int>(std::floor(dst.x + 0.5f)), static_cast<int>(std::floor(dst.y + 0.5f)),
             static_cast<int>(std::lround(dst.w)), static_cast<int>(std::lround(dst.h))};
  if (d.w <= 0 || d.h <= 0 || s.w <= 0 || s.h <= 0) return;
  const int bw = onArtGrid_ ? artWidth_ + 2 * kArtMargin : outputWidth();
  const int bh = onArtGrid_ ? artHeight_ + 2 * kArtMargin : outputHeight();
  const bool fresh = t == fresh_;
  fresh_ = nullptr;
  if (d.x >= bw || d.y >= bh || d.x + d.w <= 0 || d.y + d.h <= 0) {
    // A texture made for a copy out of sight still gets its first copy, into the grid's hidden margin and
    // of the same kind, so the frame that first shows it sets nothing up.
    if (!fresh || !onArtGrid_) return;
    const int side = d.w != s.w || d.h != s.h ? 2 : 1;
    d = {0, 0, side, side};
    s.w = s.h = 1;
  }
  const bool crosses = d.x < 0 || d.y < 0 || d.x + d.w > bw || d.y + d.h > bh;
  // A cut edge is hidden in the margin only while one source pixel is no wider than it.
  if (crosses && onArtGrid_ && (d.w != s.w || d.h != s.h) && d.w <= s.w * kArtMargin && d.h <= s.h * kArtMargin)
    if (!CutAxis(s.x, s.w, d.x, d.w, bw) || !CutAxis(s.y, s.h, d.y, d.h, bh)) return;
  // Cut down to one scaled pixel or so, a copy may come out unscaled: it is drawn from an unscaled copy.
  if (unscaled && d.w == s.w && d.h == s.h) t = unscaled;
  Command k = CopyCommand(Command::kCopy, t, c, s, 0);
  k.dst = d;
  Issue(k);
  ++drawCalls_;
}

namespace {

template <int K>
void WidenBlocks(const uint32_t* from, uint32_t* to, int blocks) {
  for (int i = 0; i < blocks; ++i)
    for (int j = 0; j < K; ++j) to[i * K + j] = from[i];
}

// Pixels [x0, x1) of a row `k` times as wide as the grid's row `from`, each the grid pixel it lies in.
void WidenRow(const uint32_t* from, uint32_t* to, int x0, int x1, int k) {
  int x = x0;
  for (; x < x1 && x % k != 0; ++x) to[x] = from[x / k];
  const int blocks = (x1 - x) / k;
  // The usual factors unrolled: a row of the window is a few hundred blocks, every frame.
  switch (k) {
    case 2: WidenBlocks<2>(from + x / k, to + x, blocks); break;
    case 3: WidenBlocks<3>(from + x / k, to + x, blocks); break;
    case 4: WidenBlocks<4>(from + x / k, to + x, blocks); break;
    default:
      for (int i = x; i < x + blocks * k; ++i) to[i] = from[i / k];
  }
  for (x += blocks * k; x < x1; ++x) to[x] = from[x / k];
}

}  // namespace

uint32_t Painter::OutputFormat() const {
  // In the window's own format the grid reaches it without a converting blit.
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  const uint32_t format = window ? SDL_GetWindowPixelFormat(window) : 0;
  if (SDL_BYTESPERPIXEL(format) == 4 && !SDL_ISPIXELFORMAT_INDEXED(format)) return format;
  return SDL_PIXELFORMAT_ARGB8888;
}

bool Painter::EnlargeGrid() {
  // SDL enlarges the grid over the whole window pixel by pixel, through its general scaling blit: more than
  // half of a play frame. By a whole factor each grid pixel is a block, so a row of the window is made once
  // and copied down.
  SDL_Window* window = SDL_RenderGetWindow(renderer_);
  SDL_Surface* out = window && !target_ ? SDL_GetWindowSurface(window) : nullptr;
  if (!out || out->format->format != gridFormat_ || SDL_MUSTLOCK(out) || artWidth_ <= 0 || artHeight_ <= 0) return false;
  const int k = out->w / artWidth_;
  if (k < 1 || out->w != artWidth_ * k || out->h != artHeight_ * k) return false;
  SDL_Rect viewport;
  float sx = 0, sy = 0;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_RenderGetScale(renderer_, &sx, &sy);
  if (viewport.x != 0 || viewport.y != 0 || viewport.w != out->w || viewport.h != out->h || sx != 1 || sy != 1) return false;
  // A frame drawn in part is clipped to what changed.
  SDL_Rect part{0, 0, out->w, out->h};
  if (SDL_RenderIsClipEnabled(renderer_)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer_, &clip);
    if (!SDL_IntersectRect(&clip, &part, &part)) return true;
  }
  // Reading the grid runs what SDL holds queued for it, and going back to the window what it holds for that.
  // It is read a few rows at a time, into room kept for that many.
  SDL_SetRenderTarget(renderer_, artGrid_);
  auto* rows = static_cast<uint8_t*>(out->pixels);
  const size_t spanBytes = static_cast<size_t>(part.w) * 4;
  const int gridEnd = (part.y + part.h - 1) / k + 1;
  bool read = true;
  for (int chunk = part.y / k; read && chunk < gridEnd; chunk += kGridRowsRead) {
    const SDL_Rect from{kArtMargin, kArtMargin + chunk, artWidth_, std::min(kGridRowsRead, gridEnd - chunk)};
    read = SDL_RenderReadPixels(renderer_, &from, gridFormat_, gridPixels_.data(), artWidth_ * 4) == 0;
    for (int gridRow = chunk; read && gridRow < chunk + from.h; ++gridRow) {
      // The window's rows made from one grid row, within the part.
      const int y = std::max(gridRow * k, part.y), last = std::min((gridRow + 1) * k, part.y + part.h);
      auto* first = reinterpret_cast<uint32_t*>(rows + static_cast<ptrdiff_t>(y) * out->pitch);
      WidenRow(gridPixels_.data() + static_cast<ptrdiff_t>(gridRow - chunk) * artWidth_, first, part.x, part.x + part.w, k);
      for (int r = y + 1; r < last; ++r)
        std::memcpy(rows + static_cast<ptrdiff_t>(r) * out->pitch + static_cast<ptrdiff_t>(part.x) * 4, first + part.x, spanBytes);
    }
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  if (!read) return false;
  ++gridsEnlarged_;
  return true;
}

bool Painter::BeginWorld(int gridWidth, int gridHeight) {
  ShowWorld();
  inWorld_ = true;
  onArtGrid_ = false;
  // The interface's copies of a sheet are set up the same way, on the output, each copied as it will be
  // drawn (scaled, faded or both): the world drawn next covers the whole output.
  for (const Unprimed& u : unprimedOutput_) Prime(u);
  unprimedOutput_.clear();
  if (gridWidth <= 0 || gridHeight <= 0) return false;
  if (!artGrid_ || artWidth_ != gridWidth || artHeight_ != gridHeight) {
    if (artGrid_) SDL_DestroyTexture(artGrid_);
    // A new grid holds no picture, even one made where the old one was.
    shown_ = false;
    gridFormat_ = OutputFormat();
    artGrid_ = SDL_CreateTexture(renderer_, gridFormat_, SDL_TEXTUREACCESS_TARGET, gridWidth + 2 * kArtMargin,
                                 gridHeight + 2 * kArtMargin);
    gridPixels_.assign(static_cast<size_t>(gridWidth) * kGridRowsRead, 0);
    artWidth_ = artGrid_ ? gridWidth : 0;
    artHeight_ = artGrid_ ? gridHeight : 0;
    if (!artGrid_) return false;
    SDL_SetTextureScaleMode(artGrid_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(artGrid_, SDL_BLENDMODE_NONE);
  }
  if (!SDL_RenderTargetSupported(renderer_)) return false;
  Command k{};
  k.kind = Command::kTarget;
  k.texture = artGrid_;
  Issue(k);
  onArtGrid_ = true;
  // SDL's software renderer sets up (and allocates) a texture's blits to a target on its first copy there.
  // Textures made ahead get that copy now, one pixel into the grid's margin, which is never shown.
  for (const Unprimed& u : unprimed_) Issue(PrimeCommand(u));
  // Drawn whole, as every frame that sets up copies: a grid drawn in part would cut them away.
  if (!unprimed_.empty()) primed_ = true;
  unprimed_.clear();
  return true;
}

void Painter::EndWorld() {
  inWorld_ = false;
  if (!onArtGrid_) return;
  onArtGrid_ = false;
  worldWaiting_ = true;
  ++drawCalls_;
}

void Painter::ShowWorld() {
  if (!worldWaiting_) return;
  worldWaiting_ = false;
  Command k{};
  k.kind = Command::kTarget;
  Record(k);
  k = CopyCommand(Command::kCopy, artGrid_, Color::White(), SDL_Rect{kArtMargin, kArtMargin, artWidth_, artHeight_}, 0);
  Record(k);  // no destination: the whole output
}

void Painter::DrawSprite(const Sprite& s, const Material* m, Color color, const ScreenQuad& quad) {
  if (!s.sheet) return;
  Pass passes[2];
  int n = Passes(m, color, passes);
  const bool mirror = quad.flipX && !quad.flipY && quad.angle == 0 && s.sheet->surface();
  ScreenQuad q = quad;
  int sx = s.x;
  if (mirror) {
    q.flipX = false;
    q.pivot.x = 1.f - quad.pivot.x;
    sx = s.sheet->surface()->w - s.x - s.w;
  }
  // The world is drawn one art pixel to one grid pixel; only the interface draws art enlarged.
  int k = 1;
  if (!inWorld_ && q.angle == 0 && !q.flipX && !q.flipY && s.w > 0 && s.h > 0) {
    const float fx = q.width / static_cast<float>(s.w), fy = q.height / static_cast<float>(s.h);
    const int whole = static_cast<int>(std::lround(fx));
    if (whole >= 2 && whole <= kMaxPrescale && std::fabs(fx - static_cast<float>(whole)) < 1e-3f &&
        std::fabs(fy - static_cast<float>(whole)) < 1e-3f)
      k = whole;
  }
  if (k > 1) {
    q.width = static_cast<float>(s.w * k);
    q.height = static_cast<float>(s.h * k);
  }
  const SDL_FRect dst = DestinationOf(q);
  const bool scaled = k == 1 && Scales(dst, s.w, s.h);
  // A copy made larger ahead is copied unscaled, across the edge or not.
  const bool edge = scaled && q.angle == 0 && !q.flipX && !q.flipY && CrossesEdgeScaled(dst, s.w, s.h);
  const int copy = (mirror ? kMirrored : 0) | (scaled ? kScaled : 0) | (k > 1 ? k << kPrescaleShift : 0) |
                   (edge ? kEdge : 0) | Destination(onArtGrid_);
  for (int i = 0; i < n; ++i) {
    const Color& c = passes[i].color;
    // An edge copy goes into the scratch untinted; the scratch takes the tint.
    const int variant = passes[i].variant | copy | (edge ? 0 : TintOf(c));
    SDL_Texture* unscaled = nullptr;
    if (scaled && inWorld_)
      if (auto it = cache_.find(Key{s.sheet, variant & ~kScaled}); it != cache_.end()) unscaled = it->second.texture;
    // Art drawn enlarged is one frame of its sheet (a button, an icon): only that frame is made so large.
    if (k > 1)
      Copy(FrameTexture(s, variant), 0, 0, s.w * k, s.h * k, c, q, 0, nullptr);
    else
      Copy(SheetTexture(*s.sheet, variant), sx, s.y, s.w, s.h, c, q, 0, unscaled);
  }
}

void Painter::DrawSliced(const Sprite& s, const Material* m, Color color, const Rect& r, float scale, const void* owner) {
  if (!s.sheet) return;
  Pass passes[2];
  const int n = Passes(m, color, passes);
  // Only a plain panel: a tinted or faded copy of the layer would need a set-up of its own in SDL's
  // software renderer, and panels tint or fade only while they come and go. Left of or above the output
  // SDL truncates its pieces' corners towards zero, which the layer's whole-pixel shift would not repeat.
  if (owner && !inWorld_ && n == 1 && passes[0].variant == kPlain && TintOf(passes[0].color) == 0 && r.x >= 0 &&
      r.y >= 0 && DrawSliceLayer(s, r, scale, owner))
    return;
  for (int p = 0; p < n; ++p) DrawSlicePieces(s, passes[p], r, scale, 0);
}

void Painter::DrawSlicePieces(const Sprite& s, const Pass& pass, const Rect& r, float scale, int kind) {
  // Borders in PNG pixels, and in output pixels shrunk to fit a rectangle smaller than the corners.
  const int l = s.border[0], b = s.border[1], rt = s.border[2], t = s.border[3];
  float fl = l * scale, fr = rt * scale, fb = b * scale, ft = t * scale;
  if (fl + fr > r.width && fl + fr > 0) {
    float k = r.width / (fl + fr);
    fl *= k;
    fr *= k;
  }
  if (fb + ft > r.height && fb + ft > 0) {
    float k = r.height / (fb + ft);
    fb *= k;
    ft *= k;
  }
  const int sxs[4] = {s.x, s.x + l, s.x + s.w - rt, s.x + s.w};
  const int sys[4] = {s.y, s.y + t, s.y + s.h - b, s.y + s.h};
  // Whole output pixels, shared by neighbouring pieces: rounded one by one, a piece's edge and its
  // neighbour's could leave a line of the background between them, or overlap by one.
  const float dxs[4] = {std::round(r.x), std::round(r.x + fl), std::round(r.x + r.width - fr), std::round(r.x + r.width)};
  const float dys[4] = {std::round(r.y), std::round(r.y + ft), std::round(r.y + r.height - fb), std::round(r.y + r.height)};
  const Color& c = pass.color;
  const int tint = TintOf(c);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const int sw = sxs[i + 1] - sxs[i], sh = sys[j + 1] - sys[j];
      const Rect d{dxs[i], dys[j], dxs[i + 1] - dxs[i], dys[j + 1] - dys[j]};
      // Each piece keeps to copies of one kind, as sprites do: stretched sides and unstretched corners
      // from different copies of the sheet, tinted ones from another, pieces across the edge from another.
      const SDL_FRect fd{d.x, d.y, d.width, d.height};
      const bool scaled = Scales(fd, sw, sh), edge = !kind && CrossesEdgeScaled(fd, sw, sh);
      const int copy = kind ? kind | (scaled ? kScaled : 0)
                            : (scaled ? kScaled : 0) | (edge ? kEdge : tint) | Destination(onArtGrid_);
      CopyRect(SheetTexture(*s.sheet, pass.variant | copy), sxs[i], sys[j], sw, sh, c, d);
    }
}

bool Painter::DrawSliceLayer(const Sprite& s, const Rect& r, float scale, const void* owner) {
  // Whole output pixels to the layer's corner; within it the panel keeps the fraction of a pixel it
  // starts at on the output, so SDL makes the same pixels of each piece there.
  const float ox = std::floor(r.x), oy = std::floor(r.y);
  const SliceLook look{&s, r.x - ox, r.y - oy, r.width, r.height, scale};
  SliceLayer& layer = slices_[owner];
  const bool held = layer.texture && layer.shown == look;
  if (!held) {
    // A panel on the move (a pop, a slide) is drawn in pieces until it keeps its look for a frame.
    const bool still = layer.asked == look;
    layer.asked = look;
    if (!still) return false;
    const int w = static_cast<int>(std::ceil(look.x + r.width)) + 1, h = static_cast<int>(std::ceil(look.y + r.height)) + 1;
    if (!layer.texture || layer.width < w || layer.height < h) {
      if (layer.texture) SDL_DestroyTexture(layer.texture);
      layer.width = std::max(w, layer.width);
      layer.height = std::max(h, layer.height);
      layer.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, layer.width, layer.height);
      if (!layer.texture) return false;
      SDL_SetTextureScaleMode(layer.texture, SDL_ScaleModeNearest);
      SDL_SetTextureBlendMode(layer.texture, SDL_BLENDMODE_BLEND);
    }
    layer.shown = look;
    layer.stamp = ++stamps_;
    // The pieces tile the panel without overlapping, so copied unblended into a clear layer they hold
    // the texels that blending them one by one onto the output would have used.
    Command k{};
    k.kind = Command::kTarget;
    k.texture = layer.texture;
    Issue(k);
    k = Command{};
    k.kind = Command::kClear;
    Record(k);
    DrawSlicePieces(s, {kPlain, Color::White()}, {look.x, look.y, r.width, r.height}, scale, kLayer);
    k = Command{};
    k.kind = Command::kTarget;
    Record(k);
  }
  Command k = CopyCommand(Command::kCopy, layer.texture, Color::White(), SDL_Rect{0, 0, layer.width, layer.height}, layer.stamp);
  k.dst = {static_cast<int>(ox), static_cast<int>(oy), layer.width, layer.height};
  Issue(k);
  ++drawCalls_;
  return true;
}

void Painter::MakeSurfaceTextures(const void* owner, int width, int height, int drawnVariant, uint32_t version,
                                  bool coloured) {
  const int c = coloured ? kColoured : 0;
  for (int variant : {c, kScaled | kEdge}) {
    // A label seldom crosses the edge scaled: that copy is made when first drawn, and kept as big as the
    // rest once made.
    if ((variant & kEdge) && variant != drawnVariant && !cache_.contains(Key{owner, variant})) continue;
    MakeSurfaceTexture(Key{owner, variant}, width, height, variant == drawnVariant, version);
  }
  for (int variant : {kScaled | c, kFaded | c, kScaled | kFaded | c}) Stage(variant, width, height, variant == drawnVariant);
  cache_.try_emplace(Key{owner, kShown});
}

Painter::Entry& Painter::Stage(int variant, int width, int height, bool drawnNow) {
  const Key key{this, variant};
  Entry& stage = cache_[key];
  int tw = 0, th = 0;
  if (stage.texture) SDL_QueryTexture(stage.texture, nullptr, nullptr, &tw, &th);
  if (!stage.texture || tw < width || th < height)
    MakeSurfaceTexture(key, std::max(width, tw), std::max(height, th), drawnNow, 0);
  return stage;
}

void Painter::MakeSurfaceTexture(const Key& key, int width, int height, bool drawnNow, uint32_t version) {
  Entry& v = cache_[key];
  if (v.texture) {
    std::erase_if(unprimedOutput_, [t = v.texture](const Unprimed& u) { return u.texture == t; });
    SDL_DestroyTexture(v.texture);
  }
  v.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
  v.version = version - 1;
  ++surfaceTexturesMade_;
  if (!v.texture) return;
  SDL_SetTextureBlendMode(v.texture, SDL_BLENDMODE_BLEND);
  if (drawnNow) return;
  // A new texture is clear, so its set-up copy onto the output, made as it will be drawn, shows nothing.
  if (inWorld_ || target_) {
    unprimedOutput_.push_back({v.texture, key.variant});
    return;
  }
  Prime({v.texture, key.variant});
}

void Painter::ReserveSurface(const void* owner, int width, int height, bool coloured) {
  if (width <= 0 || height <= 0) return;
  if (auto it = cache_.find(Key{owner, coloured ? kColoured : 0}); it != cache_.end() && it->second.texture) {
    int tw = 0, th = 0;
    SDL_QueryTexture(it->second.texture, nullptr, nullptr, &tw, &th);
    if (tw == width && th == height) return;
  }
  // Version 0 is no text's: the first draw fills them.
  MakeSurfaceTextures(owner, width, height, -1, 1, coloured);
}

void Painter::DrawSurface(const void* owner, uint32_t version, SDL_Surface* surface, int width, int height,
                          Color color, const ScreenQuad& quad) {
  if (!surface || width <= 0 || height <= 0 || width > surface->w || height > surface->h) return;
  // A label keeps its own texture for plain copies, and one for scaled copies across the edge once it has
  // needed it. Scaled and faded copies, a popup's pop and fade, come from a stage the painter keeps for
  // each such kind, refilled with the label's pixels as it is drawn: SDL sets up each texture for one
  // kind of copy, and every label keeping one of each would hold its pixels four times over.
  const SDL_FRect dst = DestinationOf(quad);
  const bool scaled = Scales(dst, width, height);
  const bool edge = quad.angle == 0 && !quad.flipX && !quad.flipY && CrossesEdgeScaled(dst, width, height);
  // Across the edge it goes into the scratch untinted, as sheets' copies do.
  const Key key{owner, edge ? kScaled | kEdge : (scaled ? kScaled : 0) | TintOf(color)};
  if (!edge && (key.variant & (kScaled | kFaded))) return DrawStaged(owner, version, surface, width, height, key.variant, color, quad);
  Entry* e = &cache_[key];
  if (!e->texture || e->version != version) {
    auto sized = [surface](const Entry* x) {
      int tw = 0, th = 0;
      if (x && x->texture) SDL_QueryTexture(x->texture, nullptr, nullptr, &tw, &th);
      return x && x->texture && tw == surface->w && th == surface->h;
    };
    auto find = [this, owner](int variant) -> const Entry* {
      auto it = cache_.find(Key{owner, variant});
      return it == cache_.end() ? nullptr : &it->second;
    };
    // The set of the label's colour (an edge copy goes with whichever it has) is made whole when the
    // surface is new or grew; a kind of copy it lacks is made alone.
    const bool coloured = (key.variant & kEdge) ? sized(find(kColoured)) : (key.variant & kColoured) != 0;
    if (e->texture ? !sized(e) : !sized(find(coloured ? kColoured : 0)))
      MakeSurfaceTextures(owner, surface->w, surface->h, key.variant, version, coloured);
    if (!e->texture) MakeSurfaceTexture(key, surface->w, surface->h, true, version);
    if (e->texture && surface->format->format == SDL_PIXELFORMAT_RGBA32) {
      SDL_Rect part{0, 0, width, height};
      SDL_UpdateTexture(e->texture, &part, surface->pixels, surface->pitch);
    }
    e->version = version;
    e->stamp = ++stamps_;
  }
  Copy(e->texture, 0, 0, width, height, color, quad, e->stamp);
}

void Painter::DrawStaged(const void* owner, uint32_t version, SDL_Surface* surface, int width, int height, int variant,
                         Color color, const ScreenQuad& quad) {
  // What the label shows, told apart from what it showed before and from other labels.
  Entry& shown = cache_[Key{owner, kShown}];
  if (shown.stamp == 0 || shown.version != version) {
    shown.version = version;
    shown.stamp = ++stamps_;
  }
  SDL_Texture* stage = Stage(variant, surface->w, surface->h, true).texture;
  if (!stage || surface->format->format != SDL_PIXELFORMAT_RGBA32) return;
  Command k{};
  k.kind = Command::kUpload;
  k.texture = stage;
  k.stamp = shown.stamp;
  k.src = {0, 0, width, height};
  k.pixels = surface->pixels;
  k.pitch = surface->pitch;
  Issue(k);
  Copy(stage, 0, 0, width, height, color, quad, shown.stamp);
}

}  // namespace engine
