/*
 * Owns the one persistent manager and plays its music on two channels, with effects beside them.
 * The play calls set clips, target volumes and m_playMode; Update then moves the volumes a little
 * each frame according to that mode. A cross-fade lowers the current channel, starts the reserved
 * one partway down, and finally swaps the two pointers. Whether the reserved channel holds a clip
 * is what tells a cross-fade from a plain fade-in. Looped effects stand apart, each on its own
 * object and found again by name.
 */
#include "services/sound/sound_manager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/io/resources.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;

SoundManager* SoundManager::s_instance = nullptr;

namespace {

const char* const kLoopSoundFolder = "Sound/Effect/";

}  // namespace

SoundManager& SoundManager::Instance() {
  if (!s_instance) {
    GameObject* g = GameObject::Create("SoundManager");
    g->AddComponent<SoundManager>();  // its creation hook stores itself
  }
  return *s_instance;
}

AudioSource* SoundManager::CreateChannel(engine::Transform& parent, const std::string& name) {
  GameObject* g = GameObject::Create(name, &parent);
  return g->AddComponent<AudioSource>();
}

// The first manager to wake registers itself; a later one disables and destroys itself before
// making channels. Its channel pointers therefore stay null, which is why Update checks
// m_duplicate before touching them.
void SoundManager::Awake() {
  if (s_instance && s_instance != this) {
    m_duplicate = true;
    SetEnabled(false);
    GameObject::Destroy(&gameObject());
    return;
  }
  s_instance = this;
  // Only a top-level object can survive on its own; a manager placed inside a scene's hierarchy moves up.
  if (transform().parent()) transform().SetParent(nullptr, true);
  gameObject().DontDestroyOnLoad();
  m_currentBGM = CreateChannel(transform(), "CurrentBGM");
  m_reservedBGM = CreateChannel(transform(), "ReservedBGM");
  m_effectSoundWithoutPosition = CreateChannel(transform(), "EffectSoundWithoutPosition");
  m_currentBGM->SetClip(nullptr);
  m_reservedBGM->SetClip(nullptr);
}

void SoundManager::OnDestroy() {
  // A duplicate being destroyed must not unregister the real manager.
  if (s_instance == this) s_instance = nullptr;
}

void SoundManager::PreloadEffectSounds() {
  namespace fs = std::filesystem;
  const fs::path& root = engine::Paths::ResourceRoot();
  // The music is only found here, its samples read when it first plays, so a stage's ending or a
  // character's music looks nothing up in play; effects are read whole, being short and many.
  for (const char* folder : {"Sounds/SFX", "Sounds/UI", "Sounds/BGM"}) {
    const bool music = std::string_view(folder) == "Sounds/BGM";
    // The error-code overloads keep a missing folder from throwing: the loop is skipped and the
    // next folder is tried.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root / folder, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& file = it->path();
      if (!it->is_regular_file(ec) || (file.extension() != ".wav" && file.extension() != ".ogg")) continue;
      // Clips are looked up by path below the resource root, without extension and with forward
      // slashes: Sounds/SFX/jump.wav is loaded as "Sounds/SFX/jump".
      fs::path resource = file.lexically_relative(root);
      resource.replace_extension();
      if (auto clip = engine::Audio::Get().LoadClip(resource.generic_string()); clip && !music) clip->LoadAudioData();
    }
  }
}

std::shared_ptr<AudioClip> SoundManager::FindSound(std::string_view path) {
  auto clip = engine::Audio::Get().LoadClip(path);
  if (!clip) engine::Log::Info("[SoundManager] Sound not found : " + std::string(path));
  return clip;
}

// Starts music at once at the given volume. In Normal mode the old piece is stopped before the new
// one is looked up, so a path that isn't found leaves silence; it also ends a fade in progress by
// returning to Normal.
void SoundManager::PlayBGM(std::string_view soundPath, bool bLoop, float volume) {
  if (m_currentBGM->isPlaying() && m_currentBGM->clip()) {
    // The same music is never restarted.
    if (m_currentBGM->clip()->name() == engine::Resources::LeafName(soundPath)) return;
  }
  if (m_playMode == EPlayMode::Normal && m_currentBGM->isPlaying()) m_currentBGM->Stop();
  auto clip = FindSound(soundPath);
  if (!clip) {
    m_playMode = EPlayMode::Normal;
    return;
  }
  m_currentBGM->SetClip(clip);
  m_currentBGM->SetLoop(bLoop);
  m_currentBGM->SetVolume(volume);
  m_currentBGM->Play();
  m_currentBgmVolume = volume;
}

