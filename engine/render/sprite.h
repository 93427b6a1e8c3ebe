#pragma once
// Sprites come from sheets: "Sprites/<Group>/<Name>.png" with an optional "<Name>.json" sidecar naming
// its frames (top-left x/y in the PNG, size, pivot from the bottom-left) and animations. A sheet without
// a sidecar is one sprite named "" covering the whole image, pivot at its centre.
//
// References: "Sprites/Characters/Pelko#stand" is one frame, "Sprites/UI/Title" the single or first
// frame, "Sprites/Items/Coin@spin" an animation. Sheets are cached by file, so the pointers handed out
// stay valid for the life of the program.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec.h"

struct SDL_Surface;

namespace engine {

class SpriteSheet;

struct Sprite {
  const SpriteSheet* sheet = nullptr;
  std::string name;
  int x = 0, y = 0, w = 0, h = 0;  // PNG pixels, y down
  Vec2 pivot{0.5f, 0.5f};          // normalised within the frame, (0,0) bottom-left
  float pixelsPerUnit = 25.f;
  // Nine-slice borders in PNG pixels: left, bottom, right, top. All zero: not sliceable.
  int border[4] = {0, 0, 0, 0};

  Vec2 worldSize() const { return {w / pixelsPerUnit, h / pixelsPerUnit}; }
  // Art pixels are four reference-canvas units each.
  Vec2 canvasSize() const { return {w * 4.f, h * 4.f}; }
  bool sliced() const { return border[0] || border[1] || border[2] || border[3]; }
};

struct SpriteAnimation {
  std::string name;
  std::vector<const Sprite*> frames;
  float fps = 10.f;
  bool loop = true;
  // Operations the sheet asks to be called when a frame shows, in frame order.
  struct Event {
    int frame;
    std::string function;
  };
  std::vector<Event> events;
};

class SpriteSheet {
 public:
  ~SpriteSheet();
  const std::string& path() const { return path_; }
  // RGBA pixels of the whole sheet, kept for the renderer's derived textures.
  SDL_Surface* surface() const { return surface_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  const std::vector<std::unique_ptr<Sprite>>& frames() const { return frames_; }
  const std::vector<std::unique_ptr<SpriteAnimation>>& animations() const { return animations_; }
  const Sprite* Frame(std::string_view name) const;
  const SpriteAnimation* Animation(std::string_view name) const;

  // Builds a sheet from an image and its sidecar text (empty: one whole-image sprite). Takes the
  // surface. Errors in the sidecar are logged and the sheet falls back to the whole image.
  static std::unique_ptr<SpriteSheet> Create(std::string path, SDL_Surface* surface, std::string_view sidecar);

 private:
  SpriteSheet() = default;
  std::string path_;
  SDL_Surface* surface_ = nullptr;
  float pixelsPerUnit_ = 25.f;
  std::vector<std::unique_ptr<Sprite>> frames_;
  std::vector<std::unique_ptr<SpriteAnimation>> animations_;
};

class Sprites {
 public:
  // nullptr and a warning when the sheet or frame does not exist.
  static const Sprite* Load(std::string_view reference);
  static const SpriteAnimation* LoadAnimation(std::string_view reference);
  static const SpriteSheet* LoadSheet(std::string_view path);
  // Adds a sheet made in code (tests, generated content) under a resource path.
  static const SpriteSheet* Register(std::string path, SDL_Surface* surface, std::string_view sidecar = {});
  // The sheets loaded so far; the count only grows.
  static size_t SheetCount();
  static void ForEachSheet(const std::function<void(const SpriteSheet&)>& visit);
};

// Reads a PNG (or any format SDL_image knows) into a 32-bit RGBA surface; nullptr when it cannot.
SDL_Surface* LoadImageRgba(const std::string& file);

}  // namespace engine
