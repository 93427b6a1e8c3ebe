#include "engine/ui/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/app/engine.h"
#include "engine/render/painter.h"
#include "engine/render/render_system.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"

namespace engine {
namespace {

int64_t g_rasterizations = 0;

std::string& DefaultFontPath() {
  static std::string path;
  return path;
}

// One code point from UTF-8 at `i`; malformed bytes come out as U+FFFD, one byte each.
uint32_t Decode(const std::string& s, size_t i, size_t& length) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + static_cast<size_t>(n) > s.size()) {
    length = 1;
    return 0xFFFD;
  }
  uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < n; ++k) {
    unsigned char cc = b(i + static_cast<size_t>(k));
    if ((cc >> 6) != 2) {
      length = 1;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  length = static_cast<size_t>(n);
  return cp;
}

// Kana and ideographs may break between any two characters. Korean puts spaces between words, so its
// syllables break only where a word is wider than the whole line.
bool BreaksAnywhere(uint32_t cp) {
  bool hangul = (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xAC00 && cp <= 0xD7AF);
  return cp >= 0x2E80 && cp <= 0xFFEF && !hangul;
}

SDL_Color ToSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

int Advance(TTF_Font* f, uint32_t cp) {
  int minx, maxx, miny, maxy, advance = 0;
  if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return 0;
  return advance;
}

}  // namespace

Text::Text() { raycastTarget = false; }

Text::~Text() {
  if (surface_) SDL_FreeSurface(surface_);
}

int64_t Text::rasterizations() { return g_rasterizations; }

void Text::SetDefaultFont(std::string resourcePath) { DefaultFontPath() = std::move(resourcePath); }
const std::string& Text::DefaultFont() { return DefaultFontPath(); }

void Text::Layout(TTF_Font* f, int wrapPixels) {
  lines_.clear();
  const size_t n = text.size();
  size_t paragraph = 0;
  while (paragraph <= n) {
    size_t pend = text.find('\n', paragraph);
    if (pend == std::string::npos) pend = n;
    size_t lineStart = paragraph, i = paragraph;
    size_t breakEnd = std::string::npos, breakNext = 0;
    int width = 0;
    while (i < pend) {
      size_t len;
      uint32_t cp = Decode(text, i, len);
      if (cp == '\r') {
        i += len;
        continue;
      }
      if (cp == ' ') {
        breakEnd = i;
        breakNext = i + len;
      } else if (BreaksAnywhere(cp) && i > lineStart) {
        breakEnd = breakNext = i;
      }
      int adv = Advance(f, cp);
      if (wrapPixels > 0 && cp != ' ' && i > lineStart && width + adv > wrapPixels) {
        if (breakEnd != std::string::npos) {
          lines_.push_back({lineStart, breakEnd});
          lineStart = i = breakNext;
        } else {
          lines_.push_back({lineStart, i});
          lineStart = i;
        }
        breakEnd = std::string::npos;
        width = 0;
        continue;
      }
      width += adv;
      i += len;
      if (BreaksAnywhere(cp)) breakEnd = breakNext = i;
    }
    lines_.push_back({lineStart, pend});
    paragraph = pend + 1;
  }
}

