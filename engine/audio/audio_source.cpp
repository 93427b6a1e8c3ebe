/*
 * Turns calls on a channel into voices of the Audio subsystem, keeping here just the settings and
 * the id of the clip's own voice. One-shots start under the same owner but their ids are dropped,
 * so they are reached through the calls that take the channel itself, StopAll and SetPaused.
 * Volume and mute are stored first, then the subsystem is told to refresh the gains.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/audio/audio_clip.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// Null while no engine is current or it has no Audio; setters then still store their value, and
// queries answer false or zero.
Audio* LiveAudio() {
  Engine* e = Engine::Current();
  return e ? e->FindSubsystem<Audio>() : nullptr;
}

}  // namespace

AudioSource::~AudioSource() {
  if (Audio* a = LiveAudio()) a->StopAll(this);
}

// The sound log names what played by this object's name; kept as the object is made, not in play.
void AudioSource::Awake() {
  if (Audio* a = LiveAudio()) a->KeepName(gameObject().name());
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the clip already held leaves its playback unbroken.
  if (clip == clip_) return;
  if (Audio* a = LiveAudio()) a->Stop(main_);
  main_ = Audio::kNoVoice;
  paused_ = false;
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.f, 1.f);
  if (Audio* a = LiveAudio()) a->RefreshGains(this);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (Audio* a = LiveAudio()) a->RefreshGains(this);
}

void AudioSource::SetIgnoreListenerVolume(bool ignore) {
  ignoreListenerVolume_ = ignore;
  if (Audio* a = LiveAudio()) a->RefreshGains(this);
}

void AudioSource::SetSpatial(bool spatial) { spatial_ = spatial; }

void AudioSource::Play() {
  // An inactive channel plays nothing, as a disabled one stops.
  if (!isActiveAndEnabled() || !clip_) return;
  Audio& a = Audio::Get();
  // main_ holds one id, so the old voice must end before its id is overwritten.
  a.Stop(main_);
  paused_ = false;
  main_ = a.Start(this, clip_, loop_, 1, true);
}

void AudioSource::Stop() {
  paused_ = false;
  main_ = Audio::kNoVoice;
  if (Audio* a = LiveAudio()) a->StopAll(this);
}

void AudioSource::Pause() {
  paused_ = true;
  if (Audio* a = LiveAudio()) a->SetPaused(this, true);
}

void AudioSource::Resume() {
  paused_ = false;
  if (Audio* a = LiveAudio()) a->SetPaused(this, false);
}

bool AudioSource::isPlaying() const {
  Audio* a = LiveAudio();
  // Asks about the clip's voice alone: one-shots sounding on the channel do not count.
  return a && a->IsSounding(main_) && !a->IsPaused(main_);
}

bool AudioSource::isPaused() const {
  Audio* a = LiveAudio();
  return a && a->IsPaused(main_);
}

float AudioSource::time() const {
  Audio* a = LiveAudio();
  return a ? a->Time(main_) : 0.f;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
  if (!isActiveAndEnabled() || !clip) return;
  Audio& a = Audio::Get();
  // The scale has a floor but no ceiling: 1.5 goes through as 1.5.
  Audio::VoiceId id = a.Start(this, clip, false, std::max(0.f, volumeScale), false);
  // A one-shot on a paused channel waits with it.
  if (paused_ && id != Audio::kNoVoice) a.SetPaused(this, true);
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, Vec3 position, float volume) {
  if (!clip) return;
  Audio::Get().Start(nullptr, clip, false, std::clamp(volume, 0.f, 1.f), false, &position);
}

}  // namespace engine
