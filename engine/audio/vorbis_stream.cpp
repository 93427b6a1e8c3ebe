#include "engine/audio/vorbis_stream.h"

// SDL2_mixer is linked statically with a Vorbis decoder of the same names inside: ours
// are renamed, so the two copies never meet at link time.
#define stb_vorbis_close skyrung_stb_vorbis_close
#define stb_vorbis_get_comment skyrung_stb_vorbis_get_comment
#define stb_vorbis_get_error skyrung_stb_vorbis_get_error
#define stb_vorbis_get_file_offset skyrung_stb_vorbis_get_file_offset
#define stb_vorbis_get_frame_float skyrung_stb_vorbis_get_frame_float
#define stb_vorbis_get_info skyrung_stb_vorbis_get_info
#define stb_vorbis_get_sample_offset skyrung_stb_vorbis_get_sample_offset
#define stb_vorbis_get_samples_float skyrung_stb_vorbis_get_samples_float
#define stb_vorbis_get_samples_float_interleaved skyrung_stb_vorbis_get_samples_float_interleaved
#define stb_vorbis_open_memory skyrung_stb_vorbis_open_memory
#define stb_vorbis_seek skyrung_stb_vorbis_seek
#define stb_vorbis_seek_frame skyrung_stb_vorbis_seek_frame
#define stb_vorbis_seek_start skyrung_stb_vorbis_seek_start
#define stb_vorbis_stream_length_in_samples skyrung_stb_vorbis_stream_length_in_samples
#define stb_vorbis_stream_length_in_seconds skyrung_stb_vorbis_stream_length_in_seconds
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_INTEGER_CONVERSION
#include <stb_vorbis.h>

namespace engine {
namespace {

// Enough for the game's mono tunes; a file that needs more doubles it, up to the most any sane file asks.
constexpr int kFirstArenaBytes = 256 * 1024;
constexpr int kMostArenaBytes = 8 * 1024 * 1024;

}  // namespace

VorbisStream::VorbisStream() = default;

VorbisStream::~VorbisStream() { Close(); }

bool VorbisStream::Open(std::span<const uint8_t> encoded) {
  Close();
  if (encoded.empty() || encoded.size() > static_cast<size_t>(INT32_MAX)) return false;
  for (int bytes = arenaBytes_ > 0 ? arenaBytes_ : kFirstArenaBytes; bytes <= kMostArenaBytes; bytes *= 2) {
    if (bytes > arenaBytes_) {
      arena_ = std::make_unique<char[]>(static_cast<size_t>(bytes));
      arenaBytes_ = bytes;
    }
    const stb_vorbis_alloc arena{arena_.get(), arenaBytes_};
    int error = 0;
    vorbis_ = stb_vorbis_open_memory(encoded.data(), static_cast<int>(encoded.size()), &error, &arena);
    if (vorbis_) break;
    if (error != VORBIS_outofmem) return false;
  }
  if (!vorbis_) return false;
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis_);
  rate_ = static_cast<int>(info.sample_rate);
  channels_ = info.channels;
  if (rate_ <= 0 || channels_ <= 0) {
    Close();
    return false;
  }
  return true;
}

void VorbisStream::Close() {
  // The decoder lives in the arena: closing frees nothing of ours.
  if (vorbis_) stb_vorbis_close(vorbis_);
  vorbis_ = nullptr;
  rate_ = channels_ = 0;
}

int VorbisStream::Read(float* out, int frames) {
  if (!vorbis_ || frames <= 0) return 0;
  return stb_vorbis_get_samples_float_interleaved(vorbis_, channels_, out, frames * channels_);
}

bool VorbisStream::Rewind() { return vorbis_ && stb_vorbis_seek_start(vorbis_); }

}  // namespace engine
