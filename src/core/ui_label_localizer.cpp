/*
 * Puts a screen's labels into the current language, once at the start and again on each language
 * change notification. Both paths end in the same pass over the label list, which reloads the
 * string table and picks the font before it touches a label.
 */
#include "core/ui_label_localizer.h"

#include "core/notifications.h"
#include "engine/io/log.h"
#include "scene/scene_director.h"

void UILabelLocalizer::Start() {
  LocalizeLabels();
  // Registered for the scene's lifetime. The handler holds only a weak handle, so a screen destroyed
  // before the scene ends is simply skipped.
  engine::Handle<UILabelLocalizer> self = handle<UILabelLocalizer>();
  SceneDirector::Notification().AddObserver(Notifications::ChangeLanguage,
                                            [self](int32_t, const NotiParams& parameters) {
                                              UILabelLocalizer* localizer = self.get();
                                              // The handle is tested before any member is used,
                                              // and a notification without parameters has no
                                              // language to read at index 0.
                                              if (!localizer || parameters.empty()) return;
                                              localizer->_stringTable.ChangeLanguage(parameters[0].AsEnum<eLanguage>());
                                              localizer->LocalizeLabels();
                                            });
}

void UILabelLocalizer::LocalizeLabels() {
  _stringTable.SetDefaultLanguage();
  _stringTable.LoadStringTable(StringTableName);
  std::string font = GetFont(_stringTable.Language());
  for (const LocalizeInfo& info : LocalizeInfoList) {
    engine::Text* label = info.TargetLabel.get();
    // A label that no longer exists is skipped; the rest are still localized.
    if (!label) continue;
    label->font = font;
    // A key missing from the table leaves the label's text as it was, though its font has already
    // changed.
    if (_stringTable.IsExist(info.StringKey)) label->SetText(_stringTable.Get(info.StringKey));
  }
}

std::string UILabelLocalizer::GetFont(eLanguage language) {
  if (const LanguageResources* res = FindLanguageResources(language)) return res->font;
  engine::Log::Warning("[UILabelLocalizer]Unknown language - " + std::to_string(static_cast<int>(language)));
  return FindLanguageResources(eLanguage::Korean)->font;
}
