/*
 * Switches the popup between three sections: function buttons, language buttons and staff roll.
 * Each MoveTo method turns its own section on and the others off, and the IsActive queries read
 * the state back from the scene objects, so no separate field has to be kept in step.
 */
#include "play/popups/setting_popup.h"

#include "services/strings/language.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "play/directors/scene_director.h"

namespace {
// The stored language as the string table keeps it.
constexpr const char* kLanguageKey = "LANGUAGE";

void SetActive(const engine::Handle<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->SetActive(active);
}
// Asks for the whole hierarchy, so a section under a hidden parent counts as not shown.
bool IsShown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }
}  // namespace

bool SettingPopup::IsActiveLanguageSetting() const { return IsShown(RootLanguageButtons.get()); }

bool SettingPopup::IsActiveStaffRoll() const {
  const engine::Text* label = StaffRollLabel.get();
  return label && IsShown(&label->gameObject());
}

bool SettingPopup::IsShowing() const { return IsShown(RootObject.get()); }

void SettingPopup::MoveToSettingSection() {
  if (engine::Text* label = StaffRollLabel.get()) label->gameObject().SetActive(false);
  SetActive(RootLanguageButtons, false);
  SetActive(RootFunctionButtons, true);
}

void SettingPopup::MoveToStaffRoll() {
  engine::Text* label = StaffRollLabel.get();
  if (label) label->gameObject().SetActive(true);
  SetActive(RootLanguageButtons, false);
  SetActive(RootFunctionButtons, false);
  if (!label) return;
  const std::string folder = StringTable::StringFolderNameByLanguage(SceneDirector::String().Language());
  // Loaded at each visit, so the text follows the current language; a missing file gives an empty
  // label.
  label->SetText(engine::Resources::LoadText("Strings/" + folder + "/Staff").value_or(std::string()));
}

void SettingPopup::MoveToLanguageSection() {
  SetActive(RootFunctionButtons, false);
  SetActive(RootLanguageButtons, true);
  // Without a stored key the value is 0. The Select methods only move the mark and store nothing.
  const int stored = engine::Preferences::HasKey(kLanguageKey) ? engine::Preferences::GetInt(kLanguageKey) : 0;
  switch (static_cast<eLanguage>(stored)) {
    case eLanguage::Korean: SelectKorean(); break;
    case eLanguage::Japanese: SelectJapanese(); break;
    case eLanguage::Russian: SelectRussian(); break;
    default: SelectEnglish(); break;
  }
}

void SettingPopup::AttachSelectedIconToLanguageButton(engine::GameObject* languageButton) {
  engine::GameObject* mark = SelectedLanguageIconObject.get();
  if (!mark || !languageButton) return;
  const engine::Vec3 at = languageButton->transform().localPosition();
  // A button at (100, 200) puts the mark at (132, 154). These are local positions, so the mark
  // must share the button's parent space.
  mark->transform().SetLocalPosition({at.x + 32, at.y - 46, at.z});
}
