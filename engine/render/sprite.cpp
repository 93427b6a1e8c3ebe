/*
 * Turns PNG images and their optional JSON sidecars into sheets of frames and animations, found by
 * text reference. A reference goes from Load or LoadAnimation through LoadSheet, which tries one
 * process-wide cache before the disk, to SpriteSheet::Create, which parses the sidecar and clips
 * its frames to the image. Sheets given to Register share that cache and win over files. A sheet
 * owns its surface, frames and animations and stays alive once cached, so the pointers handed out
 * hold until the program's statics are destroyed.
 */
#include "engine/render/sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "engine/io/log.h"
#include "engine/io/resources.h"

namespace engine {
namespace {

// Two kinds of key live here: "@" plus the path for registered sheets, and the resolved file name
// for those read from disk.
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

// A sidecar is outside input: a number its field cannot hold is a load error, never a wrapped value.
int IntNumber(const nlohmann::json& v, const std::string& what) {
  if (v.is_number()) {
    // Reads by stored kind, since an unsigned value above the int64_t range would turn negative if
    // read as signed. A double holds every int exactly, so the range test is exact at both ends.
    double d = v.is_number_unsigned()  ? static_cast<double>(v.get<uint64_t>())
               : v.is_number_integer() ? static_cast<double>(v.get<int64_t>())
                                       : v.get<double>();
    if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) {
      // A fraction is cut toward zero: 2.9 gives 2, while 3000000000 fails the test and throws.
      return v.is_number_float() ? static_cast<int>(d) : static_cast<int>(v.get<int64_t>());
    }
    throw std::out_of_range(what + " is outside the int range");
  }
  return v.get<int>();  // not a number: the reader's own type error
}

float FloatNumber(const nlohmann::json& v, const std::string& what) {
  if (v.is_number()) {
    double d = v.get<double>();
    // Checked before the cast, as converting a double beyond the float range is undefined: 1e39
    // throws.
    if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
    throw std::out_of_range(what + " is outside the float range");
  }
  return v.get<float>();
}

// A missing key reads as 0, so a frame without "w" or "h" fails Create's bounds test and ends up
// empty.
int IntMember(const nlohmann::json& object, const char* key, const std::string& where) {
  if (!object.is_object()) return object.value(key, 0);  // the reader's own type error
  auto it = object.find(key);
  return it == object.end() ? 0 : IntNumber(*it, where + " " + key);
}

float FloatMember(const nlohmann::json& object, const char* key, float fallback, const std::string& where) {
  if (!object.is_object()) return object.value(key, fallback);
  auto it = object.find(key);
  return it == object.end() ? fallback : FloatNumber(*it, where + " " + key);
}

}  // namespace

// The caller owns the result; null means reading or converting failed. RGBA32 puts the bytes in
// memory as R, G, B, A on any machine, whatever the image held.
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

