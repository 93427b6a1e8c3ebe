#pragma once
// A playable channel on an object: a clip, loop, volume, mute, play/stop/pause/resume, one-shots that
// overlap on the same channel, and sounds played once at a point in the world.
#include <memory>

#include "engine/audio/audio.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
 public:
  ~AudioSource() override;
  void Awake() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A new clip stops what the channel was playing.
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  // When set, the listener's volume does not apply to this channel.
  bool ignoreListenerVolume() const { return ignoreListenerVolume_; }
  void SetIgnoreListenerVolume(bool ignore);
  // A spatial channel is heard by its distance from the listener, measured where each sound starts.
  bool spatial() const { return spatial_; }
  void SetSpatial(bool spatial);

  // Plays the clip from the start (restarting it if it was playing).
  void Play();
  // Stops the clip and every one-shot of this channel.
  void Stop();
  void Pause();
  void Resume();
  bool isPlaying() const;
  bool isPaused() const;
  // Seconds into the clip.
  float time() const;

  // Plays `clip` once over whatever the channel plays; it follows the channel's volume and mute.
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1);
  // Plays `clip` once at `position`, heard by its distance from the listener.
  static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vec3 position, float volume = 1);

  void OnDisable() override;

 private:
  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1;
  bool mute_ = false;
  bool ignoreListenerVolume_ = false;
  bool spatial_ = false;
  Audio::VoiceId main_ = Audio::kNoVoice;
  bool paused_ = false;
};

}  // namespace engine
