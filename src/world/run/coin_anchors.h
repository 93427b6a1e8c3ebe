#pragma once
// Where a run's coin effects show: the world camera, the level root the trails fly in, the interface's
// canvas and coin counter they fly to, and the layer the "+N" labels rise on. The play scene's director
// owns them; handles, so an anchor gone with its scene reads as absent instead of dangling.
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/ui/rect_transform.h"

struct CoinAnchors {
  engine::Handle<engine::Camera> worldCamera;
  engine::Handle<engine::GameObject> trailRoot;
  engine::Handle<engine::RectTransform> canvas;
  engine::Handle<engine::RectTransform> counter;
  engine::Handle<engine::GameObject> popupRoot;
};
