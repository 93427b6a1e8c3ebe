#pragma once
// Reading the committed sprite sheets back: file lists, bytes and PNG headers.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sprites_test {

std::filesystem::path SpritesFolder();

// Paths relative to `root` of every generated file (.png, .json), sorted.
std::vector<std::string> SheetFilesUnder(const std::filesystem::path& root);

std::vector<char> Bytes(const std::filesystem::path& file);

struct PngHeader {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = 0;
};
// Nothing when the file is not a PNG with an IHDR chunk first.
std::optional<PngHeader> ReadPngHeader(const std::filesystem::path& file);

}  // namespace sprites_test
