#pragma once
// An interface text label: UTF-8 text in a font at a size (canvas units), aligned in its rectangle,
// broken at '\n' and, with wrap, where the language allows (engine/ui/text_layout.h) to fit the rectangle's
// width.
// The lines are put together once from cached glyphs, in white, at the screen's pixel size, and tinted
// when drawn: only a change of text, font, size, wrap width, line spacing, style or screen scale
// rasterises again; colour and alpha changes (fades) never do. An outlined label bakes its two colours into the raster, so for it
// a colour change rasterises too (alpha still does not).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

class Painter;
class UiSystem;

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
 public:
  Text();
  ~Text() override;

  std::string text;
  std::string font = DefaultFont();
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bold = false;
  float lineSpacing = 1.f;
  // Outline around the glyphs in canvas units (0: none), for numbers over busy backgrounds.
  float outlineWidth = 0;
  Color outlineColor = Color::Black();

  // Copied into the room the text already has.
  void SetText(std::string_view value) { text.assign(value); }

  // The font a new label starts with (a resource path); the game sets it once at start-up.
  static void SetDefaultFont(std::string resourcePath);
  static const std::string& DefaultFont();

  // Size of the laid-out text in canvas units at the current screen scale (width: the widest line),
  // measured from glyph metrics: nothing is rasterised until the label is drawn.
  Vec2 preferredSize();
  // Keeps room for `lines` lines as wide as the box, for a label whose message in play may run longer than
  // the box it starts with: the room is made when the label is prepared, so drawing it allocates nothing.
  void KeepRoomForLines(int lines) { roomLines_ = lines; }
  // Output pixels per canvas unit this label is drawn at: its canvas's, else the interface's.
  float DrawnUnits() const;
  // Lines of the last layout (after wrapping), for tests and layout code.
  int lineCount() const { return static_cast<int>(lines_.size()); }
  // Where a line lies in the text, in bytes.
  TextLine lineSpan(int index) const { return lines_.at(static_cast<size_t>(index)); }
  std::string_view lineText(int index) const {
    const TextLine& l = lines_.at(static_cast<size_t>(index));
    return std::string_view(madeText_).substr(l.begin, l.end - l.begin);
  }

  // Brings the rasterised lines up to date for `unitsToOutput` output pixels per canvas unit and a
  // rectangle `rectWidth` canvas units wide. Returns the surface (nullptr for empty text or no font).
  SDL_Surface* Rasterize(float unitsToOutput, float rectWidth);
  // Where the last rasterised lines (outline included) sit in `rect` by the alignment, in its units: what
  // the label covers when drawn in it.
  Rect LinesRect(const Rect& rect) const;
  // Renders now the glyphs of `characters` as this label draws them (its font, size and style at its
  // canvas's current scale), so a count or a popup that shows them later renders none while playing.
  void PrewarmGlyphs(std::string_view characters);
  // Every rasterisation of every label since start: a label that does not change must not add to it.
  static int64_t rasterizations();
  // Labels made since the interface last drew get ready to show what they will, so that showing it in
  // play makes nothing: the glyphs of their text and of the digits, and a surface with its textures as
  // big as their rectangle (a few lines at most).
  static void PrepareMade(Painter& painter, UiSystem& ui);

  void DrawUi(Painter& painter, const UiDrawContext& context) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  // Lays the glyphs of text[begin, end) from (x, y), top-left, drawing them when `draw`; returns the
  // line's width in pixels.
  int PlaceLine(TTF_Font* font, size_t begin, size_t end, int x, int y, int outline, Color fill, bool draw);
  void Blit(SDL_Surface* glyph, int x, int y, Color tint);
  // The font's pixel size and the outline's width at `units` output pixels per canvas unit.
  int PixelsAt(float units) const;
  int OutlineAt(float units) const;
  void Prepare(Painter& painter, float unitsToOutput);
  // Lays the text out for `unitsToOutput` and a rectangle `rectWidth` canvas units wide, from glyph
  // metrics alone, unless it already is; false when there is nothing to draw.
  bool Measure(float unitsToOutput, float rectWidth);
  // Renders the glyphs of `characters` in the label's style (outline too) and looks up their metrics.
  void WarmGlyphs(TTF_Font* font, int outline, std::string_view characters);
  // Grows the surface to at least `width` x `height`; false when there is none.
  bool Reserve(int width, int height);

  // What the current surface was made from.
  std::string madeText_;
  std::string madeFont_;
  int madePixels_ = -1, madeWrap_ = -1;
  bool madeBold_ = false;
  float madeSpacing_ = 0;
  int madeOutline_ = 0;
  // Whether the surface shows the text laid out; measuring alone leaves it as it was.
  bool painted_ = false;
  int roomLines_ = 0;
  Color madeColor_, madeOutlineColor_;
  // Made at least as big as the lines; the lines take its top-left rasterW_ x rasterH_.
  SDL_Surface* surface_ = nullptr;
  int rasterW_ = 0, rasterH_ = 0;
  TTF_Font* font_ = nullptr;  // madeFont_ at madePixels_
  uint32_t version_ = 0;
  float surfaceUnits_ = 1;  // output pixels per canvas unit the surface was made for
  LineLayout layout_;
  std::vector<TextLine> lines_;
  std::vector<int> widths_;
};

}  // namespace engine
