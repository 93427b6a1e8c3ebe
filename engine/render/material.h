#pragma once
// Materials pick how a sprite is drawn and carry named float and colour parameters. The kinds are
// built in: plain sprite, glow (the sprite, then its silhouette in "_Color" at alpha "_GlowStrength"),
// gray (a desaturated copy) and dissolve (pixels vanish where a fixed noise is under "_DissolveAmount").
// Load() hands out a fresh instance, so changing one renderer's glow leaves the others alone; the
// description behind a path is read and parsed only the first time it is asked for.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec.h"

namespace engine {

enum class MaterialKind { Sprite, Glow, Gray, Dissolve };

class Material {
 public:
  explicit Material(MaterialKind kind = MaterialKind::Sprite, std::string name = "Sprite");

  // A new instance of the material at "Materials/<Name>": its resources/Materials/<Name>.json if
  // present, else the built-in one. nullptr and a warning for an unknown name.
  static std::shared_ptr<Material> Load(std::string_view path);
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  MaterialKind kind() const { return kind_; }
  const std::string& name() const { return name_; }

  void SetFloat(std::string_view property, float value);
  // 0 for a parameter never set.
  float GetFloat(std::string_view property) const;
  void SetColor(std::string_view property, Color value);
  // White for a parameter never set.
  Color GetColor(std::string_view property) const;
  bool HasProperty(std::string_view property) const;

 private:
  struct FloatParam {
    std::string name;
    float value;
  };
  struct ColorParam {
    std::string name;
    Color value;
  };
  MaterialKind kind_;
  std::string name_;
  std::vector<FloatParam> floats_;
  std::vector<ColorParam> colors_;
};

}  // namespace engine
