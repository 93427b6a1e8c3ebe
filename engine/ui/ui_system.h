#pragma once
// The interface layer: draws the canvases over the world and turns pointer presses into button clicks.
// Input is handled right after it was polled, before any behaviour's hooks, so the game's own input code
// already sees the current selection: a press on a button selects it, a press anywhere else clears the
// selection, and a release over the pressed button clicks it.
#include <cstdint>
#include <vector>

#include "engine/app/subsystem.h"
#include "engine/scene/handle.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Painter;

class UiSystem : public Subsystem {
 public:
  UiSystem();
  int order() const override { return 110; }
  void AfterInput() override;
  void Render() override;
  void BeforeSceneUnload() override;

  void Add(Canvas* canvas);
  void Remove(Canvas* canvas);

  // The top-most graphic that catches presses at a screen point (y up), or nullptr.
  GameObject* Raycast(Vec2 screen);
  // The button a press at a screen point would press, or nullptr.
  Button* ButtonAt(Vec2 screen);
  Button* pressedButton() const { return pressed_.get(); }
  // Output pixels per canvas unit of the first canvas drawn (0 without one): what a label outside any
  // canvas yet (a spare made ahead) will most likely be drawn at.
  float unitsToOutput();

 private:
  struct Node {
    const GameObject* object;
    Rect rect;
    Affine2 toScreen;
    float alpha;
    bool interactable;
    bool blocksRaycasts;
  };
  template <class Visit>
  void Walk(const GameObject& object, const Node& parent, Visit& visit);
  template <class Visit>
  void WalkCanvases(Visit& visit);
  void SortCanvases();
  void DrawCanvas(Painter& painter, Canvas& canvas, float outputScaleX, float outputScaleY, int outputHeight);

  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> order_;
  uint32_t nextRegistration_ = 1;
  Handle<Button> pressed_;
};

}  // namespace engine
