#pragma once
// Dresses a plain floor with its theme's blocks, once per floor object (pooled floors keep theirs): the
// first block centred on the left end, each next one overlapping the last by 0.12 units, up to the right
// end, each of the three variants at random and mirrored half of the time. A floor dresses itself when it
// first starts; the level dresses the floors it pools beforehand, so play never builds blocks.
#include <string>

#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "data/gamedata/map_theme.h"

class FloorDecorator : public engine::Behaviour {
 public:
  static constexpr float BlockOverlap = 0.12f;
  static constexpr float BlockCenterY = -0.25f;

  eMapTheme MapType = eMapTheme::Castle;
  float CenterPositionX = 0;
  float Width = 7.2f;

  void Start() override;
  // Lays the blocks unless they are laid already.
  void Decorate();
  // "Prefabs/Floor/<Theme>/Block<variant>"; the theme folder is empty for a value outside the eight.
  static std::string BlockPath(eMapTheme theme, int variant);
  int BlockCount() const { return _blockCount; }

 private:
  // The block's drawn width, or nothing when the template is missing.
  engine::GameObject* CreateBlock(float& width);

  float _floorLeftPositionX = -3.6f;
  float _floorRightPositionX = 3.6f;
  std::string _blockPathBuilder;
  engine::Vec3 _blockPosition{};
  engine::Vec3 _flipScale{-1, 1, 1};
  int _blockCount = 0;
  bool _decorated = false;
};
