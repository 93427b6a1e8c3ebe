#pragma once
// The settings popup: the function buttons (sound, music, language, staff roll), the language buttons
// with the mark on the chosen one, and the staff roll. Closing steps back from a section to the
// function buttons, and from there closes the popup.
#include "engine/scene/game_object.h"
#include "engine/scene/handle.h"
#include "engine/ui/text.h"

class SettingPopup {
 public:
  engine::Handle<engine::GameObject> RootObject;
  engine::Handle<engine::GameObject> RootFunctionButtons;
  engine::Handle<engine::GameObject> RootLanguageButtons;
  engine::Handle<engine::GameObject> SfxSoundDisabledIcon;
  engine::Handle<engine::GameObject> BgmSoundDisabledIcon;
  engine::Handle<engine::GameObject> EnglishButtonObject;
  engine::Handle<engine::GameObject> KoreanButtonObject;
  engine::Handle<engine::GameObject> JapaneseButtonObject;
  engine::Handle<engine::GameObject> RussianButtonObject;
  engine::Handle<engine::GameObject> SelectedLanguageIconObject;
  engine::Handle<engine::Text> StaffRollLabel;
  engine::Handle<engine::Text> VersionLabel;
  // Opens the maker's page; shown only where an address can be opened.
  engine::Handle<engine::GameObject> SocialButtonObject;

  bool IsActiveLanguageSetting() const;
  bool IsActiveStaffRoll() const;
  bool IsShowing() const;

  void MoveToSettingSection();
  void MoveToStaffRoll();
  void MoveToLanguageSection();
  void SelectEnglish() { AttachSelectedIconToLanguageButton(EnglishButtonObject.get()); }
  void SelectKorean() { AttachSelectedIconToLanguageButton(KoreanButtonObject.get()); }
  void SelectJapanese() { AttachSelectedIconToLanguageButton(JapaneseButtonObject.get()); }
  void SelectRussian() { AttachSelectedIconToLanguageButton(RussianButtonObject.get()); }
  void AttachSelectedIconToLanguageButton(engine::GameObject* languageButton);
};