// Takes ownership of the surface. The sheet comes out with at least one frame, which Sprites::Load
// needs when it takes the front one. A null surface counts as a 0 x 0 image.
std::unique_ptr<SpriteSheet> SpriteSheet::Create(std::string path, SDL_Surface* surface, std::string_view sidecar) {
  std::unique_ptr<SpriteSheet> sheet(new SpriteSheet());
  sheet->path_ = std::move(path);
  sheet->surface_ = surface;
  const int imageW = surface ? surface->w : 0, imageH = surface ? surface->h : 0;
  // Adds one unnamed frame over the whole image. It copies pixelsPerUnit_ when called, so the
  // catch block resets that first.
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
    sheet->pixelsPerUnit_ = FloatMember(json, "pixelsPerUnit", 25.f, "pixelsPerUnit");
    if (sheet->pixelsPerUnit_ <= 0) sheet->pixelsPerUnit_ = 25.f;
    // Frames must come before animations, which look them up by name. nlohmann::json walks an
    // object in key order, not file order: "b" written before "a" still leaves "a" as the front
    // frame.
    if (auto frames = json.find("frames"); frames != json.end() && frames->is_object()) {
      for (auto& [name, f] : frames->items()) {
        auto s = std::make_unique<Sprite>();
        s->sheet = sheet.get();
        s->name = name;
        s->x = IntMember(f, "x", name);
        s->y = IntMember(f, "y", name);
        s->w = IntMember(f, "w", name);
        s->h = IntMember(f, "h", name);
        s->pixelsPerUnit = sheet->pixelsPerUnit_;
        if (auto p = f.find("pivot"); p != f.end() && p->is_array() && p->size() == 2)
          s->pivot = {FloatNumber((*p)[0], name + " pivot"), FloatNumber((*p)[1], name + " pivot")};
        // Sidecars list the borders as [left, top, right, bottom]; the sprite keeps them bottom-up.
        if (auto b = f.find("border"); b != f.end() && b->is_array() && b->size() == 4) {
          // Which sidecar entry each border takes: [1, 2, 3, 4] is stored as {1, 4, 3, 2}.
          static constexpr int kFromSidecar[4] = {0, 3, 2, 1};
          for (int i = 0; i < 4; ++i) s->border[i] = IntNumber((*b)[static_cast<size_t>(kFromSidecar[i])], name + " border");
        }
        // A frame that reaches outside the image would read past the pixels; clip it to the image,
        // comparing by subtraction, as a huge offset plus a size would overflow.
        if (s->x < 0 || s->y < 0 || s->w <= 0 || s->h <= 0 || s->x > imageW - s->w || s->y > imageH - s->h) {
          Log::Warning("[Sprites] frame outside its sheet : " + sheet->path_ + "#" + name);
          // The offsets go first, so the room left for the size is never negative. In an image 64
          // wide, x = 60 with w = 16 is caught as 60 > 48 and w becomes 4; x = 70 gives x = 64 and
          // w = 0.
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
        anim->fps = FloatMember(a, "fps", 10.f, name);
        // A value that is not a boolean throws, which costs the sheet its whole description, while
        // an unknown frame name below is only logged and skipped.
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
            // The whole key must be a number: "3x" stops from_chars early and is refused. The
            // index is checked against the frames found, so with four of them 3 is the highest
            // accepted.
            auto [end, ec] = std::from_chars(frameText.data(), frameText.data() + frameText.size(), frame);
            if (ec != std::errc() || end != frameText.data() + frameText.size() || frame < 0 ||
                frame >= static_cast<int>(anim->frames.size()) || !function.is_string()) {
              Log::Warning("[Sprites] bad animation event : " + sheet->path_ + "@" + name + " - " + frameText);
              continue;
            }
            anim->events.push_back({frame, function.get<std::string>()});
          }
          // Keys arrive in text order, "10" before "2", so they are put in numeric order here.
          std::sort(anim->events.begin(), anim->events.end(),
                    [](const SpriteAnimation::Event& x, const SpriteAnimation::Event& y) { return x.frame < y.frame; });
        }
        sheet->animations_.push_back(std::move(anim));
      }
    }
  } catch (const std::exception& e) {
    Log::Error("[Sprites] bad sheet description : " + sheet->path_ + " - " + e.what());
    // Animations point into frames_, so both are dropped together, even if a single late entry was
    // bad.
    sheet->frames_.clear();
    sheet->animations_.clear();
    sheet->pixelsPerUnit_ = 25.f;
  }
  if (sheet->frames_.empty()) whole();
  return sheet;
}

// Takes ownership of the surface through Create, which gets a copy of the path because the key is
// still to be built from it.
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

// RenderSystem::Render compares this with the count it last saw to know when to prepare textures.
size_t Sprites::SheetCount() { return SheetCache().size(); }

void Sprites::ForEachSheet(const std::function<void(const SpriteSheet&)>& visit) {
  for (const auto& [key, sheet] : SheetCache())
    if (sheet) visit(*sheet);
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
  // Different references may resolve to one file; they share its sheet, whose path_ keeps the
  // first spelling.
  if (auto it = cache.find(key); it != cache.end()) return it->second.get();
  SDL_Surface* surface = LoadImageRgba(key);
  // Failures are not cached, so the next request tries the file again and logs again.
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
  // Without '#' the front frame stands for the sheet: the whole image, or the first name in key
  // order.
  if (hash == std::string_view::npos) return sheet->frames().front().get();
  const Sprite* s = sheet->Frame(reference.substr(hash + 1));
  if (!s) Log::Warning("[Sprites] frame not found : " + std::string(reference));
  return s;
}

const SpriteAnimation* Sprites::LoadAnimation(std::string_view reference) {
  // There is no default animation: without '@' the sheet is not even loaded.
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
