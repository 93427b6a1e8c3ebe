/*
 * Start and the language event share one path, LocalizeLabels, which settles the language, loads
 * the table, then sets font and text label by label.
 */
#include "services/strings/ui_label_localizer.h"

#include "services/bus/notifications.h"
#include "engine/io/log.h"

void UILabelLocalizer::Start() {
  LocalizeLabels();
  // Until the screen is destroyed, even while it is hidden, so it is up to date when shown again.
  _subscriptions.Add<&UILabelLocalizer::OnChangeLanguage>(Notifications::ChangeLanguage, this);
}

void UILabelLocalizer::OnChangeLanguage(int32_t, const NotiParams& parameters) {
  if (parameters.empty()) return;
  // Stores the language first, because LocalizeLabels takes it from the stored setting again.
  _stringTable.ChangeLanguage(parameters[0].AsEnum<eLanguage>());
  LocalizeLabels();
}

void UILabelLocalizer::LocalizeLabels() {
  _stringTable.SetDefaultLanguage();
  // Has to precede the loop: the lookups there name no table and use the one loaded last.
  _stringTable.LoadStringTable(StringTableName);
  std::string font = GetFont(_stringTable.Language());
  for (const LocalizeInfo& info : LocalizeInfoList) {
    engine::Text* label = info.TargetLabel.get();
    if (!label) continue;
    label->font = font;
    // A missing key leaves the label's present text, where Get alone would show the key; the font
    // changes either way.
    if (_stringTable.IsExist(info.StringKey)) label->SetText(_stringTable.Get(info.StringKey));
  }
}

std::string UILabelLocalizer::GetFont(eLanguage language) {
  if (const LanguageResources* res = FindLanguageResources(language)) return res->font;
  engine::Log::Warning("[UILabelLocalizer]Unknown language - " + std::to_string(static_cast<int>(language)));
  return FindLanguageResources(eLanguage::Korean)->font;
}
