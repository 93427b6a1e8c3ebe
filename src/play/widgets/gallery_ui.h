#pragma once
// Small builders for the development scenes' interface: rectangles, labels and sprite buttons.
#include <functional>
#include <string>

#include "engine/math/vec.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace gallery {

// A rectangle anchored at `anchor` of its parent (0..1 on both axes); the object is left inactive.
engine::RectTransform* MakeRect(const std::string& name, engine::Transform* parent, engine::Vec2 anchor,
                                engine::Vec2 position, engine::Vec2 size);
engine::Text* MakeLabel(const std::string& name, engine::Transform* parent, engine::Vec2 anchor, engine::Vec2 position,
                        engine::Vec2 size, const std::string& text, int fontSize);
// A sliced button face from "Sprites/UI/Buttons" with an optional icon from "Sprites/UI/Icons" or a caption.
engine::GameObject* MakeButton(const std::string& name, engine::Transform* parent, engine::Vec2 anchor,
                               engine::Vec2 position, engine::Vec2 size, const std::string& face,
                               const std::string& icon, const std::string& caption, int fontSize,
                               std::function<void()> onClick);
// The world camera every development scene uses: 7.2 units wide on a 720 x 1280 screen.
engine::GameObject* MakeWorldCamera(engine::Color clear);
engine::GameObject* MakeCanvas();

}  // namespace gallery
