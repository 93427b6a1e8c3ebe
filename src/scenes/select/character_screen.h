#pragma once
// The pieces the character screen and the draw screen are built from: the camera, the canvas with its
// localised labels, the top bar with the coins, the big figure, the start button, the message popup and
// the coin popup. Each scene lays them out its own way and wires them to its director.
#include <functional>
#include <string>

#include "core/ui_label_localizer.h"
#include "engine/math/vec.h"
#include "engine/scene/game_object.h"

class BonusCoinPopup;
class Character;
class CharacterSelectUI;
class MessagePopup;
class SceneDirector;

namespace engine {
class Camera;
class Text;
class Transform;
}  // namespace engine

namespace character_screen {

// The clear colour behind both screens: the night sky of the first tower.
inline constexpr engine::Color kBackground = engine::Color::FromRgba8(42, 53, 88);
// Dark ink for text on the warm panels.
inline constexpr engine::Color kInk = engine::Color::FromRgba8(72, 52, 44);

struct Screen {
  engine::Camera* camera = nullptr;
  engine::GameObject* canvas = nullptr;
  UILabelLocalizer* localizer = nullptr;
  CharacterSelectUI* ui = nullptr;
};

// Camera, canvas, the label localizer on table "UI" and the interface component on the canvas.
Screen MakeScreen();
// A fixed label filled from table "UI" in the player's language.
void Localize(Screen& screen, engine::Text* label, const std::string& key);

engine::Text* MakeText(const std::string& name, engine::Transform* parent, engine::Vec2 anchor, engine::Vec2 position,
                       engine::Vec2 size, int fontSize, engine::Color color);
// A label that may meet a long text in some language shrinks to fit rather than spill.
void Fit(engine::Text* label);
engine::GameObject* MakePanel(const std::string& name, engine::Transform* parent, engine::Vec2 anchor,
                              engine::Vec2 position, engine::Vec2 size, const std::string& frame);
// A button whose caption comes from table "UI" (no caption for an empty key).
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
// The speech balloon with its label.
void MakeSpeechBalloon(Screen& screen, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);

// The scene director's message popup and a coin popup, over everything else on the canvas. Their buttons
// reach the current director when pressed.
void MakeMessagePopup(Screen& screen, MessagePopup& popup);
void MakeCoinPopup(Screen& screen, BonusCoinPopup& popup, std::function<void()> onConfirm);

// Gives every label the font of the scene's language; after the director has woken.
void ApplyLanguageFont(Screen& screen);

}  // namespace character_screen
