#pragma once
// An Ogg Vorbis file decoded as it plays, from its encoded bytes in memory. A long tune decoded whole
// holds megabytes of float samples; streamed, it holds its file and a decoder's working memory. The
// decoder works in an arena of its own, kept across files, so opening another tune of the same kind and
// reading allocate nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct stb_vorbis;

namespace engine {

class VorbisStream {
 public:
  VorbisStream();
  ~VorbisStream();
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  // Starts decoding `encoded`, which must outlive the stream or the next Open. False when it is not
  // Ogg Vorbis or is damaged.
  bool Open(std::span<const uint8_t> encoded);
  void Close();
  bool open() const { return vorbis_ != nullptr; }
  int rate() const { return rate_; }
  int channels() const { return channels_; }

  // Up to `frames` frames, interleaved at the file's channel count; fewer only at the end of the file.
  int Read(float* out, int frames);
  // Back to the first sample, for a tune that loops.
  bool Rewind();

 private:
  stb_vorbis* vorbis_ = nullptr;
  std::unique_ptr<char[]> arena_;
  int arenaBytes_ = 0;
  int rate_ = 0;
  int channels_ = 0;
};

}  // namespace engine
