#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/app/application.h"
#include "engine/app/engine.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/io/log.h"
#include "engine/io/resources.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// Enough to answer any test; older entries fall off the front.
constexpr size_t kPlayedKept = 4096;

struct MixFormat {
  int rate = MIX_DEFAULT_FREQUENCY;
  int channels = 2;
};

// Kept outside Audio, so the format can be set before an engine or its audio subsystem exists.
MixFormat& Format() {
  static MixFormat format;
  return format;
}

}  // namespace

Audio::Audio()
    : played_(kPlayedKept), deviceAllowed_(!Application::isHeadless()), recording_(Application::isHeadless()) {}

Audio::~Audio() {
  if (deviceOpen_) {
    Mix_HaltChannel(-1);
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(nullptr, nullptr);
  }
  for (Voice& v : voices_) {
    streams_.Stop(v.stream);
    v = Voice{};
  }
  // Clips may outlive us in someone's hands; their samples must not outlive the mixer.
  for (auto& [path, clip] : clips_) clip->ReleaseAudioData();
  clips_.clear();
  if (deviceOpen_) Mix_CloseAudio();
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::SetMixFormat(int rate, int channels) {
  Format().rate = rate;
  Format().channels = channels;
}

Audio& Audio::Get() { return Engine::Get().GetSubsystem<Audio>(); }

bool Audio::EnsureDevice() {
  if (deviceOpen_ || triedDevice_ || !deviceAllowed_) return deviceOpen_;
  Engine* e = Engine::Current();
  if (e && !e->backend().presented()) {
    // The first screen is not held up by the audio libraries; the device opens in the frame after it.
    deviceWanted_ = true;
    return false;
  }
  triedDevice_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("[Audio] no audio device, the game plays silent : ") + SDL_GetError());
    return false;
  }
  // After a failed open the subsystem stays up until we go: quitting it waits for SDL's device watch to
  // notice (100 ms on ALSA), which here would hold up the frame that asked for the first sound.
  audioStarted_ = true;
  // No changes allowed: SDL converts the mixed stream to what the device wants as it plays. The mix is
  // float, since SDL sums float channels without clamping: a pile-up of sounds reaches the limiter whole
  // instead of clipped, and the limiter brings it under full scale before the device's conversion.
  if (Mix_OpenAudioDevice(Format().rate, AUDIO_F32SYS, Format().channels, 1024, nullptr, 0) != 0) {
    Log::Warning(std::string("[Audio] no audio device, the game plays silent : ") + Mix_GetError());
    return false;
  }
  Mix_AllocateChannels(kVoiceCount);
  limiter_.Configure(Format().rate, Format().channels);
  streams_.Configure(Format().rate, Format().channels);
  // The tunes mix first, then the effects' channels over them, then the limiter over the whole.
  Mix_HookMusic(&MusicStreams::Hook, &streams_);
  Mix_SetPostMix(&Audio::PostMix, this);
  deviceOpen_ = true;
  return true;
}

void Audio::OpenWantedDevice() {
  deviceWanted_ = false;
  if (!EnsureDevice()) return;
  // What was made ready or started while the device waited: the clips read now, the voices still
  // sounding (a looping tune, above all) started on their channels.
  for (auto& [path, clip] : clips_)
    if (clip->audioDataWanted()) clip->LoadAudioData();
  for (Voice& v : voices_) {
    if (v.id == kNoVoice || OnMixer(v) || !v.clip->LoadAudioData()) continue;
    PlayOnChannel(v);
    if (v.paused && v.channel >= 0) Mix_Pause(v.channel);
    streams_.SetPaused(v.stream, v.paused);
  }
}

