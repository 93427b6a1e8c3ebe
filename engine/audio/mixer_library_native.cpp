/*
 * Opens SDL2_mixer at run time and fills the function table by symbol name, once per process. The
 * table is handed out complete or not at all, so callers test one pointer rather than each
 * function.
 */
#include "engine/audio/mixer_library.h"

#include <mutex>

#include "engine/io/log.h"
#include "engine/util/shared_library_native.h"

namespace engine {
namespace {

const MixerLibrary* Load() {
  // The soname the build linked against: SDL2_mixer keeps it for every 2.x release.
  void* lib = OpenSharedLibrary("libSDL2_mixer-2.0.so.0", "[Audio] cannot load SDL2_mixer, the game plays silent");
  if (!lib) return nullptr;
  // Static because the pointer returned is kept for the rest of the run.
  static MixerLibrary mix;
  // The chain stops at the first name that fails to bind, leaving the later pointers null.
  const bool bound =
      BindSymbol(lib, "Mix_OpenAudioDevice", mix.OpenAudioDevice) && BindSymbol(lib, "Mix_CloseAudio", mix.CloseAudio) &&
      BindSymbol(lib, "Mix_QuerySpec", mix.QuerySpec) && BindSymbol(lib, "Mix_AllocateChannels", mix.AllocateChannels) &&
      BindSymbol(lib, "Mix_SetPostMix", mix.SetPostMix) &&
      BindSymbol(lib, "Mix_HookMusic", mix.HookMusic) && BindSymbol(lib, "Mix_LoadWAV_RW", mix.LoadWAV_RW) &&
      BindSymbol(lib, "Mix_FreeChunk", mix.FreeChunk) && BindSymbol(lib, "Mix_PlayChannelTimed", mix.PlayChannelTimed) &&
      BindSymbol(lib, "Mix_HaltChannel", mix.HaltChannel) && BindSymbol(lib, "Mix_Volume", mix.Volume) &&
      BindSymbol(lib, "Mix_Pause", mix.Pause) && BindSymbol(lib, "Mix_Resume", mix.Resume) && BindSymbol(lib, "Mix_Playing", mix.Playing);
  if (!bound) {
    Log::Error("[Audio] SDL2_mixer lacks a function the mixer uses, the game plays silent");
    return nullptr;
  }
  return &mix;
}

}  // namespace

const MixerLibrary* MixerLibrary::Get() {
  static std::once_flag once;
  static const MixerLibrary* loaded = nullptr;
  // A failed load is remembered as well: later calls return null without trying again, and threads
  // arriving together wait for the one result.
  std::call_once(once, [] { loaded = Load(); });
  return loaded;
}

}  // namespace engine
