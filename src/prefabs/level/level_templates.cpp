/*
 * Gathers the registration of the level's templates into one call that runs each group's own
 * function; a new group needs its header and call added here.
 */
#include "prefabs/level/level_templates.h"

#include "prefabs/level/background_templates.h"
#include "prefabs/level/coin_label_template.h"
#include "prefabs/level/floor_templates.h"
#include "prefabs/level/hazard_templates.h"
#include "prefabs/level/item_templates.h"
#include "prefabs/level/theme_objects.h"

void RegisterLevelTemplates() {
  RegisterFloorTemplates();
  RegisterThemeObjectTemplates();
  RegisterBackgroundTemplates();
  RegisterHazardTemplates();
  RegisterItemTemplates();
  RegisterCoinLabelTemplate();
}
