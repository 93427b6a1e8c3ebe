#pragma once
// An orthographic camera: it shows 2 x orthographicSize world units vertically, centred on its position,
// and as much horizontally as the screen's aspect allows.
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class Camera : public Component {
 public:
  float orthographicSize = 5.f;  // half of the visible height in world units
  Color backgroundColor{0.1f, 0.1f, 0.15f, 1};
  bool clearColor = true;
  unsigned cullingMask = 0xFFFFFFFFu;
  // Cameras draw in ascending depth; the interface camera draws last.
  int depth = 0;

  float aspect() const;
  float halfWidth() const { return orthographicSize * aspect(); }

  // Screen pixels (origin bottom-left, y up) <-> world units.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // Viewport: (0,0) bottom-left to (1,1) top-right of the screen.
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;

  // The camera with the lowest depth among the enabled ones, as the main camera.
  static Camera* main();

  // Enabled cameras draw through the render system.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
