#pragma once
// Where the game hears from (usually on the camera), and the master volume of every channel that
// follows it.
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class AudioListener : public Component {
 public:
  ~AudioListener() override;
  void OnEnable() override;
  void OnDisable() override;

  // The listener that was enabled last and still is, or null.
  static AudioListener* current();
  // Where sounds are heard from: the current listener's position, else the origin.
  static Vec3 HearingPosition();
  static float volume();
  static void SetVolume(float volume);  // clamped to 0..1

  // How loud a sound at `position` is heard, 1 up close and falling off with distance.
  static float Attenuation(Vec3 position);
};

}  // namespace engine
