#pragma once
// A software renderer drawing into a surface in memory: screenshots and pixel tests without a display.
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class OffscreenTarget {
 public:
  // nullptr when SDL cannot make the surface or renderer.
  static std::unique_ptr<OffscreenTarget> Create(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* surface() const { return surface_; }
  int width() const;
  int height() const;
  // Pixel at (x, y) from the top-left, as 0xRRGGBBAA.
  uint32_t Pixel(int x, int y) const;
  // False (with the reason logged) when the file cannot be written.
  bool SavePng(const std::string& file) const;

 private:
  OffscreenTarget() = default;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine
