#include "engine/render/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/io/log.h"
#include "engine/io/resources.h"

namespace engine {
namespace {

std::map<std::string, std::unique_ptr<SpriteSheet>, std::less<>>& SheetCache() {
  static std::map<std::string, std::unique_ptr<SpriteSheet>, std::less<>> cache;
  return cache;
}

void EnsureImageInit() {
  static bool done = false;
  if (!done) {
    IMG_Init(IMG_INIT_PNG);
    done = true;
  }
}

}  // namespace

SDL_Surface* LoadImageRgba(const std::string& file) {
  EnsureImageInit();
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return rgba;
}

SpriteSheet::~SpriteSheet() {
  if (surface_) SDL_FreeSurface(surface_);
}

const Sprite* SpriteSheet::Frame(std::string_view name) const {
  for (auto& f : frames_)
    if (f->name == name) return f.get();
  return nullptr;
}

const SpriteAnimation* SpriteSheet::Animation(std::string_view name) const {
  for (auto& a : animations_)
    if (a->name == name) return a.get();
  return nullptr;
}

std::unique_ptr<SpriteSheet> SpriteSheet::Create(std::string path, SDL_Surface* surface, std::string_view sidecar) {
  std::unique_ptr<SpriteSheet> sheet(new SpriteSheet());
  sheet->path_ = std::move(path);
  sheet->surface_ = surface;
  const int imageW = surface ? surface->w : 0, imageH = surface ? surface->h : 0;
  auto whole = [&] {
    auto s = std::make_unique<Sprite>();
    s->sheet = sheet.get();
    s->w = imageW;
    s->h = imageH;
    s->pixelsPerUnit = sheet->pixelsPerUnit_;
    sheet->frames_.push_back(std::move(s));
  };
  if (sidecar.empty()) {
    whole();
    return sheet;
  }
  try {
    auto json = nlohmann::json::parse(sidecar);
    sheet->pixelsPerUnit_ = json.value("pixelsPerUnit", 25.f);
    if (sheet->pixelsPerUnit_ <= 0) sheet->pixelsPerUnit_ = 25.f;
    if (auto frames = json.find("frames"); frames != json.end() && frames->is_object()) {
      for (auto& [name, f] : frames->items()) {
        auto s = std::make_unique<Sprite>();
        s->sheet = sheet.get();
        s->name = name;
        s->x = f.value("x", 0);
        s->y = f.value("y", 0);
        s->w = f.value("w", 0);
        s->h = f.value("h", 0);
        s->pixelsPerUnit = sheet->pixelsPerUnit_;
        if (auto p = f.find("pivot"); p != f.end() && p->is_array() && p->size() == 2)
          s->pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
        // Sidecars list the borders as [left, top, right, bottom]; the sprite keeps them bottom-up.
        if (auto b = f.find("border"); b != f.end() && b->is_array() && b->size() == 4) {
          static constexpr int kFromSidecar[4] = {0, 3, 2, 1};
          for (int i = 0; i < 4; ++i) s->border[i] = (*b)[static_cast<size_t>(kFromSidecar[i])].get<int>();
        }
        // A frame that reaches outside the image would read past the pixels; clip it to the image,
        // comparing by subtraction, as a huge offset plus a size would overflow.
        if (s->x < 0 || s->y < 0 || s->w <= 0 || s->h <= 0 || s->x > imageW - s->w || s->y > imageH - s->h) {
          Log::Warning("[Sprites] frame outside its sheet : " + sheet->path_ + "#" + name);
          s->x = std::clamp(s->x, 0, imageW);
          s->y = std::clamp(s->y, 0, imageH);
          s->w = std::clamp(s->w, 0, imageW - s->x);
          s->h = std::clamp(s->h, 0, imageH - s->y);
        }
        sheet->frames_.push_back(std::move(s));
      }
    }
    if (auto anims = json.find("animations"); anims != json.end() && anims->is_object()) {
      for (auto& [name, a] : anims->items()) {
        auto anim = std::make_unique<SpriteAnimation>();
        anim->name = name;
        anim->fps = a.value("fps", 10.f);
        anim->loop = a.value("loop", true);
        for (auto& fname : a.value("frames", nlohmann::json::array())) {
          const Sprite* frame = fname.is_string() ? sheet->Frame(fname.get<std::string>()) : nullptr;
          if (frame)
            anim->frames.push_back(frame);
          else
            Log::Warning("[Sprites] animation frame not found : " + sheet->path_ + "@" + name + " - " + fname.dump());
        }
        if (auto events = a.find("events"); events != a.end() && events->is_object()) {
          for (auto& [frameText, function] : events->items()) {
            int frame = -1;
            auto [end, ec] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), frame);
            if (ec != std::errc() || end != frameText.data() + frameText.size() || frame < 0 ||
                frame >= static_cast<int>(anim->frames.size()) || !function.is_string()) {
              Log::Warning("[Sprites] bad animation event : " + sheet->path_ + "@" + name + " - " + frameText);
              continue;
            }
            anim->events.push_back({frame, function.get<std::string>()});
          }
          std::sort(anim->events.begin(), anim->events.end(),
                    [](const SpriteAnimation::Event& x, const SpriteAnimation::Event& y) { return x.frame < y.frame; });
        }
        sheet->animations_.push_back(std::move(anim));
      }
    }
  } catch (const nlohmann::json::exception& e) {
    Log::Error("[Sprites] bad sheet description : " + sheet->path_ + " - " + e.what());
    sheet->frames_.clear();
    sheet->animations_.clear();
    sheet->pixelsPerUnit_ = 25.f;
  }
  if (sheet->frames_.empty()) whole();
  return sheet;
}

const SpriteSheet* Sprites::Register(std::string path, SDL_Surface* surface, std::string_view sidecar) {
  auto sheet = SpriteSheet::Create(path, surface, sidecar);
  const SpriteSheet* raw = sheet.get();
  auto& slot = SheetCache()["@" + path];
  // Sprites of a replaced sheet may still be on renderers: it is kept, never freed under them.
  static std::vector<std::unique_ptr<SpriteSheet>> replaced;
  if (slot) replaced.push_back(std::move(slot));
  slot = std::move(sheet);
  return raw;
}

const SpriteSheet* Sprites::LoadSheet(std::string_view path) {
  auto& cache = SheetCache();
  if (auto it = cache.find("@" + std::string(path)); it != cache.end()) return it->second.get();
  auto file = Resources::Resolve(path, {".png"});
  if (!file) {
    Log::Warning("[Sprites] not found : " + std::string(path));
    return nullptr;
  }
  std::string key = file->string();
  if (auto it = cache.find(key); it != cache.end()) return it->second.get();
  SDL_Surface* surface = LoadImageRgba(key);
  if (!surface) {
    Log::Warning("[Sprites] cannot read image : " + key + " - " + IMG_GetError());
    return nullptr;
  }
  std::string sidecar;
  std::filesystem::path json = *file;
  json.replace_extension(".json");
  if (auto bytes = Resources::ReadFile(json)) sidecar.assign(bytes->begin(), bytes->end());
  auto sheet = SpriteSheet::Create(std::string(path), surface, sidecar);
  const SpriteSheet* raw = sheet.get();
  cache[key] = std::move(sheet);
  return raw;
}

const Sprite* Sprites::Load(std::string_view reference) {
  size_t hash = reference.find('#');
  std::string_view path = reference.substr(0, hash);
  const SpriteSheet* sheet = LoadSheet(path);
  if (!sheet) return nullptr;
  if (hash == std::string_view::npos) return sheet->frames().front().get();
  const Sprite* s = sheet->Frame(reference.substr(hash + 1));
  if (!s) Log::Warning("[Sprites] frame not found : " + std::string(reference));
  return s;
}

const SpriteAnimation* Sprites::LoadAnimation(std::string_view reference) {
  size_t at = reference.find('@');
  if (at == std::string_view::npos) {
    Log::Warning("[Sprites] not an animation reference : " + std::string(reference));
    return nullptr;
  }
  const SpriteSheet* sheet = LoadSheet(reference.substr(0, at));
  if (!sheet) return nullptr;
  const SpriteAnimation* a = sheet->Animation(reference.substr(at + 1));
  if (!a) Log::Warning("[Sprites] animation not found : " + std::string(reference));
  return a;
}

}  // namespace engine
