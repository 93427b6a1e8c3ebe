#pragma once
// The scene's message popup: one confirm button, or yes and no. Any object raises it through the bus
// (SimpleMessage / YesOrNo); the current director shows it. A pressed button hides the popup before it
// calls back, so a callback may open the popup again.
#include <functional>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/ui/text.h"

class MessagePopup {
 public:
  using Action = std::function<void()>;

  engine::Handle<engine::GameObject> RootObject;
  engine::Handle<engine::GameObject> ConfirmButtonObject;
  engine::Handle<engine::GameObject> YesOrNoGroupObject;
  engine::Handle<engine::Text> MessageLabel;

  static void SimpleMessage(const std::string& message, Action onConfirm = {});
  static void YesOrNo(const std::string& message, Action onYes = {}, Action onNo = {});

  void Show(const std::string& message, Action onConfirm);
  void ShowYesOrNo(const std::string& message, Action onYes, Action onNo);
  void OnConfirm();
  void OnYes();
  void OnNo();

  bool IsShowing() const;

 private:
  void Open(const std::string& message, bool yesOrNo);
  // Hides the popup and runs the callback taken out of `slot`, which may be set anew meanwhile.
  void Close(const char* sound, Action& slot);

  Action _onConfirm;
  Action _onYes;
  Action _onNo;
};
