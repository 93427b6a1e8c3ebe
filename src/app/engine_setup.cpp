#include "app/engine_setup.h"

#include "app/game_layers.h"
#include "core/language.h"
#include "engine/app/application.h"
#include "engine/io/paths.h"
#include "engine/net/http_request.h"
#include "engine/render/sorting_layers.h"
#include "engine/scene/layers.h"
#include "engine/ui/text.h"

void ConfigureEngineForGame() {
  engine::Application::SetTitle("Skyrung");
  engine::Paths::SetApplicationName("skyrung");
  engine::HttpRequest::SetUserAgent("Skyrung/1.0");

  engine::Layers::SetName(GameLayers::Floor, "Floor");
  engine::Layers::SetName(GameLayers::Enemy, "Enemy");
  engine::Layers::SetName(GameLayers::Player, "Player");
  engine::Layers::SetName(GameLayers::Item, "Item");
  engine::Layers::SetName(GameLayers::Effect, "Effect");
  engine::Layers::SetName(GameLayers::Wall, "Wall");

  engine::SortingLayers::Define(
      {"Background", "Default", "Floor", "Item", "Object", "Player", "Effect", "Foreground", "UI"});

  // Labels start in the font of our Korean and English texts; the localiser switches it with the language.
  engine::Text::SetDefaultFont(FindLanguageResources(eLanguage::Korean)->font);
}
