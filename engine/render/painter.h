#pragma once
// Draws sprites, textures and rectangles on an SDL_Renderer, with the material effects, and keeps the
// GPU textures made for it: sheet textures (and their glow, gray and dissolve copies) and texts' textures.
// Coordinates here are output pixels with y down, as SDL has them.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math/vec.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_FRect;

namespace engine {

class Material;
class SpriteSheet;
struct Sprite;

// Where a sprite lands: its pivot's output position, its size in output pixels, its turn (degrees,
// counter-clockwise as seen on screen) and mirroring.
struct ScreenQuad {
  Vec2 pivotPosition;
  float width = 0, height = 0;
  float angle = 0;
  bool flipX = false, flipY = false;
  Vec2 pivot{0.5f, 0.5f};  // normalised, (0,0) bottom-left of the unmirrored image
};

// The quad for an image `size` local units big whose pivot sits at `origin`, given where the local x and
// y unit vectors land in output pixels (a mirrored pair of axes comes out as flipX). False when degenerate.
bool QuadFromAxes(Vec2 origin, Vec2 ax, Vec2 ay, Vec2 size, Vec2 pivot, ScreenQuad& out);

class Painter {
 public:
  // Dissolve steps: the amount is rounded to 1/kDissolveSteps, each step one cached copy of the sheet.
  static constexpr int kDissolveSteps = 32;

  explicit Painter(SDL_Renderer* renderer);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  int outputWidth() const;
  int outputHeight() const;

  void Clear(Color color);
  void FillRect(const Rect& rect, Color color);
  // The sprite with the material's effect (nullptr: plain).
  void DrawSprite(const Sprite& sprite, const Material* material, Color color, const ScreenQuad& quad);
  // Nine-slice: corners keep their size (scaled by `borderScale` output pixels per PNG pixel), edges and
  // centre stretch to fill `rect`.
  // With an `owner`, a panel drawn plain and the same for two frames running is drawn once into a layer
  // of its own and copied from there in one piece while it stays so (a still panel, the HUD's bars).
  void DrawSliced(const Sprite& sprite, const Material* material, Color color, const Rect& rect, float borderScale,
                  const void* owner = nullptr);
  // The top-left `width` x `height` of a surface owned by someone else (a text's rasterised lines). Its
  // texture is refilled when `version` changes and made again only when the surface's own size changes,
  // so text that keeps changing within the same surface makes no texture.
  void DrawSurface(const void* owner, uint32_t version, SDL_Surface* surface, int width, int height, Color color,
                   const ScreenQuad& quad);
  // Makes `owner`'s textures for DrawSurface now, for a surface `width` x `height` (a label reserving
  // room for the texts it will show) drawn in white or, `coloured`, in another colour, so its first draw
  // makes none. Nothing when they are that big already.
  void ReserveSurface(const void* owner, int width, int height, bool coloured);
  // Textures made so far for DrawSurface.
  int64_t surfaceTexturesMade() const { return surfaceTexturesMade_; }
  // Drops the textures made for `owner` (a text being destroyed).
  void Forget(const void* owner);

  // Spare art pixels round the art grid's visible part: scaled copies that cross the grid's edge are cut
  // there, out of sight, since SDL's software renderer would copy them through a scratch surface.
  static constexpr int kArtMargin = 16;
  // Drawing the world: copies land on whole pixels, and with a grid size (both > 0) they go into a
  // target of that size plus kArtMargin on every side, one pixel per art pixel, until EndWorld scales its
  // visible part over the whole output, nearest-neighbour. True when drawing goes into the grid; false
  // without a size or when the renderer cannot make the target (then the world draws on the output).
  bool BeginWorld(int gridWidth, int gridHeight);
  // The grid's copy onto the output waits for the next thing drawn there, so that a fill over the whole
  // output straight after the world (a screen's dim) is blended on the grid's fewer pixels instead,
  // which comes out the same once scaled up. ShowWorld makes it land now.
  void EndWorld();
  void ShowWorld();
  bool onArtGrid() const { return onArtGrid_; }

  // Deferred, the frame's drawing is only noted until FinishFrame, which draws it when it differs from
  // the picture drawn last, so a window showing a still screen neither draws nor presents.
  void SetDeferred(bool on);
  bool deferred() const { return deferred_; }
  // True when the frame was drawn and wants presenting (always, when not deferred).
  bool FinishFrame();
  // The window lost its picture (uncovered, resized): the next frame draws whatever it holds.
  void Invalidate() { shown_ = false; }
  // Frames drawn again only where they changed, so far; of them, those that left the world's grid as it
  // was (only the interface changed) and those that drew the grid again in part too.
  int64_t framesDrawnInPart() const { return framesDrawnInPart_; }
  int64_t gridsKept() const { return gridsKept_; }
  int64_t gridsInPart() const { return gridsInPart_; }
  // Grids enlarged onto a window by whole blocks rather than through SDL's stretch.
  int64_t gridsEnlarged() const { return gridsEnlarged_; }
  // The places those frames drew again, apart from one another, all told.
  int64_t partsDrawn() const { return partsDrawn_; }

