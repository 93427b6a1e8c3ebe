#pragma once
// The pointer, touch and back-key state of the current frame, filled by the backend before any hook runs.
// Positions are screen pixels with x to the right and y upwards from the bottom-left corner.
#include <optional>

#include "engine/math/vec.h"
#include "engine/scene/handle.h"

namespace engine {

class GameObject;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class Platform { Desktop, Phone, Other };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Stationary;
  Vec2 position{};
};

struct InputState {
  bool backKeyUp = false;
  bool mouseDown = false;  // primary button went down this frame
  bool mouseHeld = false;  // primary button is down
  bool mouseUp = false;    // primary button went up this frame
  Vec2 mousePosition{};
  int touchCount = 0;
  Touch firstTouch{};
  // Where this frame's press went down, when the pointer moved on before the frame was read (a quick
  // flick delivers its press, its moves and its release at once). Unknown, the press was where the
  // pointer is. Only the press frame has it.
  std::optional<Vec2> pressPosition;
};

class Input {
 public:
  static bool GetBackKeyUp();
  static bool GetMouseButtonDown(int button = 0);
  static bool GetMouseButton(int button = 0);
  static bool GetMouseButtonUp(int button = 0);
  static Vec2 mousePosition();
  // Where the press of this frame went down: pressPosition when the backend knew it, else the pointer.
  static Vec2 PressPosition(Vec2 pointer);
  static int touchCount();
  // Only the first touch is tracked; other indices answer a default touch.
  static Touch GetTouch(int index);
  static Platform platform();

  // The interface control that holds the selection, if any; while one does, pointer activity is not game input.
  static GameObject* currentSelection();
  static void SetCurrentSelection(GameObject* object);

  static InputState& State();
};

}  // namespace engine
