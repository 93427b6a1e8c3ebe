#include "engine/ui/text.h"

#include "engine/io/text_encoding.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/app/engine.h"
#include "engine/render/painter.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/glyph_blend.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

int64_t g_rasterizations = 0;

std::string& DefaultFontPath() {
  static std::string path;
  return path;
}

// One code point from UTF-8 at `i` and how many bytes it took.
uint32_t Decode(const std::string& s, size_t i, size_t& length) {
  size_t next = i;
  const char32_t cp = text::NextCodePoint(s, next);
  length = next - i;
  return cp;
}

SDL_Color ToSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Glyphs are blended in their colour's red, green and blue only.
bool Tints(Color c) {
  const SDL_Color s = ToSdl(c);
  return (s.r & s.g & s.b) != 255;
}

// Labels awake since the interface last drew, still to be prepared. Never freed: labels outliving the
// program's statics still take themselves out.
std::vector<Text*>& MadeLabels() {
  static auto* labels = [] {
    auto* v = new std::vector<Text*>();
    v->reserve(256);
    return v;
  }();
  return *labels;
}

// The most a label reserves: wider than any portrait screen's line, and a few lines.
constexpr float kMostReservedWidth = 1024;
constexpr int kMostReservedLines = 4;

constexpr std::string_view kDigits = "0123456789";

// Pixels from the top of the first of `lines` lines to the bottom of the last (0 for none).
int LaidHeight(TTF_Font* f, float spacing, int lines) {
  if (lines <= 0) return 0;
  const float skip = static_cast<float>(TTF_FontLineSkip(f)) * spacing;
  return static_cast<int>(std::ceil(skip * static_cast<float>(lines - 1))) + TTF_FontHeight(f);
}

}  // namespace

Text::Text() {
  raycastTarget = false;
  // Room for what a label usually holds, taken with the label, so its first raster in play takes none.
  madeText_.reserve(32);
  lines_.reserve(4);
  widths_.reserve(4);
}

Text::~Text() {
  std::erase(MadeLabels(), this);
  if (surface_) SDL_FreeSurface(surface_);
}

void Text::Awake() { MadeLabels().push_back(this); }

int Text::PixelsAt(float units) const { return std::max(1, static_cast<int>(std::lround(fontSize * units))); }

int Text::OutlineAt(float units) const {
  return outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * units))) : 0;
}

void Text::PrepareMade(Painter& painter, UiSystem& ui) {
  auto& made = MadeLabels();
  if (made.empty()) return;
  const float fallback = ui.unitsToOutput();
  // A label with no canvas to go by waits for one.
  std::erase_if(made, [&](Text* t) {
    if (t->isDestroyed()) return true;
    float units = fallback;
    if (auto* rt = t->GetComponent<RectTransform>())
      if (Canvas* c = rt->canvas()) units = c->unitsToOutput();
    if (units <= 0) return false;
    t->Prepare(painter, units);
    return true;
  });
}

float Text::DrawnUnits() const {
  if (auto* rt = GetComponent<RectTransform>())
    if (Canvas* c = rt->canvas()) return c->unitsToOutput();
  Engine* e = Engine::Current();
  auto* ui = e ? e->FindSubsystem<UiSystem>() : nullptr;
  const float units = ui ? ui->unitsToOutput() : 0.f;
  return units > 0 ? units : 1.f;
}

void Text::Prepare(Painter& painter, float units) {
  const int pixels = PixelsAt(units), outline = OutlineAt(units);
  TTF_Font* f = Fonts::Get(font, pixels);
  if (!f) return;
  WarmGlyphs(f, outline, kDigits);
  Fonts::WarmMetrics(f, bold, text, kDigits);
  Rect r;
  if (auto* rt = GetComponent<RectTransform>()) r = rt->rect();
  const float line = static_cast<float>(TTF_FontHeight(f));
  const float lines = std::fmax(line, static_cast<float>(kMostReservedLines * TTF_FontLineSkip(f)));
  // fmax and fmin also turn a rectangle's NaN into a bound.
  const int w = static_cast<int>(std::ceil(std::fmin(std::fmax(r.width * units, 1.f), kMostReservedWidth))) + 2 * outline;
  const int h = std::max(static_cast<int>(std::ceil(std::fmin(std::fmax(r.height * units, line), lines))),
                         LaidHeight(f, lineSpacing, roomLines_)) + 2 * outline;
  if (!Reserve(w, h)) return;
  Rasterize(units, r.width);
  // An outlined raster carries its colours and is drawn white; a plain one is drawn in the label's colour.
  painter.ReserveSurface(this, surface_->w, surface_->h, outline == 0 && Tints(color));
}

