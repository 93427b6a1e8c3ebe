/*
 * Builds materials from a table of built-in kinds and optional JSON descriptions. Load looks the
 * path up in a cache of templates; on a miss Describe resolves the file, picks the kind, fills in
 * Defaults and lays the file's values over them. The caller gets a copy, so later changes never
 * reach the template. The cache belongs to one resource root and is emptied when that root
 * changes.
 */
#include "engine/render/material.h"

#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/io/log.h"
#include "engine/io/paths.h"
#include "engine/io/resources.h"

namespace engine {
namespace {

struct BuiltIn {
  std::string_view name;
  MaterialKind kind;
};
constexpr BuiltIn kBuiltIns[] = {
    {"Sprite", MaterialKind::Sprite},
    {"Glow", MaterialKind::Glow},
    {"GraySprite", MaterialKind::Gray},
    {"Dissolve", MaterialKind::Dissolve},
};

// Leaves `kind` untouched when the name is unknown, so the caller's earlier value survives a
// failed lookup.
bool KindFromName(std::string_view name, MaterialKind& kind) {
  for (auto& b : kBuiltIns)
    if (b.name == name) {
      kind = b.kind;
      return true;
    }
  return false;
}

Material Defaults(MaterialKind kind, std::string name) {
  Material m(kind, std::move(name));
  switch (kind) {
    case MaterialKind::Glow:
      m.SetColor("_Color", Color::White());
      m.SetFloat("_GlowStrength", 0);
      break;
    // Dissolve gets no "_Color" entry: HasProperty says false for it, while GetColor still answers
    // white.
    case MaterialKind::Dissolve:
      m.SetFloat("_DissolveAmount", 0);
      break;
    case MaterialKind::Sprite:
    case MaterialKind::Gray:
      m.SetColor("_Color", Color::White());
      break;
  }
  return m;
}

// The material a path describes, read from its description file if there is one.
std::optional<Material> Describe(std::string_view path) {
  constexpr std::string_view kPrefix = "Materials/";
  // "Materials/Glow" and "Glow" both give the name Glow, but the file lookup and the cache use the
  // path as it was passed, so each spelling has its own template.
  std::string_view name = path.substr(0, kPrefix.size()) == kPrefix ? path.substr(kPrefix.size()) : path;
  MaterialKind kind{};
  bool builtIn = KindFromName(name, kind);
  auto file = Resources::Resolve(path, {".json"});
  if (!file && !builtIn) {
    Log::Warning("[Material] not found : " + std::string(path));
    return std::nullopt;
  }
  if (!file) return Defaults(kind, std::string(name));

  // A description file picks a built-in kind and may give parameter defaults.
  auto bytes = Resources::ReadFile(*file);
  try {
    // A file that cannot be read is parsed as an empty string, which throws and ends in the same
    // handler as malformed JSON.
    auto json = nlohmann::json::parse(bytes ? std::string(bytes->begin(), bytes->end()) : std::string());
    std::string shader = json.value("shader", std::string(name));
    if (!KindFromName(shader, kind)) {
      Log::Warning("[Material] unknown shader : " + shader + " - " + std::string(path));
      if (!builtIn) return std::nullopt;
      KindFromName(name, kind);
    }
    std::optional<Material> m = Defaults(kind, std::string(name));
    // Named copies keep the objects alive through the loops; items() only refers to its object, so
    // calling it on the temporary would leave it dangling.
    const nlohmann::json floats = json.value("floats", nlohmann::json::object());
    const nlohmann::json colors = json.value("colors", nlohmann::json::object());
    for (auto& [k, v] : floats.items())
      if (v.is_number()) m->SetFloat(k, v.get<float>());
    // Entries that are not arrays of at least three are skipped, and [1, 0.5, 0] gets alpha 1. A
    // non-number inside the array throws, which drops the parameters read so far and falls back to
    // defaults, or to no material if the name is not built in.
    for (auto& [k, v] : colors.items())
      if (v.is_array() && v.size() >= 3)
        m->SetColor(k, Color{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                             v.size() > 3 ? v[3].get<float>() : 1.f});
    return m;
  } catch (const nlohmann::json::exception& e) {
    Log::Error("[Material] bad material description : " + file->string() + " - " + e.what());
    if (!builtIn) return std::nullopt;
    return Defaults(kind, std::string(name));
  }
}

// Each path's description is read once per resource folder; every Load copies the kept template.
struct Templates {
  std::filesystem::path root;
  std::map<std::string, Material, std::less<>> byPath;
};

Templates& TemplateCache() {
  static Templates cache;
  return cache;
}

}  // namespace

Material::Material(MaterialKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

std::shared_ptr<Material> Material::Load(std::string_view path) {
  Templates& cache = TemplateCache();
  std::filesystem::path root = Paths::ResourceRoot();
  // Another root can hold different files under the same paths, so templates from the old one must
  // go before the lookup.
  if (root != cache.root) {
    cache.byPath.clear();
    cache.root = std::move(root);
  }
  auto it = cache.byPath.find(path);
  if (it == cache.byPath.end()) {
    // Unknown names are not kept, so each failed load still says so.
    std::optional<Material> described = Describe(path);
    if (!described) return nullptr;
    it = cache.byPath.emplace(std::string(path), std::move(*described)).first;
  }
  return std::make_shared<Material>(it->second);
}

// Overwrites the entry of that name or appends one, so a name occurs at most once in the list.
// Floats and colours are separate lists and may share a name.
void Material::SetFloat(std::string_view property, float value) {
  for (auto& p : floats_)
    if (p.name == property) {
      p.value = value;
      return;
    }
  floats_.push_back({std::string(property), value});
}

float Material::GetFloat(std::string_view property) const {
  for (auto& p : floats_)
    if (p.name == property) return p.value;
  return 0;
}

void Material::SetColor(std::string_view property, Color value) {
  for (auto& p : colors_)
    if (p.name == property) {
      p.value = value;
      return;
    }
  colors_.push_back({std::string(property), value});
}

Color Material::GetColor(std::string_view property) const {
  for (auto& p : colors_)
    if (p.name == property) return p.value;
  return Color::White();
}

// Tells a parameter that was set to 0 or white from one never set, which the getters cannot.
bool Material::HasProperty(std::string_view property) const {
  for (auto& p : floats_)
    if (p.name == property) return true;
  for (auto& p : colors_)
    if (p.name == property) return true;
  return false;
}

}  // namespace engine
