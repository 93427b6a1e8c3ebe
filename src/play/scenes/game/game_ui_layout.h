#pragma once
// The play scene's interface as the player sees it: the canvas "InGameUI_CANVAS" with the record line,
// the HUD, the coin effects root "PopupEffects" and the ready and game-over screens, and above it the
// hidden-characters page and every popup, all bound to InGameUI's operations.
namespace engine {
class Camera;
}
class GameSceneDirector;
class InGameUI;

inline constexpr const char* kGameUiCanvasName = "InGameUI_CANVAS";
// The hidden-characters page and every popup, on a canvas of their own above the rest.
inline constexpr const char* kGameUiPopupCanvasName = "InGameUI_POPUPS";
inline constexpr int kPopupSortingOrder = 100;

// Builds it asleep under a new canvas and hands it and the message popup to the director, which wakes
// it at its own creation.
InGameUI* BuildGameUI(GameSceneDirector& director, engine::Camera* worldCamera);