// With music already playing, this only reserves the new clip and records the rate and target;
// CrossFadeStep does the rest from Update. The reserved volume restarts from 0, while the current
// channel goes on from the volume it has.
void SoundManager::PlayBGMWithFadeIn(std::string_view bgmPath, bool bLoop, float targetVolume, float fadeFactor) {
  m_playMode = EPlayMode::StartWithFadeIn;
  m_volumeUnitPerSecond = fadeFactor;
  m_targetBgmVolume = targetVolume;
  m_reserveBgmVolume = 0;
  if (!m_currentBGM->isPlaying()) {
    PlayBGM(bgmPath, bLoop, targetVolume);
    return;
  }
  auto clip = FindSound(bgmPath);
  if (!clip) {
    m_playMode = EPlayMode::Normal;
    return;
  }
  // A new waiting clip replaces one that may already have started; it starts afresh in the next step.
  if (clip != m_reservedBGM->clip()) m_bPlayStartedReserve = false;
  m_reservedBGM->SetClip(clip);
  m_reservedBGM->SetLoop(bLoop);
}

void SoundManager::StopBGM() {
  m_playMode = EPlayMode::Normal;
  m_currentBgmVolume = 0;
  m_targetBgmVolume = 0;
  m_reserveBgmVolume = 0;
  m_bPlayStartedReserve = false;
  m_currentBGM->Stop();
  m_reservedBGM->Stop();
}

// Sets only the rate and mode; FadeOutStep lowers the volume from its present value and stops the
// channel when it is used up.
void SoundManager::StopBGMWithFadeOut(float fadeFactor) {
  m_volumeUnitPerSecond = fadeFactor;
  m_playMode = EPlayMode::StopWithFadeOut;
}

void SoundManager::PauseBGM() {
  m_currentBGM->Pause();
  m_reservedBGM->Pause();
}

void SoundManager::ResumeBGM() {
  m_currentBGM->Resume();
  m_reservedBGM->Resume();
}

void SoundManager::MuteBGM(bool flag) {
  m_currentBGM->SetMute(flag);
  m_reservedBGM->SetMute(flag);
  m_muteEffect = flag;
}

// The shared channel is silenced through its volume, while effects at a point, which have no
// lasting channel, are held back by the flag when they are asked for.
void SoundManager::MuteEffectSound(bool flag) {
  m_muteEffect = flag;
  m_effectSoundWithoutPosition->SetVolume(flag ? 0.f : 1.f);
}

void SoundManager::LoadEffectSound(std::string_view filePath) {
  auto clip = engine::Audio::Get().LoadClip(filePath);
  if (!clip) {
    engine::Log::Info("[SoundManager]Not found audio clip - " + std::string(filePath));
    return;
  }
  clip->LoadAudioData();
}

std::shared_ptr<AudioClip> SoundManager::PlayEffectSound(std::string_view filePath) {
  auto clip = FindSound(filePath);
  if (clip) m_effectSoundWithoutPosition->PlayOneShot(clip);
  return clip;
}

// Returns the clip even when muting kept it from sounding; null means that it wasn't found.
std::shared_ptr<AudioClip> SoundManager::PlayEffectSound(std::string_view filePath, engine::Vec3 position) {
  auto clip = FindSound(filePath);
  if (clip && !m_muteEffect) AudioSource::PlayClipAtPoint(clip, position);
  return clip;
}

bool SoundManager::IsLoopEffectRunning(const std::string& soundName) const {
  auto it = m_loopSoundObjectTable.find(soundName);
  // An entry alone is not enough: if the loop's object was destroyed elsewhere, its handle is dead
  // and the name may be played again.
  return it != m_loopSoundObjectTable.end() && it->second.alive();
}

void SoundManager::PlayLoopEffectSound(const std::string& soundName, engine::Vec3 position) {
  if (IsLoopEffectRunning(soundName)) return;
  auto clip = FindSound(kLoopSoundFolder + soundName);
  if (!clip) return;
  // Under the manager, so a loop lives until it is switched off, whatever scene comes and goes.
  GameObject* g = GameObject::Create("LoopSound_" + soundName, &transform());
  g->transform().SetPosition(position);
  auto* source = g->AddComponent<AudioSource>();
  source->SetClip(clip);
  source->SetLoop(true);
  source->SetVolume(1);
  source->Play();
  // Assignment rather than insertion, so a dead handle left under this name is replaced.
  m_loopSoundObjectTable[soundName] = source->handle<AudioSource>();
}

