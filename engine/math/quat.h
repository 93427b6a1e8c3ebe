#pragma once
// Rotation as a unit quaternion. The 2D game mostly turns about the depth axis (z); a half turn about
// y mirrors a sprite, which is how characters face the other way.
#include <cmath>

#include "engine/math/vec.h"

namespace engine {

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quat Identity() { return {}; }

  // Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
  static Quat Euler(float xDeg, float yDeg, float zDeg) {
    constexpr float kDeg2Rad = 3.14159265358979f / 180.f;
    float hx = xDeg * kDeg2Rad * 0.5f, hy = yDeg * kDeg2Rad * 0.5f, hz = zDeg * kDeg2Rad * 0.5f;
    Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
  }
  static Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }

  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 operator*(const Vec3& v) const {
    // v' = q v q*, expanded.
    Vec3 u{x, y, z};
    float s = w;
    Vec3 c1{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    float d = u.x * v.x + u.y * v.y + u.z * v.z;
    float uu = u.x * u.x + u.y * u.y + u.z * u.z;
    return u * (2.f * d) + v * (s * s - uu) + c1 * (2.f * s);
  }
  Quat Inverse() const { return {-x, -y, -z, w}; }
  bool operator==(const Quat&) const = default;

  // Euler angles in degrees in 0..360, the inverse of Euler() for the same order.
  Vec3 EulerAngles() const;
};

inline Vec3 Quat::EulerAngles() const {
  constexpr float kRad2Deg = 180.f / 3.14159265358979f;
  // Rotation matrix entries for the y*x*z order.
  float sx = 2.f * (w * x - y * z);
  sx = std::fmax(-1.f, std::fmin(1.f, sx));
  float ex = std::asin(sx);
  float ey, ez;
  if (std::fabs(sx) < 0.9999f) {
    ey = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y));
    ez = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z));
  } else {
    ey = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z));
    ez = 0;
  }
  auto wrap = [](float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0) r += 360.f;
    return r;
  };
  return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
}

}  // namespace engine
