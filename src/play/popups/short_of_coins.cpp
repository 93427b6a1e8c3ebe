/*
 * Picks one of two message popups by whether an ad network exists. Without one, onAd is dropped
 * unrun, so the caller's way onward must be in onDone as well.
 */
#include "play/popups/short_of_coins.h"

#include "services/strings/string_table.h"
#include "engine/app/application.h"
#include "play/directors/scene_director.h"
#include "play/popups/message_popup.h"

void TellShortOfCoins(std::function<void()> onAd, std::function<void()> onDone) {
  StringTable& strings = SceneDirector::String();
  if (engine::Application::HasAdNetwork()) {
    MessagePopup::YesOrNo(strings.Get("UI", "MESSAGE_SHORT_MONEY_TO_GET_CHARACTER"), std::move(onAd), std::move(onDone));
    return;
  }
  MessagePopup::SimpleMessage(strings.Get("UI", "MESSAGE_SHORT_MONEY"), std::move(onDone));
}
