/*
 * Gathers the registration of all level templates into one call; each group registers paths of its
 * own, so no group relies on another having run first.
 */
#include "world/templates/level/level_templates.h"

#include "world/templates/level/background_templates.h"
#include "world/templates/level/coin_label_template.h"
#include "world/templates/level/floor_templates.h"
#include "world/templates/level/hazard_templates.h"
#include "world/templates/level/item_templates.h"
#include "world/templates/level/theme_objects.h"

void RegisterLevelTemplates() {
  RegisterFloorTemplates();
  RegisterThemeObjectTemplates();
  RegisterBackgroundTemplates();
  RegisterHazardTemplates();
  RegisterItemTemplates();
  RegisterCoinLabelTemplate();
}
