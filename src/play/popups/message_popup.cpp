/*
 * Splits the popup into two halves: the static calls only post a request on the bus, while the
 * instance methods show the objects and keep the callbacks. Show and ShowYesOrNo fill the slots,
 * and the three button handlers share Close, differing in slot and sound.
 */
#include "play/popups/message_popup.h"

#include "services/bus/notifications.h"
#include "services/sound/sound_manager.h"
#include "play/directors/scene_director.h"

void MessagePopup::SimpleMessage(const std::string& message, Action onConfirm) {
  SceneDirector::Notification().Send(Notifications::SimpleMessagePopup, {message, NotiParam::Callback(std::move(onConfirm))});
}

void MessagePopup::YesOrNo(const std::string& message, Action onYes, Action onNo) {
  // The receiver tells the callbacks apart by place alone: yes comes first, then no.
  SceneDirector::Notification().Send(Notifications::YesOrNoMessagePopup,
                                     {message, NotiParam::Callback(std::move(onYes)), NotiParam::Callback(std::move(onNo))});
}

bool MessagePopup::IsShowing() const {
  const engine::GameObject* root = RootObject.get();
  return root && root->activeInHierarchy();
}

// RootObject must be valid here, as both callers have made sure; the other handles may be empty
// and are then passed over.
void MessagePopup::Open(const std::string& message, bool yesOrNo) {
  RootObject->SetActive(true);
  if (engine::GameObject* group = YesOrNoGroupObject.get()) group->SetActive(yesOrNo);
  if (engine::GameObject* confirm = ConfirmButtonObject.get()) confirm->SetActive(!yesOrNo);
  if (engine::Text* label = MessageLabel.get()) label->SetText(message);
}

void MessagePopup::Show(const std::string& message, Action onConfirm) {
  if (!RootObject.get()) return;
  Open(message, false);
  _onConfirm = std::move(onConfirm);
}

void MessagePopup::ShowYesOrNo(const std::string& message, Action onYes, Action onNo) {
  if (!RootObject.get()) return;
  Open(message, true);
  _onYes = std::move(onYes);
  _onNo = std::move(onNo);
}

void MessagePopup::Close(const char* sound, Action& slot) {
  SoundManager::Instance().PlayEffectSound(sound);
  engine::GameObject* root = RootObject.get();
  if (!root) return;
  root->SetActive(false);
  Action action = std::move(slot);
  // A moved-from std::function has no specified content, so the slot is emptied explicitly before
  // the callback can fill it.
  slot = nullptr;
  if (action) action();
}

void MessagePopup::OnConfirm() { Close("Sounds/UI/NormalButtonClick", _onConfirm); }
void MessagePopup::OnYes() { Close("Sounds/UI/NormalButtonClick", _onYes); }
void MessagePopup::OnNo() { Close("Sounds/UI/CloseButtonClick", _onNo); }
