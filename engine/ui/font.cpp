#include "engine/ui/font.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/io/log.h"
#include "engine/io/resources.h"

namespace engine {

namespace {

// Closes every font at exit, so leak checkers see nothing left behind.
struct FontCache {
  std::map<std::pair<std::string, int>, TTF_Font*, std::less<>> open;
  std::set<std::string, std::less<>> missing;
  ~FontCache() {
    for (auto& [key, font] : open) TTF_CloseFont(font);
    if (TTF_WasInit()) TTF_Quit();
  }
};

}  // namespace

TTF_Font* Fonts::Get(std::string_view path, int pixelSize) {
  static FontCache cache;
  auto& open = cache.open;
  auto& missing = cache.missing;
  if (pixelSize < 1) pixelSize = 1;
  auto key = std::make_pair(std::string(path), pixelSize);
  if (auto it = open.find(key); it != open.end()) return it->second;
  if (missing.count(path)) return nullptr;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("[Font] cannot start the font library - ") + TTF_GetError());
    missing.emplace(path);
    return nullptr;
  }
  std::string file;
  if (!path.empty() && path.front() == '/') {
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::path(std::string(path)), ec)) file = path;
  } else if (auto resolved = Resources::Resolve(path, {".ttf", ".ttc", ".otf", ""})) {
    file = resolved->string();
  }
  if (file.empty()) {
    Log::Warning("[Font] not found : " + std::string(path));
    missing.emplace(path);
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) {
    Log::Warning("[Font] cannot open : " + file + " - " + TTF_GetError());
    missing.emplace(path);
    return nullptr;
  }
  open.emplace(std::move(key), font);
  return font;
}

}  // namespace engine
