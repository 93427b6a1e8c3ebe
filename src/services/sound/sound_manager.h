#pragma once
// Music and sound effects for the whole run of the app. Music plays on two channels so a new piece can
// cross-fade over the old one; effects play on one shared channel, at a point in the world, or looped on
// their own object. The manager lives on a persistent object, so music carries on across scenes, and its
// fades run in its own per-frame hook on scaled time: they pause with the game and never depend on a
// scene's job worker, which a scene change drops.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace engine {
class AudioClip;
class AudioListener;
class AudioSource;
class GameObject;
}  // namespace engine

class SoundManager : public engine::Behaviour {
 public:
  enum class EPlayMode { Normal = 0, StartWithFadeIn = 1, StopWithFadeOut = 2 };

  static SoundManager& Instance();
  // The manager if one exists, without creating it.
  static SoundManager* Existing() { return s_instance; }

  void PlayBGM(std::string_view soundPath, bool bLoop, float volume);
  void PlayBGMWithFadeIn(std::string_view bgmPath, bool bLoop, float targetVolume, float fadeFactor);
  void StopBGM();
  void StopBGMWithFadeOut(float fadeFactor);
  void PauseBGM();
  void ResumeBGM();
  void MuteBGM(bool flag);
  void MuteEffectSound(bool flag);

  // Paths are views: effects are played by literal paths, and a text built for each play would allocate.
  void LoadEffectSound(std::string_view filePath);
  std::shared_ptr<engine::AudioClip> PlayEffectSound(std::string_view filePath);
  // Reads and decodes every effect and interface sound now, so the first of each played in a run
  // touches no file.
  void PreloadEffectSounds();
  std::shared_ptr<engine::AudioClip> PlayEffectSound(std::string_view filePath, engine::Vec3 position);
  void PlayLoopEffectSound(const std::string& soundName, engine::Vec3 position);
  void OffLoopEffectSound(const std::string& soundName);
  void SetAudioListener(engine::AudioListener& listener);

  // Read access for the interface and for tests.
  EPlayMode playMode() const { return m_playMode; }
  float currentBgmVolume() const { return m_currentBgmVolume; }
  float reserveBgmVolume() const { return m_reserveBgmVolume; }
  bool muteEffect() const { return m_muteEffect; }
  engine::AudioSource* currentBGM() const { return m_currentBGM; }
  engine::AudioSource* reservedBGM() const { return m_reservedBGM; }
  engine::AudioSource* effectSoundWithoutPosition() const { return m_effectSoundWithoutPosition; }
  bool IsLoopEffectRunning(const std::string& soundName) const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static engine::AudioSource* CreateChannel(engine::Transform& parent, const std::string& name);
  std::shared_ptr<engine::AudioClip> FindSound(std::string_view path);
  void FadeInStep(float d);
  void CrossFadeStep(float d);
  void FadeOutStep(float d);
  void SwapBGMChannels();

  static SoundManager* s_instance;

  bool m_duplicate = false;
  EPlayMode m_playMode = EPlayMode::Normal;
  // The channels are the manager's own children, made in Awake and gone with it.
  engine::AudioSource* m_currentBGM = nullptr;
  engine::AudioSource* m_reservedBGM = nullptr;
  engine::AudioSource* m_effectSoundWithoutPosition = nullptr;
  float m_volumeUnitPerSecond = 0.5f;
  float m_currentBgmVolume = 0;
  float m_targetBgmVolume = 0;
  float m_reserveBgmVolume = 0;
  bool m_bPlayStartedReserve = false;
  bool m_muteEffect = false;
  // Handles: a loop's object is ours, but nothing should crash if someone else destroys it.
  std::map<std::string, engine::Handle<engine::AudioSource>> m_loopSoundObjectTable;
};
