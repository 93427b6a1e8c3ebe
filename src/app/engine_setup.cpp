#include "app/engine_setup.h"

#include "world/game_layers.h"
#include "services/strings/language.h"
#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/io/paths.h"
#include "engine/net/http_request.h"
#include "engine/render/render_system.h"
#include "engine/render/sorting_layers.h"
#include "engine/scene/layers.h"
#include "engine/ui/text.h"

void ConfigureEngineForGame() {
  engine::Application::SetTitle("Skyrung");
  engine::Paths::SetApplicationName("skyrung");
  engine::HttpRequest::SetUserAgent("Skyrung/1.0");
  // Our sounds are made at 22.05 kHz, mono (tools/audio); a mixer at 44.1 kHz stereo resampled each as it
  // loaded, 24 ms and four times the memory for a tune. Sounds play without panning, so mono loses nothing.
  engine::Audio::SetMixFormat(22050, 1);

  engine::Layers::SetName(GameLayers::Floor, "Floor");
  engine::Layers::SetName(GameLayers::Enemy, "Enemy");
  engine::Layers::SetName(GameLayers::Player, "Player");
  engine::Layers::SetName(GameLayers::Item, "Item");
  engine::Layers::SetName(GameLayers::Effect, "Effect");
  engine::Layers::SetName(GameLayers::Wall, "Wall");

  // Our interface draws only its own folder's art, and the world never draws it.
  engine::RenderSystem::SetInterfaceArtFolder("Sprites/UI/");

  engine::SortingLayers::Define(
      {"Background", "Default", "Floor", "Item", "Object", "Player", "Effect", "Foreground", "UI"});

  // Labels start in the font of our Korean and English texts; the localiser switches it with the language.
  engine::Text::SetDefaultFont(FindLanguageResources(eLanguage::Korean)->font);
}