  int drawCalls() const { return drawCalls_; }
  void ResetDrawCalls() { drawCalls_ = 0; }
  size_t textureCount() const { return cache_.size(); }
  // Who draws a sheet: the world, the interface, or either.
  enum class ArtUse { Either, World, Interface };
  // Makes the sheet's textures as `use` draws it (the world facing either way, the interface scaled and
  // faded), before a frame needs them; any other copy is made when first drawn.
  void Prepare(const SpriteSheet& sheet, ArtUse use = ArtUse::Either);

  // Variant copies of a sheet: 0 as is, 1 white silhouette, 2 desaturated, 3 + k dissolved k steps.
  static SDL_Surface* MakeVariant(SDL_Surface* source, int variant);
  // The fixed per-pixel noise the dissolve thresholds, in [0, 1).
  static float DissolveNoise(int x, int y);

 private:
  struct Key {
    const void* owner;
    int variant;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.owner) ^ (static_cast<size_t>(k.variant) * 0x9E3779B97F4A7C15ull);
    }
  };
  struct Entry {
    SDL_Texture* texture = nullptr;
    uint32_t version = 0;
    uint64_t stamp = 0;
  };
  SDL_Texture* SheetTexture(const SpriteSheet& sheet, int variant);
  // The variant of one frame alone.
  SDL_Texture* FrameTexture(const Sprite& sprite, int variant);
  // Makes `e`'s texture: the variant of `source`.
  SDL_Texture* MakeTexture(Entry& e, SDL_Surface* source, int variant);
  // One SDL call of the frame, drawn now or noted for FinishFrame. `stamp` tells apart the contents a
  // refilled texture had.
  struct Command;
  static Command CopyCommand(int kind, SDL_Texture* texture, Color color, const SDL_Rect& src, uint64_t stamp);
  // Issue puts a waiting world on the output first; Record notes or draws the command where it stands.
  void Issue(const Command& command);
  void Record(const Command& command);
  void Run(const Command& command);
  // `unscaled`: the same picture set up for unscaled copies, for a scaled world copy that its cut at the
  // grid's edge leaves unscaled.
  void Copy(SDL_Texture* texture, int sx, int sy, int sw, int sh, Color color, const ScreenQuad& quad,
            uint64_t stamp = 0, SDL_Texture* unscaled = nullptr);
  void CopyRect(SDL_Texture* texture, int sx, int sy, int sw, int sh, Color color, const Rect& dst);
  // Whether SDL scales a copy of `sw` x `sh` into `dst`: it truncates an output copy's size, and the
  // world's copies are rounded first.
  bool Scales(const SDL_FRect& dst, int sw, int sh) const;
  // A scaled output copy reaching past the output's edge, which SDL's software renderer would make a
  // surface for: it goes through the scratch instead.
  bool CrossesEdgeScaled(const SDL_FRect& dst, int sw, int sh) const;
  static SDL_FRect DestinationOf(const ScreenQuad& quad);
  // The variant bit of copies drawn onto the grid (`onGrid`) or the output: SDL's software renderer
  // keeps one set-up per texture and destination, so each keeps its own copies.
  int Destination(bool onGrid) const;
  uint32_t OutputFormat() const;
  bool EnlargeGrid();
  // (Re)makes the textures DrawSurface keeps for `owner`, `width` x `height`, in white or coloured:
  // scaled or not, faded or not, and (software renderer) the one for scaled copies across the edge once
  // a copy has needed it.
  void MakeSurfaceTextures(const void* owner, int width, int height, int drawnVariant, uint32_t version, bool coloured);
  void MakeSurfaceTexture(const Key& key, int width, int height, bool drawnNow, uint32_t version);
  // The stage that labels' copies of `variant` are drawn from, at least `width` x `height`.
  Entry& Stage(int variant, int width, int height, bool drawnNow);
  // A label's copy through the stage of its kind.
  void DrawStaged(const void* owner, uint32_t version, SDL_Surface* surface, int width, int height, int variant,
                  Color color, const ScreenQuad& quad);
  // The entry under a label that only stamps what it shows (no texture).
  static constexpr int kShown = -1;
  struct Pass {
    int variant;
    Color color;
  };
  // How a material draws: up to two passes over sheet variants. Zero passes: nothing to draw.
  static int Passes(const Material* material, Color color, Pass out[2]);

  SDL_Renderer* renderer_;
  void ReadOutputSize() const;
  mutable int outputWidth_ = 0, outputHeight_ = 0;
  // SDL's software renderer, which needs a scaled copy across a target's edge done in two steps.
  bool software_ = false;
  SDL_Texture* target_ = nullptr;
  // Scaled copies across the output's edge are scaled into one and copied from it, one for each tint
  // (plain, coloured, faded, both), so none's set-up changes from copy to copy.
  struct Scratch {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  Scratch scratch_[4];
  struct Unprimed {
    SDL_Texture* texture;
    int variant;
  };
  // Textures made before any frame drew them, not yet copied onto the world's grid.
  std::vector<Unprimed> unprimed_;
  // The same for the interface's copies, which it draws on the output.
  std::vector<Unprimed> unprimedOutput_;
  // Its first copy onto the current target (or, for an edge copy, the scratch) where nothing shows, of
  // the kind it will be drawn with.
  void Prime(const Unprimed& u);
  static Command PrimeCommand(const Unprimed& u);
  void GrowScratch(Scratch& scratch, int width, int height);
  bool RunScaledAcrossEdge(const Command& k);
  void RunTurned(const Command& k);
  // The copy one texel wider and taller, the new texels clear (for a turned copy's far texel); it takes
  // the copy.
  static SDL_Surface* WithClearMargin(SDL_Surface* copy);
  std::unordered_map<Key, Entry, KeyHash> cache_;
  // A nine-slice's look: its sprite, its place within its layer (the fraction of a pixel it starts at,
  // which decides where SDL's copies begin) and its size.
  struct SliceLook {
    const Sprite* sprite = nullptr;
    float x = 0, y = 0, width = 0, height = 0, scale = 0;
    bool operator==(const SliceLook&) const = default;
  };
  struct SliceLayer {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    SliceLook shown, asked;
    uint64_t stamp = 0;
  };
  std::unordered_map<const void*, SliceLayer> slices_;
  // The nine pieces of `sprite` over `r`, from the sheet's copies of `kind` (0: as each piece needs).
  void DrawSlicePieces(const Sprite& sprite, const Pass& pass, const Rect& r, float scale, int kind);
  // True when the layer holds the look and was copied.
  bool DrawSliceLayer(const Sprite& sprite, const Rect& r, float scale, const void* owner);
  // A copy in world pixels: snapped, skipped when out of sight, cut to the grid when scaled.
  void CopyWorld(SDL_Texture* texture, Color color, const SDL_Rect& src, const SDL_FRect& dst, SDL_Texture* unscaled);
  SDL_Texture* artGrid_ = nullptr;
  // The sheet texture made for the copy being drawn, until that copy is issued.
  SDL_Texture* fresh_ = nullptr;
  int artWidth_ = 0, artHeight_ = 0;  // the visible part
  // Rows of the grid read back for enlarging them onto a window by a whole factor (EnlargeGrid).
  static constexpr int kGridRowsRead = 16;
  // The grid's pixel format, the output's own when it was made.
  uint32_t gridFormat_ = 0;
  std::vector<uint32_t> gridPixels_;
  bool inWorld_ = false, onArtGrid_ = false, worldWaiting_ = false;
  int drawCalls_ = 0;
  int64_t surfaceTexturesMade_ = 0;
  static constexpr uint64_t kHashStart = 0xCBF29CE484222325ull;
  bool deferred_ = false, shown_ = false;
  std::vector<Command> commands_;
  // The commands of the picture on screen, and whether this frame set up copies (drawn whole then).
  std::vector<Command> shownCommands_;
  bool primed_ = false;
  int64_t framesDrawnInPart_ = 0, gridsKept_ = 0, gridsInPart_ = 0, partsDrawn_ = 0, gridsEnlarged_ = 0;
  static bool SameCommand(const Command& a, const Command& b);
  // What a frame drawn in part does with the world's grid: draws it whole, keeps it, or draws the part.
  enum class GridWork { kWhole, kKept, kInPart };
  // A place drawn again: on the output, and (kInPart) the same place in the grid's pixels.
  struct Part;
  static constexpr int kMaxParts = 4;
  // The places on the output where this frame's commands differ from the shown picture's, apart from
  // one another, into `parts` (room for kMaxParts); none when the whole output must be drawn again.
  int Damage(Part* parts, GridWork& grid) const;
  // All that a command can draw on, in its target's pixels (the grid's own on the grid).
  SDL_FRect Reach(const Command& command, bool onGrid) const;
  // Whether SDL would pick other texels for the command cut by a clip than for the whole of it (a scaled
  // or turned copy).
  static bool CutDiffers(const Command& command);
  // Whether `r` reaches into `part`, give or take SDL's roundings.
  static bool Meets(const SDL_FRect& r, const SDL_Rect& part);
  uint64_t hash_ = kHashStart, shownHash_ = 0, stamps_ = 0;
};

}  // namespace engine
