#pragma once
// The ready screen before the first touch: the title, the blinking start label and the menu buttons,
// which slide away when the run starts; the hidden-characters button pops in once one is found.
#include <functional>

#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

class GameReadyUI {
 public:
  engine::Handle<engine::GameObject> RootObject;
  engine::Handle<engine::Image> TitleImage;
  engine::Handle<engine::Text> StartToTouchLabel;
  engine::Handle<engine::GameObject> CharacterButtonObject;
  engine::Handle<engine::GameObject> LeaderBoardButtonObject;
  engine::Handle<engine::GameObject> AchivementButtonObject;
  engine::Handle<engine::GameObject> SettingButtonObject;
  engine::Handle<engine::GameObject> EasterEggButtonObject;
  engine::Handle<engine::Image> EasterEggArrow;

  void OnGameReady();
  void OnGameStart();
  void BlinkTouchToStartLabel();
  void StopBlinkTouchToStartLabel();
  void HideButtons();
  void ActivateEasterEgg();

 private:
  int _labelBlinkTweenID = 0;
  std::function<void()> _arrowBlinkCanceller;
};
