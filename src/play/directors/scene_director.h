#pragma once
// The composition root of a scene: it owns the scene's event bus, is the only observer of the scene's
// touch input, and is what every other object reaches through the static accessors. What the layers below
// play need of it is declared in SceneServices; the accessors always name the director created last.
#include <memory>
#include <optional>

#include "services/input/input_broadcaster.h"
#include "services/bus/noti_center.h"
#include "services/scene/scene_services.h"
#include "services/strings/string_table.h"
#include "data/tables/game_info_table_factory.h"
#include "data/tables/scene_tables.h"
#include "foundation/pool/object_pool.h"
#include "play/popups/message_popup.h"
#include "engine/render/camera.h"
#include "engine/scene/behaviour.h"

class SceneDirector : public SceneServices, public SceneTables {
 public:
  using eInputType = InputBroadcaster::eInputType;

  // Set by the scene's builder; either may stay unset (the screen fitting then skips it). Handles: the
  // cameras are objects of their own.
  engine::Handle<engine::Camera> LinkedMainCamera;
  engine::Handle<engine::Camera> LinkedUICamera;

  SceneDirector();
  ~SceneDirector() override;

  // Throws std::logic_error before any director exists: that is a wiring bug, not a state to ride out.
  static SceneDirector* Instance();
  // For objects that may outlive their scene's director (teardown, tools): null instead of an error.
  static SceneDirector* TryInstance() { return dynamic_cast<SceneDirector*>(TryCurrent()); }

  void StartGame();
  void BackToIntro();
  void BroadcastInputNotification(eInputType inputType);
  void ToggleHoldingTouchByInput(eInputType inputType);
  void InitializeScreenRatio(float widthScalingFactor);

  float ScreenWidthFactor() const { return _screenWidthFactor; }
  float ScreenHeightFactor() const { return _screenHeightFactor; }
  InputBroadcaster* Input() const { return _input; }

  // Overrides of the creation and start hooks call the base first.
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool /*paused*/) override {}
  void OnEnable() override {}
  void OnDisable() override {}
  void OnDestroy() override {}
  virtual void OnInput(eInputType /*inputType*/) {}

  // --- The scene's message popup: any object raises it through 11000 / 11001 ---
  // Set by the scene's builder; without a root the requests show nothing.
  MessagePopup Popup;
  void OnMessagePopup(int32_t notiID, const NotiParams& parameters);
  void OnConfirmByMessagePopup() { Popup.OnConfirm(); }
  void OnYesByMessagePopup() { Popup.OnYes(); }
  void OnNoByMessagePopup() { Popup.OnNo(); }

  // --- Dust effects of the character's movement ---
  // Only directors that show dust call it; until then the dust requests are ignored with a warning.
  void InitializeEffectObjects();
  void ShowDustOnLanding(engine::Vec3 position) override;
  void ShowDustOnMove(engine::Vec3 position, bool lookToRight) override;
  Oakhollow::ObjectPool* EffectPool() const { return _effectPool.get(); }

  // --- Data tables: read on the first request, each built once per scene ---
  // Null for a table the settings do not list; a malformed table text throws Oakhollow::TableError.
  Oakhollow::GameInfoTable* GetTable(std::string_view tableName) override {
    return _tableCaches.CreateGameInfoTable(tableName, true);
  }

 protected:
  float _screenWidthFactor = 7.2f;
  float _screenHeightFactor = 7.2f;
  // On the director's own object, so it goes with the director.
  InputBroadcaster* _input = nullptr;

  Oakhollow::GameInfoTableFactory _tableCaches;

  static constexpr const char* _pathOfDustOnMove = "Prefabs/Effects/DustOnMove";
  static constexpr const char* _pathOfDustOnJump = "Prefabs/Effects/DustOnJump";
  std::unique_ptr<Oakhollow::ObjectPool> _effectPool;
  engine::Vec3 _flipScale{-1, 1, 1};

 private:
  void ShowDust(const char* templatePath, engine::Vec3 position, std::optional<engine::Vec3> scale,
                const char* trigger);
};
