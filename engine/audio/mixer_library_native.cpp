#include "engine/audio/mixer_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "engine/io/log.h"

namespace engine {
namespace {

template <class F>
bool Bind(void* lib, const char* name, F& to) {
  to = reinterpret_cast<F>(dlsym(lib, name));
  return to != nullptr;
}

const MixerLibrary* Load() {
  // The soname the build linked against: SDL2_mixer keeps it for every 2.x release.
  void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    Log::Error(std::string("[Audio] cannot load SDL2_mixer, the game plays silent : ") + (why ? why : "unknown"));
    return nullptr;
  }
  static MixerLibrary mix;
  const bool bound =
      Bind(lib, "Mix_OpenAudioDevice", mix.OpenAudioDevice) && Bind(lib, "Mix_CloseAudio", mix.CloseAudio) &&
      Bind(lib, "Mix_QuerySpec", mix.QuerySpec) && Bind(lib, "Mix_AllocateChannels", mix.AllocateChannels) &&
      Bind(lib, "Mix_SetPostMix", mix.SetPostMix) && Bind(lib, "Mix_LoadWAV_RW", mix.LoadWAV_RW) &&
      Bind(lib, "Mix_FreeChunk", mix.FreeChunk) && Bind(lib, "Mix_PlayChannelTimed", mix.PlayChannelTimed) &&
      Bind(lib, "Mix_HaltChannel", mix.HaltChannel) && Bind(lib, "Mix_Volume", mix.Volume) &&
      Bind(lib, "Mix_Pause", mix.Pause) && Bind(lib, "Mix_Resume", mix.Resume) && Bind(lib, "Mix_Playing", mix.Playing);
  if (!bound) {
    Log::Error("[Audio] SDL2_mixer lacks a function the mixer uses, the game plays silent");
    return nullptr;
  }
  // The library stays loaded for the life of the process, as a linked one would.
  return &mix;
}

}  // namespace

const MixerLibrary* MixerLibrary::Get() {
  static std::once_flag once;
  static const MixerLibrary* loaded = nullptr;
  std::call_once(once, [] { loaded = Load(); });
  return loaded;
}

}  // namespace engine
