#pragma once
// Fonts by resource path ("Fonts/Sans", resolved with .ttf, .ttc or .otf) or by an
// absolute file path, opened once per pixel size and kept for the life of the program.
#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Fonts {
 public:
  // nullptr (and one warning per path) when the font cannot be found or opened.
  static TTF_Font* Get(std::string_view path, int pixelSize);
};

}  // namespace engine