void Audio::PlayOnChannel(Voice& v) {
  if (v.clip->streamed()) {
    v.stream = streams_.Start(v.clip->encoded(), v.loop, MixerGain(v));
    if (v.stream < 0 && !streams_.anyFree()) Log::Warning("[Audio] too many tunes at once, plays silent : " + v.clip->resourcePath());
    else if (v.stream < 0) v.clip->MarkUndecodable("not Ogg Vorbis, or damaged");
    return;
  }
  const int index = static_cast<int>(&v - voices_.data());
  Mix_HaltChannel(index);
  v.channel = Mix_PlayChannelTimed(index, v.clip->chunk(), v.loop ? -1 : 0, -1);
  ApplyGain(v);
}

std::shared_ptr<AudioClip> Audio::LoadClip(std::string_view path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  auto file = Resources::Resolve(path, {".wav", ".ogg"});
  if (!file) return nullptr;
  std::string key(path);
  auto clip = std::make_shared<AudioClip>(key, *file, AudioClip::ProbeLength(*file));
  clips_.emplace(std::move(key), clip);
  played_.KeepName(clip->resourcePath());
  return clip;
}

void Audio::PostMix(void* self, uint8_t* stream, int bytes) {
  auto* audio = static_cast<Audio*>(self);
  MixLimiter& limiter = audio->limiter_;
  const int samples = bytes / static_cast<int>(sizeof(float));
  limiter.Process(reinterpret_cast<float*>(stream), samples);
  const MixLimiter::Stats& s = limiter.stats();
  audio->limitedFrames_.store(s.limitedFrames, std::memory_order_relaxed);
  audio->peakIn_.store(s.peakIn, std::memory_order_relaxed);
  audio->peakOut_.store(s.peakOut, std::memory_order_relaxed);
  audio->minGain_.store(s.minGain, std::memory_order_relaxed);
  // Last, so a reader that sees the frames sees the figures of them.
  audio->mixedFrames_.store(s.frames, std::memory_order_release);
}

MixLimiter::Stats Audio::mixStats() const {
  MixLimiter::Stats s;
  s.frames = mixedFrames_.load(std::memory_order_acquire);
  s.limitedFrames = limitedFrames_.load(std::memory_order_relaxed);
  s.peakIn = peakIn_.load(std::memory_order_relaxed);
  s.peakOut = peakOut_.load(std::memory_order_relaxed);
  s.minGain = minGain_.load(std::memory_order_relaxed);
  return s;
}