void SoundManager::OffLoopEffectSound(const std::string& soundName) {
  auto it = m_loopSoundObjectTable.find(soundName);
  if (it == m_loopSoundObjectTable.end()) return;
  if (AudioSource* source = it->second.get()) {
    source->Stop();
    GameObject::Destroy(&source->gameObject());
  }
  // The entry goes even when its source is already gone.
  m_loopSoundObjectTable.erase(it);
}

// Copies the listener's position at the time of the call; the channel doesn't follow later
// movement.
void SoundManager::SetAudioListener(engine::AudioListener& listener) {
  m_effectSoundWithoutPosition->transform().SetPosition(listener.transform().position());
}

void SoundManager::Update() {
  if (m_duplicate) return;
  float d = engine::Time::deltaTime();
  switch (m_playMode) {
    case EPlayMode::StartWithFadeIn:
      if (m_reservedBGM->clip())
        CrossFadeStep(d);
      else
        FadeInStep(d);
      break;
    case EPlayMode::StopWithFadeOut:
      FadeOutStep(d);
      break;
    case EPlayMode::Normal:
      break;
  }
}

void SoundManager::FadeInStep(float d) {
  if (m_currentBgmVolume < m_targetBgmVolume) {
    m_currentBgmVolume += d * m_volumeUnitPerSecond;
    m_currentBGM->SetVolume(m_currentBgmVolume);
  } else {
    m_playMode = EPlayMode::Normal;
    m_currentBgmVolume = 1;
  }
}

void SoundManager::CrossFadeStep(float d) {
  if (m_currentBgmVolume <= 0 && m_reserveBgmVolume >= m_targetBgmVolume) {
    SwapBGMChannels();
    return;
  }
  m_currentBgmVolume = std::max(0.f, m_currentBgmVolume - d * m_volumeUnitPerSecond);
  m_currentBGM->SetVolume(m_currentBgmVolume);
  if (!m_bPlayStartedReserve && m_currentBGM->volume() < 0.5f) {
    m_reservedBGM->Play();
    m_bPlayStartedReserve = true;
  }
  if (m_bPlayStartedReserve) {
    m_reserveBgmVolume = std::min(1.f, m_reserveBgmVolume + d * m_volumeUnitPerSecond);
    m_reservedBGM->SetVolume(m_reserveBgmVolume);
  }
}

void SoundManager::SwapBGMChannels() {
  // The two channels trade places: the faded-out one waits, emptied, for the next reserved music, so a
  // change of music in play makes and frees nothing.
  AudioSource* faded = m_currentBGM;
  faded->Stop();
  // Without this, the next fade-in would find a clip waiting and cross-fade to the old piece.
  faded->SetClip(nullptr);
  faded->SetLoop(false);
  faded->SetVolume(1);
  m_currentBGM = m_reservedBGM;
  // The reserved volume may have climbed past the target while the old piece was still fading, so
  // it is set exactly here.
  m_currentBGM->SetVolume(m_targetBgmVolume);
  m_currentBGM->gameObject().SetName("CurrentBGM");
  // The music now heard is tracked at the volume it plays at, so a later fade starts from there.
  m_currentBgmVolume = m_targetBgmVolume;
  m_reservedBGM = faded;
  m_reservedBGM->gameObject().SetName("ReservedBGM");
  m_reservedBGM->SetMute(m_muteEffect);
  m_bPlayStartedReserve = false;
  m_playMode = EPlayMode::Normal;
}

void SoundManager::FadeOutStep(float d) {
  m_currentBgmVolume -= d * m_volumeUnitPerSecond;
  // Zero still counts as playing: from 0.5, in steps of 0.25, the volume becomes 0.25, then 0, and
  // the third step stops the channel.
  if (m_currentBgmVolume >= 0) {
    m_currentBGM->SetVolume(m_currentBgmVolume);
  } else {
    m_currentBgmVolume = 0;
    m_currentBGM->Stop();
    m_playMode = EPlayMode::Normal;
  }
}
