#include "engine/ui/font.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/io/log.h"
#include "engine/io/resources.h"
#include "engine/io/text_encoding.h"

namespace engine {

namespace {

struct GlyphKey {
  const TTF_Font* font;
  uint32_t codePoint;
  int style;  // bold in bit 0, the outline above it
  bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const {
    // Mixed in 64 bits and folded, so the style's bits survive where size_t is 32 bits wide.
    const uint64_t mixed = static_cast<uint64_t>(k.codePoint) * 0x9E3779B97F4A7C15ull ^
                           static_cast<uint64_t>(static_cast<uint32_t>(k.style)) << 40;
    return std::hash<const void*>()(k.font) ^ static_cast<size_t>(mixed ^ mixed >> 32);
  }
};

struct PairKey {
  const TTF_Font* font;
  uint32_t previous, codePoint;
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const {
    const uint64_t mixed = (static_cast<uint64_t>(k.previous) << 32 | k.codePoint) * 0x9E3779B97F4A7C15ull;
    return std::hash<const void*>()(k.font) ^ static_cast<size_t>(mixed ^ mixed >> 32);
  }
};

// Open fonts by path and size, looked up by a view of the path: a label measuring itself at one size after
// another asks every frame its text changes, and a lookup must not allocate.
struct OpenFontLess {
  using is_transparent = void;
  static std::pair<std::string_view, int> View(const std::pair<std::string, int>& k) { return {k.first, k.second}; }
  static std::pair<std::string_view, int> View(const std::pair<std::string_view, int>& k) { return k; }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return View(a) < View(b);
  }
};

// Closes every font at exit, so leak checkers see nothing left behind.
struct FontCache {
  std::map<std::pair<std::string, int>, TTF_Font*, OpenFontLess> open;
  std::set<std::string, std::less<>> missing;
  std::unordered_map<GlyphKey, SDL_Surface*, GlyphKeyHash> glyphs;
  std::unordered_map<GlyphKey, Fonts::Metrics, GlyphKeyHash> metrics;
  std::unordered_map<PairKey, int, PairKeyHash> kernings;
  int64_t glyphsRendered = 0;
  int64_t metricsLoaded = 0;
  // Room for the characters of every label and the pairs of their counts, so keeping one more rehashes nothing.
  FontCache() {
    glyphs.reserve(1024);
    metrics.reserve(4096);
    kernings.reserve(8192);
  }
  ~FontCache() {
    for (auto& [key, glyph] : glyphs)
      if (glyph) SDL_FreeSurface(glyph);
    for (auto& [key, font] : open) TTF_CloseFont(font);
    if (TTF_WasInit()) TTF_Quit();
  }
};

FontCache& Cache() {
  static FontCache cache;
  return cache;
}

}  // namespace

SDL_Surface* Fonts::Glyph(TTF_Font* font, uint32_t codePoint, bool bold, int outline) {
  if (!font) return nullptr;
  FontCache& cache = Cache();
  const int style = (outline << 1) | (bold ? 1 : 0);
  auto [it, added] = cache.glyphs.try_emplace(GlyphKey{font, codePoint, style}, nullptr);
  if (!added) return it->second;
  ++cache.glyphsRendered;
  // Fonts are shared between labels, so the style is set for every glyph made, and put back.
  const int was = TTF_GetFontStyle(font), grown = TTF_GetFontOutline(font);
  TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  TTF_SetFontOutline(font, outline);
  it->second = TTF_RenderGlyph32_Blended(font, codePoint, SDL_Color{255, 255, 255, 255});
  TTF_SetFontOutline(font, grown);
  TTF_SetFontStyle(font, was);
  return it->second;
}

int64_t Fonts::glyphsRendered() { return Cache().glyphsRendered; }

const Fonts::Metrics& Fonts::GlyphMetrics(TTF_Font* font, uint32_t codePoint, bool bold) {
  static const Metrics none;
  if (!font) return none;
  FontCache& cache = Cache();
  auto [it, added] = cache.metrics.try_emplace(GlyphKey{font, codePoint, bold ? 1 : 0});
  if (!added) return it->second;
  ++cache.metricsLoaded;
  const int was = TTF_GetFontStyle(font), grown = TTF_GetFontOutline(font);
  TTF_SetFontStyle(font, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
  TTF_SetFontOutline(font, 0);
  int minx, maxx, miny, maxy, advance = 0;
  if (TTF_GlyphMetrics32(font, codePoint, &minx, &maxx, &miny, &maxy, &advance) == 0) it->second.advance = advance;
  // Glyph() renders the character as a one-character line, and the library sizes that line as it sizes
  // any text, without drawing it.
  std::string utf8;
  text::AppendUtf8(utf8, codePoint);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0) it->second.width = w;
  TTF_SetFontOutline(font, grown);
  TTF_SetFontStyle(font, was);
  return it->second;
}

int Fonts::Kerning(TTF_Font* font, uint32_t previous, uint32_t codePoint) {
  if (!font) return 0;
  FontCache& cache = Cache();
  auto [it, added] = cache.kernings.try_emplace(PairKey{font, previous, codePoint}, 0);
  if (!added) return it->second;
  ++cache.metricsLoaded;
  it->second = TTF_GetFontKerningSizeGlyphs32(font, previous, codePoint);
  return it->second;
}

void Fonts::WarmMetrics(TTF_Font* font, bool bold, std::string_view text, std::string_view around) {
  // Walked in place: a count shown in play warms its characters as it shows them, and that must not allocate.
  for (size_t j = 0; j < around.size();) GlyphMetrics(font, text::NextCodePoint(around, j), bold);
  char32_t previous = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = text::NextCodePoint(text, i);
    GlyphMetrics(font, c, bold);
    if (previous) Kerning(font, previous, c);
    previous = c;
    for (size_t j = 0; j < around.size();) {
      const char32_t other = text::NextCodePoint(around, j);
      Kerning(font, c, other);
      Kerning(font, other, c);
    }
  }
}

int64_t Fonts::metricsLoaded() { return Cache().metricsLoaded; }

void Fonts::ForgetMissing() { Cache().missing.clear(); }

TTF_Font* Fonts::Get(std::string_view path, int pixelSize) {
  FontCache& cache = Cache();
  auto& open = cache.open;
  auto& missing = cache.missing;
  if (pixelSize < 1) pixelSize = 1;
  if (auto it = open.find(std::pair<std::string_view, int>(path, pixelSize)); it != open.end()) return it->second;
  if (missing.count(path)) return nullptr;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("[Font] cannot start the font library - ") + TTF_GetError());
    missing.emplace(path);
    return nullptr;
  }
  std::string file;
  if (!path.empty() && path.front() == '/') {
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(std::string(path)), ec)) file = path;
  } else if (auto resolved = Resources::Resolve(path, {".ttf", ".ttc", ".otf", ""})) {
    file = resolved->string();
  }
  if (file.empty()) {
    Log::Warning("[Font] not found : " + std::string(path));
    missing.emplace(path);
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) {
    Log::Warning("[Font] cannot open : " + file + " - " + TTF_GetError());
    missing.emplace(path);
    return nullptr;
  }
  open.emplace(std::make_pair(std::string(path), pixelSize), font);
  return font;
}

}  // namespace engine
