#pragma once
// A dark rounded panel behind a label's laid-out lines, so a message drawn over the world reads over any
// floor, stone or theme. It lives on the label's own object ahead of its text, so it is drawn first,
// shows, hides and fades with the label, and hugs the lines (not the label's whole box) as the text,
// its size or the language change.
#include "engine/math/vec.h"
#include "engine/ui/image.h"

class TextBackdrop : public engine::Image {
 public:
  static constexpr const char* PanelSprite = "Sprites/UI/Panels#panel_dark";
  // Room between the lines and the panel's edge, canvas units.
  static constexpr engine::Vec2 Padding{28, 10};

  void Awake() override;
  // The panel's rectangle in the label's own units for its rectangle `labelRect`; empty without text.
  // Lays the label out first if it has to, as drawing it would.
  engine::Rect Box(const engine::Rect& labelRect, float unitsToOutput);
  void DrawUi(engine::Painter& painter, const engine::UiDrawContext& context) override;
};