Audio::Voice* Audio::Find(VoiceId id) {
  // Free slots carry kNoVoice too, so without this check the search would return one of them.
  if (id == kNoVoice) return nullptr;
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const Audio::Voice* Audio::Find(VoiceId id) const { return const_cast<Audio*>(this)->Find(id); }

// Multiplies the factors without clamping: scale 0.5, spatial 0.5, owner volume 0.8 and listener
// volume 0.5 give 0.1. A voice with no owner follows the listener volume.
float Audio::Gain(const Voice& v) const {
  float g = v.scale * v.spatial;
  bool followListener = true;
  if (v.owner) {
    g *= v.owner->mute() ? 0.f : v.owner->volume();
    followListener = !v.owner->ignoreListenerVolume();
  }
  return followListener ? g * listenerVolume_ : g;
}

int Audio::MixerVolume(const Voice& v) const {
  return static_cast<int>(std::clamp(Gain(v), 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}

// In the mixer's own steps, so a tune sounds as loud streamed as it would from a channel.
float Audio::MixerGain(const Voice& v) const { return static_cast<float>(MixerVolume(v)) / MIX_MAX_VOLUME; }

void Audio::ApplyGain(Voice& v) {
  if (v.channel >= 0) Mix_Volume(v.channel, MixerVolume(v));
  if (v.stream >= 0) streams_.SetGain(v.stream, MixerGain(v));
}

void Audio::Release(Voice& v) {
  if (v.channel >= 0 && deviceOpen_) Mix_HaltChannel(v.channel);
  streams_.Stop(v.stream);
  v = Voice{};
}

Audio::VoiceId Audio::Start(AudioSource* owner, const std::shared_ptr<AudioClip>& clip, bool loop, float scale, bool main,
                            const Vec3* position) {
  if (!clip) return kNoVoice;
  Voice* slot = nullptr;
  for (Voice& v : voices_)
    if (v.id == kNoVoice) {
      slot = &v;
      break;
    }
  if (!slot) {
    // All busy: the oldest one-shot makes room; a channel's own clip and loops are never cut.
    for (Voice& v : voices_)
      if (!v.main && !v.loop && (!slot || v.startOrder < slot->startOrder)) slot = &v;
    if (!slot) return kNoVoice;
    Release(*slot);
  }
  Voice& v = *slot;
  v.id = nextId_++;
  if (nextId_ == kNoVoice) nextId_ = 1;
  v.owner = owner;
  v.clip = clip;
  v.scale = scale;
  v.loop = loop;
  v.main = main;
  v.startOrder = ++startCounter_;
  Vec3 where = position ? *position : (owner ? owner->transform().position() : Vec3{});
  bool positioned = position || (owner && owner->spatial());
  v.spatial = positioned ? AudioListener::Attenuation(where) : 1.f;

  if (clip->LoadAudioData()) PlayOnChannel(v);

  if (!recording_) return v.id;
  played_.Add({clip->resourcePath(), owner ? std::string_view(owner->gameObject().name()) : std::string_view(), Gain(v),
                loop, !main, positioned, where, engine::Time::frameCount()});
  return v.id;
}

void Audio::Stop(VoiceId id) {
  if (Voice* v = Find(id)) Release(*v);
}

bool Audio::IsSounding(VoiceId id) const { return Find(id) != nullptr; }

bool Audio::IsPaused(VoiceId id) const {
  const Voice* v = Find(id);
  return v && v->paused;
}

float Audio::Time(VoiceId id) const {
  const Voice* v = Find(id);
  return v ? static_cast<float>(v->time) : 0.f;
}

void Audio::StopAll(AudioSource* owner) {
  for (Voice& v : voices_)
    if (v.id != kNoVoice && v.owner == owner) Release(v);
}

void Audio::SetPaused(AudioSource* owner, bool paused) {
  for (Voice& v : voices_) {
    if (v.id == kNoVoice || v.owner != owner || v.paused == paused) continue;
    v.paused = paused;
    if (v.channel >= 0) paused ? Mix_Pause(v.channel) : Mix_Resume(v.channel);
    streams_.SetPaused(v.stream, paused);
  }
}

void Audio::RefreshGains(AudioSource* owner) {
  for (Voice& v : voices_)
    if (v.id != kNoVoice && v.owner == owner) ApplyGain(v);
}

void Audio::RefreshAllGains() {
  for (Voice& v : voices_)
    if (v.id != kNoVoice) ApplyGain(v);
}

void Audio::SetListenerVolume(float volume) {
  listenerVolume_ = std::clamp(volume, 0.f, 1.f);
  RefreshAllGains();
}

int Audio::activeVoiceCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != kNoVoice; }));
}

void Audio::LateUpdate() {
  if (deviceWanted_ && Engine::Get().backend().presented()) OpenWantedDevice();
  const float dt = engine::Time::unscaledDeltaTime();
  for (Voice& v : voices_) {
    if (v.id == kNoVoice || v.paused) continue;
    v.time += dt;
    if (v.loop) {
      float len = v.clip->length();
      if (len > 0 && v.time >= len) v.time = std::fmod(v.time, static_cast<double>(len));
      continue;
    }
    bool mixerDone = (v.channel >= 0 && !Mix_Playing(v.channel)) || (v.stream >= 0 && !streams_.Playing(v.stream));
    // With the mixer playing, a clip of unknown length ends when the mixer says so.
    bool timeUp = v.time >= v.clip->length() && (!OnMixer(v) || v.clip->length() > 0);
    if (mixerDone || timeUp) Release(v);
  }
}

}  // namespace engine