bool Text::Reserve(int width, int height) {
  // Only grows, in steps, so a count that gains a digit mostly fits the one it has.
  if (surface_ && surface_->w >= width && surface_->h >= height) return true;
  const int w = std::max(width, surface_ ? surface_->w : 0), h = std::max(height, surface_ ? surface_->h : 0);
  SDL_Surface* grown =
      SDL_CreateRGBSurfaceWithFormat(0, (w + 63) / 64 * 64, (h + 15) / 16 * 16, 32, SDL_PIXELFORMAT_RGBA32);
  if (!grown) return false;
  // The text already laid out stays: a label grown ahead of time shows what it showed until it changes.
  if (surface_ && rasterW_ > 0) {
    SDL_Rect kept{0, 0, rasterW_, rasterH_};
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(surface_, &kept, grown, &kept);
  }
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = grown;
  return true;
}

int64_t Text::rasterizations() { return g_rasterizations; }

void Text::SetDefaultFont(std::string resourcePath) { DefaultFontPath() = std::move(resourcePath); }
const std::string& Text::DefaultFont() { return DefaultFontPath(); }

int Text::PlaceLine(TTF_Font* f, size_t begin, size_t end, int x, int y, int outline, Color fill, bool draw) {
  int pen = 0, right = 0;
  uint32_t previous = 0;
  for (size_t i = begin; i < end;) {
    size_t len;
    const uint32_t cp = Decode(text, i, len);
    i += len;
    if (cp == '\r' || IsInvisible(cp)) continue;
    if (previous) pen += Fonts::Kerning(f, previous, cp);
    previous = cp;
    // Measured from the metrics alone; only drawing renders the glyphs.
    const Fonts::Metrics& m = Fonts::GlyphMetrics(f, cp, bold);
    if (draw)
      if (SDL_Surface* glyph = Fonts::Glyph(f, cp, bold, 0)) {
        if (outline > 0)
          if (SDL_Surface* back = Fonts::Glyph(f, cp, bold, outline)) Blit(back, x + pen, y, outlineColor);
        Blit(glyph, x + pen + outline, y + outline, fill);
      }
    if (m.width > 0) right = std::max(right, pen + m.width);
    pen += m.advance;
  }
  return std::max(pen, right);
}

void Text::Blit(SDL_Surface* glyph, int x, int y, Color tint) {
  BlendGlyph(*glyph, *surface_, x, y, ToSdl(tint), SDL_Rect{0, 0, rasterW_, rasterH_});
}

bool Text::Measure(float unitsToOutput, float rectWidth) {
  const int pixels = PixelsAt(unitsToOutput), outline = OutlineAt(unitsToOutput);
  const int wrapPixels =
      wrap && rectWidth > 0 ? static_cast<int>(std::floor(rectWidth * unitsToOutput)) + 1 - 2 * outline : -1;
  if (madePixels_ == pixels && madeWrap_ == wrapPixels && madeBold_ == bold && madeSpacing_ == lineSpacing &&
      madeOutline_ == outline && madeText_ == text && madeFont_ == font)
    return rasterW_ > 0;
  // The open font is kept while its name and size stay, so a changing text looks nothing up.
  const bool sameFont = madeFont_ == font && madePixels_ == pixels;
  madeOutline_ = outline;
  madeText_ = text;
  madeFont_ = font;
  madePixels_ = pixels;
  madeWrap_ = wrapPixels;
  madeBold_ = bold;
  madeSpacing_ = lineSpacing;
  surfaceUnits_ = unitsToOutput > 0 ? unitsToOutput : 1.f;
  painted_ = false;
  rasterW_ = rasterH_ = 0;
  lines_.clear();
  if (text.empty()) return false;
  if (!sameFont || !font_) font_ = Fonts::Get(font, pixels);
  TTF_Font* f = font_;
  if (!f) return false;
  layout_.Lay(f, text, wrapPixels, bold, lines_);
  widths_.assign(lines_.size(), 0);
  int width = 0;
  for (size_t k = 0; k < lines_.size(); ++k) {
    widths_[k] = PlaceLine(f, lines_[k].begin, lines_[k].end, 0, 0, 0, Color::White(), false);
    width = std::max(width, widths_[k]);
  }
  const int height = LaidHeight(f, lineSpacing, static_cast<int>(lines_.size()));
  if (width <= 0 || height <= 0) return false;
  rasterW_ = width + 2 * outline;
  rasterH_ = height + 2 * outline;
  return true;
}

