#pragma once
// The play scene's interface as the player sees it: the canvas "InGameUI_CANVAS" with the record line,
// the HUD, the coin effects root "PopupEffects", the ready and game-over screens, the hidden-characters
// page and every popup, bound to InGameUI's operations.
namespace engine {
class Camera;
}
class GameSceneDirector;
class InGameUI;

inline constexpr const char* kGameUiCanvasName = "InGameUI_CANVAS";

// Builds it asleep under a new canvas and hands it and the message popup to the director, which wakes
// it at its own creation.
InGameUI* BuildGameUI(GameSceneDirector& director, engine::Camera* worldCamera);
