#include "engine/audio/audio_listener.h"

#include <algorithm>

#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// Heard at full volume within this distance, then falling off as 1/d, silent beyond the far one.
constexpr float kNearDistance = 1;
constexpr float kFarDistance = 50;

Audio* LiveAudio() {
  Engine* e = Engine::Current();
  return e ? e->FindSubsystem<Audio>() : nullptr;
}

}  // namespace

AudioListener::~AudioListener() {
  if (Audio* a = LiveAudio(); a && a->listener() == this) a->SetListener(nullptr);
}

void AudioListener::OnEnable() { Audio::Get().SetListener(this); }

void AudioListener::OnDisable() {
  if (Audio* a = LiveAudio(); a && a->listener() == this) a->SetListener(nullptr);
}

AudioListener* AudioListener::current() {
  Audio* a = LiveAudio();
  return a ? a->listener() : nullptr;
}

Vec3 AudioListener::HearingPosition() {
  AudioListener* l = current();
  return l ? l->transform().position() : Vec3{};
}

float AudioListener::volume() {
  Audio* a = LiveAudio();
  return a ? a->listenerVolume() : 1.f;
}

void AudioListener::SetVolume(float volume) { Audio::Get().SetListenerVolume(volume); }

float AudioListener::Attenuation(Vec3 position) {
  // The camera stands back on the depth axis; only the distance in the game's plane counts.
  Vec3 d = position - HearingPosition();
  float distance = Vec2(d.x, d.y).Length();
  if (distance <= kNearDistance) return 1;
  if (distance >= kFarDistance) return 0;
  return kNearDistance / distance;
}

}  // namespace engine
