#pragma once
// The pieces the character screen and the draw screen are built from, on the game's interface builders:
// the camera, the canvas with its localizer, the top bar with the coins, the big figure, the start
// button, the speech balloon and the coin popup. Each scene lays them out its own way.
#include <functional>
#include <string>

#include "services/strings/ui_label_localizer.h"
#include "engine/math/vec.h"
#include "engine/scene/game_object.h"
#include "play/widgets/ui_builder.h"

class BonusCoinPopup;
class Character;
class CharacterSelectUI;

namespace engine {
class Camera;
class Text;
class Transform;
}  // namespace engine

namespace character_screen {

// The clear colour behind both screens: the night sky of the first tower.
inline constexpr engine::Color kBackground = engine::Color::FromRgba8(42, 53, 88);

// What the builder just made, for building the rest of the scene; nothing keeps it.
struct Screen {
  engine::Camera* camera = nullptr;
  engine::GameObject* canvas = nullptr;
  UILabelLocalizer* localizer = nullptr;
  CharacterSelectUI* ui = nullptr;
};

// Camera, canvas, the label localizer on table "UI" and the interface component on the canvas.
Screen MakeScreen();

// A label in the language's font that shrinks to fit its box; its text from table "UI" when `key` is given.
engine::Text* MakeText(Screen& screen, const std::string& name, engine::Transform* parent, engine::Vec2 anchor,
                       engine::Vec2 position, engine::Vec2 size, const ui::LabelStyle& style,
                       const std::string& key = {});
engine::GameObject* MakePanel(const std::string& name, engine::Transform* parent, engine::Vec2 anchor,
                              engine::Vec2 position, engine::Vec2 size, const std::string& frame);
// A wide button with an icon at its left end and a caption from table "UI" (none for an empty key).
engine::GameObject* MakeButton(Screen& screen, const std::string& name, engine::Transform* parent, engine::Vec2 anchor,
                               engine::Vec2 position, engine::Vec2 size, const std::string& face,
                               const std::string& icon, const std::string& captionKey, std::function<void()> onClick);

// The bar across the top: an optional back button, the title from table "UI" and the player's coins.
void MakeTopBar(Screen& screen, const std::string& titleKey, std::function<void()> onBack);
// The big figure at `position` in the world, `scale` times its size, playing its idle animation.
Character* MakeFigure(engine::Vec3 position, float scale);
// The start button: "Start" and an arrow for an owned character, the lock and the price for a locked one.
void MakeStartButton(Screen& screen, engine::Transform* parent, engine::Vec2 anchor, engine::Vec2 position,
                     std::function<void()> onClick);
void MakeSpeechBalloon(Screen& screen, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);

// The scene's message popup and a coin popup, over everything else on the canvas.
void MakePopups(Screen& screen, MessagePopup& popup);
void MakeCoinPopup(Screen& screen, BonusCoinPopup& popup, std::function<void()> onConfirm);

}  // namespace character_screen
