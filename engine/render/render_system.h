#pragma once
// Draws the frame on an SDL_Renderer: each enabled camera in ascending depth clears (if it does) and
// draws the world renderables its culling mask lets through; the interface layer draws after it.
// Without a target (headless tests) nothing is rasterised, but every component keeps its state.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/subsystem.h"
#include "engine/render/painter.h"

struct SDL_Renderer;

namespace engine {

class Camera;
class Transform;
class WorldRenderable;

class RenderSystem : public Subsystem {
 public:
  RenderSystem();
  ~RenderSystem() override;
  int order() const override { return 100; }
  void Render() override;
  void AfterRender() override;

  // Draws on `renderer` from now on; nullptr detaches (and releases the textures made for the old one).
  void SetTarget(SDL_Renderer* renderer);
  // The painter for the current target, or nullptr when headless.
  Painter* painter() { return painter_.get(); }
  // Cleared to this when no camera is there to clear.
  Color emptyColor{0, 0, 0, 1};
  // The art's grid: the world is drawn at this many pixels per world unit (as the sheets are drawn) and
  // scaled up to the output once, whenever the output shows more than that. 0 draws on the output.
  float artPixelsPerUnit = 25.f;

  void Add(WorldRenderable* r);
  void Remove(WorldRenderable* r);
  void Add(Camera* c);
  void Remove(Camera* c);
  size_t renderableCount() const { return renderables_.size(); }
  const std::vector<Camera*>& cameras() const { return cameras_; }

  // Sheets under this resource folder ("Sprites/UI/") are the interface's art and the rest the world's:
  // each gets made ahead only the copies its side draws. Empty (the default): every sheet gets both.
  static void SetInterfaceArtFolder(std::string folder);

  // Frames drawn on a target so far.
  int framesDrawn() const { return framesDrawn_; }

  // Things drawn away from their transforms (a body between its last two physics steps): whatever sits
  // on `root` or below it, down to the next root, is drawn shifted by `offset` until it is set again or
  // cleared. Game code keeps reading the real transforms; only the picture moves.
  void SetDrawOffset(const Transform& root, Vec2 offset);
  void ClearDrawOffset(const Transform& root);
  // The shift that applies to `t`: its nearest root's, or none.
  Vec2 DrawOffsetOf(const Transform& t) const;
  // Where `t`'s origin is drawn in the world.
  Vec3 drawnPosition(const Transform& t) const;

 private:
  void DrawCamera(Camera& camera, int width, int height, float originOffset);

  std::unique_ptr<Painter> painter_;
  size_t preparedSheets_ = 0;
  std::vector<WorldRenderable*> renderables_;
  struct DrawItem {
    int layer, order;
    float z;
    uint32_t registration;
    WorldRenderable* renderable;
    Vec2 offset;
  };
  struct DrawOffset {
    const Transform* root;
    Vec2 offset;
  };
  static bool RootBefore(const DrawOffset& e, const Transform* root);
  std::vector<DrawOffset> drawOffsets_;  // sorted by root, for a binary search per ancestor
  std::vector<DrawItem> drawList_;
  std::vector<Camera*> cameras_;
  std::vector<Camera*> cameraOrder_;
  uint32_t nextRegistration_ = 1;
  int framesDrawn_ = 0;
};

}  // namespace engine