SDL_Surface* Text::Rasterize(float unitsToOutput, float rectWidth) {
  const int pixels = std::max(1, static_cast<int>(std::lround(fontSize * unitsToOutput)));
  const int outline = outlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth * unitsToOutput))) : 0;
  const int wrapPixels =
      wrap && rectWidth > 0 ? static_cast<int>(std::floor(rectWidth * unitsToOutput)) + 1 - 2 * outline : -1;
  const Color fill{color.r, color.g, color.b, 1};
  if (madePixels_ == pixels && madeWrap_ == wrapPixels && madeBold_ == bold && madeSpacing_ == lineSpacing &&
      madeOutline_ == outline && (outline == 0 || (madeColor_ == fill && madeOutlineColor_ == outlineColor)) &&
      madeText_ == text && madeFont_ == font)
    return surface_;
  madeOutline_ = outline;
  madeColor_ = fill;
  madeOutlineColor_ = outlineColor;
  madeText_ = text;
  madeFont_ = font;
  madePixels_ = pixels;
  madeWrap_ = wrapPixels;
  madeBold_ = bold;
  madeSpacing_ = lineSpacing;
  surfaceUnits_ = unitsToOutput > 0 ? unitsToOutput : 1.f;
  ++version_;
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = nullptr;
  lines_.clear();
  if (text.empty()) return nullptr;
  TTF_Font* f = Fonts::Get(font, pixels);
  if (!f) return nullptr;
  ++g_rasterizations;
  // Fonts are shared between labels, so the style is set every time.
  TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  Layout(f, wrapPixels);

  std::vector<int> widths(lines_.size(), 0);
  int width = 0;
  for (size_t k = 0; k < lines_.size(); ++k) {
    scratch_.assign(text, lines_[k].begin, lines_[k].end - lines_[k].begin);
    int h = 0;
    if (!scratch_.empty()) TTF_SizeUTF8(f, scratch_.c_str(), &widths[k], &h);
    width = std::max(width, widths[k]);
  }
  const float skip = static_cast<float>(TTF_FontLineSkip(f)) * lineSpacing;
  int height = static_cast<int>(std::ceil(skip * static_cast<float>(lines_.size() - 1))) + TTF_FontHeight(f);
  if (width <= 0 || height <= 0) return nullptr;
  width += 2 * outline;
  height += 2 * outline;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) return nullptr;
  SDL_FillRect(surface_, nullptr, 0);
  const int column = static_cast<int>(alignment) % 3;
  for (size_t k = 0; k < lines_.size(); ++k) {
    scratch_.assign(text, lines_[k].begin, lines_[k].end - lines_[k].begin);
    if (scratch_.empty()) continue;
    const int y = static_cast<int>(std::lround(skip * static_cast<float>(k)));
    const int inner = width - 2 * outline;
    const int x = column == 0 ? 0 : column == 1 ? (inner - widths[k]) / 2 : inner - widths[k];
    if (outline > 0) {
      // The outline is the same line drawn with grown glyphs, laid under the fill.
      TTF_SetFontOutline(f, outline);
      SDL_Surface* back = TTF_RenderUTF8_Blended(f, scratch_.c_str(), ToSdl(outlineColor));
      TTF_SetFontOutline(f, 0);
      if (back) {
        SDL_SetSurfaceBlendMode(back, SDL_BLENDMODE_NONE);
        SDL_Rect dst{x, y, back->w, back->h};
        SDL_BlitSurface(back, nullptr, surface_, &dst);
        SDL_FreeSurface(back);
      }
    }
    SDL_Surface* line = TTF_RenderUTF8_Blended(f, scratch_.c_str(), outline > 0 ? ToSdl(fill) : SDL_Color{255, 255, 255, 255});
    if (!line) continue;
    // Alone it is copied, not blended: blending white onto the transparent surface would darken the
    // glyph edges. Over an outline it is blended.
    SDL_SetSurfaceBlendMode(line, outline > 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_Rect dst{x + outline, y + outline, line->w, line->h};
    SDL_BlitSurface(line, nullptr, surface_, &dst);
    SDL_FreeSurface(line);
  }
  return surface_;
}

Vec2 Text::preferredSize() {
  float units = 1.f, width = 0;
  if (auto* rt = GetComponent<RectTransform>()) {
    if (Canvas* c = rt->canvas()) units = c->scaleFactor();
    width = rt->rect().width;
  }
  SDL_Surface* s = Rasterize(units, width);
  return s ? Vec2{s->w / surfaceUnits_, s->h / surfaceUnits_} : Vec2{};
}

void Text::DrawUi(Painter& painter, const UiDrawContext& ctx) {
  SDL_Surface* s = Rasterize(ctx.unitsToOutput, ctx.rect.width);
  // An outlined raster carries its colours; only the alpha is left to apply.
  Color c = Multiply(madeOutline_ > 0 ? Color{1, 1, 1, color.a} : color, ctx.tint);
  if (!s || c.a <= 0) return;
  const Rect& r = ctx.rect;
  float bw = s->w / surfaceUnits_, bh = s->h / surfaceUnits_;
  int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  float bx = column == 0 ? r.x : column == 1 ? r.x + (r.width - bw) / 2 : r.x + r.width - bw;
  float by = row == 0 ? r.y + r.height - bh : row == 1 ? r.y + (r.height - bh) / 2 : r.y;
  ScreenQuad q;
  Vec2 origin = ctx.toOutput.Apply({bx, by});
  // Whole output pixels keep the glyphs sharp when the label is not scaled or turned.
  origin = {std::round(origin.x), std::round(origin.y)};
  if (QuadFromAxes(origin, ctx.toOutput.ApplyVector({1, 0}), ctx.toOutput.ApplyVector({0, 1}), {bw, bh}, {0, 0}, q))
    painter.DrawSurface(this, version_, s, c, q);
}

void Text::OnDestroy() {
  if (Engine* e = Engine::Current())
    if (auto* r = e->FindSubsystem<RenderSystem>())
      if (Painter* p = r->painter()) p->Forget(this);
}

}  // namespace engine
