/*
 * Keeps a text label level with the best floor: SetLineString turns the floor number into a world
 * height, and Update projects that point through the world camera each frame. The label stays
 * hidden from Awake until a floor of 3 or more arrives.
 */
#include "play/hud/best_record_line.h"

#include "services/bus/notifications.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "play/directors/game_scene_director.h"

void BestRecordLine::Awake() {
  if (auto* label = GetComponent<engine::Text>()) label->SetEnabled(false);
  _subscriptions.Add<&BestRecordLine::OnStandByGame>(Notifications::StandByGame, this);
  _subscriptions.Add<&BestRecordLine::OnChangeLanguage>(Notifications::ChangeLanguage, this);
}

void BestRecordLine::OnStandByGame(int32_t, const NotiParams& parameters) {
  if (!parameters.empty()) SetLineString(parameters[0].AsInt());
}

// Before a record is stored the remembered floor is 0, which SetLineString turns away, so the
// label stays hidden.
void BestRecordLine::OnChangeLanguage(int32_t, const NotiParams&) { SetLineString(_bestRecordFloor); }

void BestRecordLine::SetLineString(int bestRecordFloor) {
  // A line at the first floors would only cover the start.
  if (bestRecordFloor < 3) return;
  _bestRecordFloor = bestRecordFloor;
  const GameSceneDirector* director = GameSceneDirector::Current();
  const float floor1 = director ? director->Floor1F_PositionY : -4.f;
  const float interval = director ? director->FloorInterval : 2.f;
  // Floor 1 adds no interval; with the fallback values, floor 10 gives -4 + 2 * 9 = 14.
  _bestFloorPosition.y = floor1 + interval * static_cast<float>(bestRecordFloor - 1);
  auto* label = GetComponent<engine::Text>();
  if (!label) return;
  StringTable& strings = SceneDirector::String();
  label->SetText("-------------------------- " + strings.Get("UI", "BEST_RECORD") + " : " + std::to_string(bestRecordFloor) +
                 strings.Get("UI", "FLOOR_UNIT") + " --------------------------");
  label->SetEnabled(true);
  // Places the label at once, so it does not wait at an old position for the next frame.
  Update();
}

void BestRecordLine::Update() {
  auto* rect = GetComponent<engine::RectTransform>();
  engine::Camera* camera = LinkedWorldCamera.get();
  if (!camera || !rect) return;
  const engine::Vec3 screen = camera->WorldToScreenPoint(_bestFloorPosition);
  rect->SetScreenPosition({screen.x, screen.y});
}
