#pragma once
// Builders for the game's interface screens: rectangles, labels that fit their box and follow the
// language, panels, sprite buttons, and the modal backdrop; and the message popup every scene carries.
#include <functional>
#include <string>

#include "engine/math/vec.h"
#include "engine/ui/text.h"

namespace engine {
class GameObject;
class Image;
class Transform;
}  // namespace engine
class UILabelLocalizer;
class MessagePopup;

namespace ui {

// The interface palette: dark ink on the warm panels, light ink with an outline over the tower.
inline constexpr engine::Color kInk = engine::Color::FromRgba8(74, 48, 34);
inline constexpr engine::Color kLightInk = engine::Color::FromRgba8(255, 248, 230);
inline constexpr engine::Color kShade = engine::Color::FromRgba8(40, 26, 20);
inline constexpr engine::Color kGold = engine::Color::FromRgba8(255, 214, 64);

inline constexpr engine::Vec2 kCentre{0.5f, 0.5f};
inline constexpr engine::Vec2 kTop{0.5f, 1.f};
inline constexpr engine::Vec2 kBottom{0.5f, 0.f};

struct LabelStyle {
  int fontSize = 36;
  engine::Color color = kInk;
  bool bold = false;
  float outline = 0;
  engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter;
  // A dark panel behind the lines (TextBackdrop).
  bool backdrop = false;
};

// A message drawn over the world (the start prompt, the lesson, the HUD's message line): outlined light
// ink on a dark panel that hugs its lines, so it reads over any floor or theme.
inline constexpr LabelStyle WorldMessageStyle(int fontSize) {
  return {fontSize, kLightInk, true, 4, engine::TextAnchor::MiddleCenter, true};
}

// An object with a rect transform anchored at `anchor` of its parent (0..1 on both axes).
engine::GameObject* MakeRect(const std::string& name, engine::Transform* parent, engine::Vec2 anchor,
                             engine::Vec2 position, engine::Vec2 size, bool active = true);
// Fills its parent.
engine::GameObject* MakeFill(const std::string& name, engine::Transform* parent, bool active = true);
engine::Image* MakeImage(const std::string& name, engine::Transform* parent, engine::Vec2 anchor, engine::Vec2 position,
                         engine::Vec2 size, const std::string& sprite, bool sliced = false);
// A label with a TextFitter. With a localizer it takes the language's font, and its text from `key`
// when the key is not empty.
engine::Text* MakeLabel(const std::string& name, engine::Transform* parent, engine::Vec2 anchor, engine::Vec2 position,
                        engine::Vec2 size, const LabelStyle& style, UILabelLocalizer* localizer,
                        const std::string& key = {}, const std::string& text = {});
// A sliced button face "Sprites/UI/Buttons#<face>" with its pressed frame and, when given, an icon.
engine::GameObject* MakeButton(const std::string& name, engine::Transform* parent, engine::Vec2 anchor,
                               engine::Vec2 position, engine::Vec2 size, const std::string& face,
                               const std::string& icon, std::function<void()> onClick,
                               engine::Vec2 iconPosition = {0, 4}, float iconSize = 64);
// A full-screen dim that swallows presses, so nothing behind a popup reacts to them.
engine::GameObject* MakeBackdrop(const std::string& name, engine::Transform* parent, float alpha, bool active = false);

// The message popup (confirm, or yes and no) under `parent`, bound to the current director's operations.
MessagePopup BuildMessagePopup(engine::Transform* parent, UILabelLocalizer* localizer);

}  // namespace ui
