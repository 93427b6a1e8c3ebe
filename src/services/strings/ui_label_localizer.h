#pragma once
// Fills an interface screen's fixed labels from one string table, gives them the font of the language,
// and refreshes them when the language changes (event ChangeLanguage).
#include <string>
#include <vector>

#include "services/strings/language.h"
#include "services/strings/string_table.h"
#include "services/bus/subscriptions.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"
#include "engine/ui/text.h"

struct LocalizeInfo {
  engine::Handle<engine::Text> TargetLabel;
  std::string StringKey;
};

class UILabelLocalizer : public engine::Behaviour {
 public:
  // Set per screen.
  std::string StringTableName;
  std::vector<LocalizeInfo> LocalizeInfoList;

  void Start() override;
  void LocalizeLabels();
  // The font resource path that covers the language's script.
  static std::string GetFont(eLanguage language);

  const StringTable& stringTable() const { return _stringTable; }

 private:
  void OnChangeLanguage(int32_t notiID, const NotiParams& parameters);

  StringTable _stringTable;
  Subscriptions _subscriptions{*this};
};
