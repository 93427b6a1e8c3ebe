#pragma once
// What every object of a scene reaches through the scene's director: its event bus, its strings, its
// kind, the held touch, the dust of the character's moves and a host for routines. Declared below the
// director so that the world, the data and the services reach it without knowing the play scenes. The
// accessors always name the director created last; nothing of it survives a scene change.
#include <memory>
#include <optional>

#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "services/bus/noti_center.h"
#include "services/strings/string_table.h"

enum class eDirectorType { Unknown = 0, Intro = 1, Game = 2, CharacterSelection = 3, Gacha = 4, Test = 5 };

class SceneServices : public engine::Behaviour {
 public:
  ~SceneServices() override;

  // Both throw std::logic_error before any director exists: that is a wiring bug, not a state to ride out.
  static SceneServices& Current();
  static NotiCenter& Notification();
  // The current director's string table; throws like Current() before any director exists.
  static StringTable& String();
  // For objects that may outlive their scene's director (teardown, tools): null instead of an error.
  static SceneServices* TryCurrent() { return s_sceneDirector; }

  eDirectorType Type() const { return _type; }
  void SetType(eDirectorType type) { _type = type; }
  bool IsHoldingTouch() const { return _isHoldingTouch; }
  void SetIsHoldingTouch(bool holding) { _isHoldingTouch = holding; }

  // The height of the scene's ground floor, through which nothing drops; none where there is no tower.
  virtual std::optional<float> GroundFloorY() const { return std::nullopt; }
  virtual void ShowDustOnLanding(engine::Vec3 position) = 0;
  virtual void ShowDustOnMove(engine::Vec3 position, bool lookToRight) = 0;

  // Overrides call the base first: from here on the accessors name this director.
  void Awake() override;

 protected:
  SceneServices();

  std::unique_ptr<NotiCenter> _notiCenter;
  StringTable _stringTable;

 private:
  static SceneServices* s_sceneDirector;
  eDirectorType _type = eDirectorType::Unknown;
  bool _isHoldingTouch = false;
};
