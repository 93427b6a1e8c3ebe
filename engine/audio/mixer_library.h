#pragma once
// SDL2_mixer's functions the audio subsystem calls. On the desktop the library is loaded when the device
// first opens rather than with the game: Debian's build brings a dozen libraries (fluidsynth, glib, jack,
// ...) that would otherwise be loaded and relocated before main, on the way to a first screen that plays
// nothing yet. The browser build links it.
#include <SDL_mixer.h>

namespace engine {

struct MixerLibrary {
  decltype(&::Mix_OpenAudioDevice) OpenAudioDevice;
  decltype(&::Mix_CloseAudio) CloseAudio;
  decltype(&::Mix_QuerySpec) QuerySpec;
  decltype(&::Mix_AllocateChannels) AllocateChannels;
  decltype(&::Mix_SetPostMix) SetPostMix;
  decltype(&::Mix_HookMusic) HookMusic;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
  decltype(&::Mix_FreeChunk) FreeChunk;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
  decltype(&::Mix_HaltChannel) HaltChannel;
  decltype(&::Mix_Volume) Volume;
  decltype(&::Mix_Pause) Pause;
  decltype(&::Mix_Resume) Resume;
  decltype(&::Mix_Playing) Playing;

  // The library, loaded on the first call; null (said once in the log) when it cannot be loaded, and the
  // game plays silent.
  static const MixerLibrary* Get();
};

}  // namespace engine
