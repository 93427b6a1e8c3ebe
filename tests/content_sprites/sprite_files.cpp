/*
 * Finds the sprite files in the source tree and reads them back as raw bytes or as the few PNG
 * header fields the tests need. SheetFilesUnder sorts its result, so two folders can be compared
 * list against list.
 */
#include "content_sprites/sprite_files.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace sprites_test {

fs::path SpritesFolder() { return fs::path(SKYRUNG_SOURCE_DIR) / "resources" / "Sprites"; }

std::vector<std::string> SheetFilesUnder(const fs::path& root) {
  std::vector<std::string> out;
  // Without this test the iterator would throw on a missing folder; callers get an empty list
  // instead.
  if (!fs::is_directory(root)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".png" || ext == ".json"))
      out.push_back(fs::relative(entry.path(), root).generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<char> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<PngHeader> ReadPngHeader(const fs::path& file) {
  const std::vector<char> b = Bytes(file);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 33 bytes is the signature (8) plus a full IHDR chunk: length 4, type 4, data 13 and checksum
  // 4. An unreadable file arrives empty and stops here too.
  if (b.size() < 33 || !std::equal(kSignature, kSignature + 8, b.begin(),
                                   [](unsigned char s, char c) { return s == static_cast<unsigned char>(c); }))
    return std::nullopt;
  if (std::string(b.begin() + 12, b.begin() + 16) != "IHDR") return std::nullopt;
  // PNG numbers are big-endian. The casts matter where char is signed: a width byte of 180 would
  // otherwise read as -76.
  auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(b[at]) << 24) | (static_cast<unsigned char>(b[at + 1]) << 16) |
           (static_cast<unsigned char>(b[at + 2]) << 8) | static_cast<unsigned char>(b[at + 3]);
  };
  PngHeader h;
  h.width = be32(16);
  h.height = be32(20);
  h.bitDepth = static_cast<unsigned char>(b[24]);
  h.colourType = static_cast<unsigned char>(b[25]);
  return h;
}

}  // namespace sprites_test