SDL_Surface* Text::Rasterize(float unitsToOutput, float rectWidth) {
  const bool laid = Measure(unitsToOutput, rectWidth);
  const Color fill{color.r, color.g, color.b, 1};
  if (painted_ && (madeOutline_ == 0 || (madeColor_ == fill && madeOutlineColor_ == outlineColor)))
    return laid ? surface_ : nullptr;
  painted_ = true;
  madeColor_ = fill;
  madeOutlineColor_ = outlineColor;
  ++version_;
  if (!laid) return nullptr;
  ++g_rasterizations;
  const int outline = madeOutline_, width = rasterW_, height = rasterH_;
  TTF_Font* f = font_;
  if (!Reserve(width, height)) {
    rasterW_ = rasterH_ = 0;
    return nullptr;
  }
  // Glyphs without an outline are blended white and tinted when drawn; outlined ones carry their colours.
  const Color ink = outline > 0 ? fill : Color::White();
  // Transparent in the colour the glyphs' edges fade to, so blending them in does not darken the edges.
  const SDL_Color under = ToSdl(outline > 0 ? outlineColor : Color::White());
  SDL_Rect used{0, 0, width, height};
  SDL_FillRect(surface_, &used, SDL_MapRGBA(surface_->format, under.r, under.g, under.b, 0));
  const float skip = static_cast<float>(TTF_FontLineSkip(f)) * lineSpacing;
  const int column = static_cast<int>(alignment) % 3;
  for (size_t k = 0; k < lines_.size(); ++k) {
    if (lines_[k].begin == lines_[k].end) continue;
    const int y = static_cast<int>(std::lround(skip * static_cast<float>(k)));
    const int inner = width - 2 * outline;
    const int x = column == 0 ? 0 : column == 1 ? (inner - widths_[k]) / 2 : inner - widths_[k];
    PlaceLine(f, lines_[k].begin, lines_[k].end, x, y, outline, ink, true);
  }
  return surface_;
}

void Text::PrewarmGlyphs(std::string_view characters) {
  const float units = DrawnUnits();
  const int pixels = PixelsAt(units), outline = OutlineAt(units);
  if (TTF_Font* f = Fonts::Get(font, pixels)) WarmGlyphs(f, outline, characters);
}

void Text::WarmGlyphs(TTF_Font* f, int outline, std::string_view characters) {
  Fonts::WarmMetrics(f, bold, characters, kDigits);
  for (size_t i = 0; i < characters.size();) {
    const char32_t cp = text::NextCodePoint(characters, i);
    Fonts::Glyph(f, cp, bold, 0);
    if (outline > 0) Fonts::Glyph(f, cp, bold, outline);
  }
}

Vec2 Text::preferredSize() {
  const float units = DrawnUnits();
  float width = 0;
  if (auto* rt = GetComponent<RectTransform>()) width = rt->rect().width;
  return Measure(units, width) ? Vec2{rasterW_ / surfaceUnits_, rasterH_ / surfaceUnits_} : Vec2{};
}

Rect Text::LinesRect(const Rect& r) const {
  const float bw = rasterW_ / surfaceUnits_, bh = rasterH_ / surfaceUnits_;
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  const float bx = column == 0 ? r.x : column == 1 ? r.x + (r.width - bw) / 2 : r.x + r.width - bw;
  const float by = row == 0 ? r.y + r.height - bh : row == 1 ? r.y + (r.height - bh) / 2 : r.y;
  return {bx, by, bw, bh};
}

void Text::DrawUi(Painter& painter, const UiDrawContext& ctx) {
  SDL_Surface* s = Rasterize(ctx.unitsToOutput, ctx.rect.width);
  // An outlined raster carries its colours; only the alpha is left to apply.
  Color c = Multiply(madeOutline_ > 0 ? Color{1, 1, 1, color.a} : color, ctx.tint);
  if (!s || c.a <= 0) return;
  const Rect box = LinesRect(ctx.rect);
  ScreenQuad q;
  Vec2 origin = ctx.toOutput.Apply({box.x, box.y});
  // Whole output pixels keep the glyphs sharp when the label is not scaled or turned.
  origin = {std::round(origin.x), std::round(origin.y)};
  if (QuadFromAxes(origin, ctx.toOutput.ApplyVector({1, 0}), ctx.toOutput.ApplyVector({0, 1}), {box.width, box.height},
                   {0, 0}, q))
    painter.DrawSurface(this, version_, s, rasterW_, rasterH_, c, q);
}

void Text::OnDestroy() {
  if (Engine* e = Engine::Current())
    if (auto* r = e->FindSubsystem<RenderSystem>())
      if (Painter* p = r->painter()) p->Forget(this);
}

}  // namespace engine
