#pragma once
// The loading overlay: its text with one, two, three dots and none by turns, every half second.
#include <functional>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/ui/text.h"

class LoadingScreen {
 public:
  engine::Handle<engine::GameObject> RootObject;
  engine::Handle<engine::Text> LoadingText;

  void Show(const std::string& loadingText);
  void Close();
  bool IsShowing() const;

 private:
  std::function<void()> _textAnimationCanceller;
  std::string _loadingText = "Loading";
};
