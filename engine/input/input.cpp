/*
 * Static queries that read the current engine's input state, so callers need no engine pointer.
 * The selection is kept here instead, apart from any engine.
 */
#include "engine/input/input.h"

#include "engine/app/engine.h"
#include "engine/scene/game_object.h"

namespace engine {

InputState& Input::State() {
  if (Engine* e = Engine::Current()) return e->input();
  // One shared, writable object: whatever a caller stores in it without an engine stays for later
  // calls.
  static InputState idle;
  return idle;
}

bool Input::GetBackKeyUp() { return State().backKeyUp; }
// Button 1 or 2 answers false even while the primary button is down.
bool Input::GetMouseButtonDown(int button) { return button == 0 && State().mouseDown; }
bool Input::GetMouseButton(int button) { return button == 0 && State().mouseHeld; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && State().mouseUp; }
Vec2 Input::mousePosition() { return State().mousePosition; }
Vec2 Input::PressPosition(Vec2 pointer) { return State().pressPosition.value_or(pointer); }
int Input::touchCount() { return State().touchCount; }
Touch Input::GetTouch(int index) { return index == 0 ? State().firstTouch : Touch{}; }

Platform Input::platform() {
  if (Engine* e = Engine::Current()) return e->backend().platform();
  return Platform::Desktop;
}

namespace {
Handle<GameObject>& Selection() {
  static Handle<GameObject> selection;
  return selection;
}
}  // namespace

GameObject* Input::currentSelection() {
  GameObject* g = Selection().get();
  // An inactive object is hidden, not deselected: the handle stays, so reactivating the object
  // makes it the selection again.
  return g && g->activeInHierarchy() ? g : nullptr;
}

void Input::SetCurrentSelection(GameObject* object) {
  // Null clears the selection.
  Selection() = object ? object->handle() : Handle<GameObject>();
}

}  // namespace engine
