/*
 * Fills the same function table from the linked library, so Get never returns null here.
 */
#include "engine/audio/mixer_library.h"

namespace engine {

const MixerLibrary* MixerLibrary::Get() {
  // Matched by position: Pause and Resume share a type, so swapping them would still compile.
  static const MixerLibrary linked{&Mix_OpenAudioDevice, &Mix_CloseAudio,   &Mix_QuerySpec,   &Mix_AllocateChannels,
                                   &Mix_SetPostMix,      &Mix_HookMusic, &Mix_LoadWAV_RW,   &Mix_FreeChunk,   &Mix_PlayChannelTimed,
                                   &Mix_HaltChannel,     &Mix_Volume,       &Mix_Pause,       &Mix_Resume,
                                   &Mix_Playing};
  return &linked;
}

}  // namespace engine
