/*
 * Each draw measures the lines of the label on the same object, grows their rectangle by the
 * padding and hands it to the base image as the area to paint.
 */
#include "play/widgets/text_backdrop.h"

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

void TextBackdrop::Awake() {
  SetSprite(PanelSprite);
  type = Type::Sliced;
  raycastTarget = false;
}

engine::Rect TextBackdrop::Box(const engine::Rect& labelRect, float unitsToOutput) {
  engine::Text* label = GetComponent<engine::Text>();
  // Rasterize comes before LinesRect, which reads the laid-out lines. A missing, disabled or empty
  // label gives zero width, and DrawUi then stops.
  if (!label || !label->enabled() || !label->Rasterize(unitsToOutput, labelRect.width)) return {};
  const engine::Rect lines = label->LinesRect(labelRect);
  return {lines.x - Padding.x, lines.y - Padding.y, lines.width + 2 * Padding.x, lines.height + 2 * Padding.y};
}

void TextBackdrop::DrawUi(engine::Painter& painter, const engine::UiDrawContext& context) {
  // The same layout the label is about to draw, so drawing it after costs nothing more.
  engine::UiDrawContext panel = context;
  panel.rect = Box(context.rect, context.unitsToOutput);
  if (panel.rect.width <= 0) return;
  if (const engine::Text* label = GetComponent<engine::Text>()) panel.tint.a *= label->alpha();
  Image::DrawUi(painter, panel);
}
