// The engine as the game sets it up: what our code finds by name is there, in the order we draw in.
#include <gtest/gtest.h>

#include "app/engine_setup.h"
#include "world/game_layers.h"
#include "engine/io/paths.h"
#include "engine/render/sorting_layers.h"
#include "engine/scene/layers.h"

TEST(EngineSetup, LayersAndSortingOrderAreTheGamesAndSurviveASecondCall) {
  ConfigureEngineForGame();
  ConfigureEngineForGame();  // main and the test programs may both run it
  const std::pair<const char*, int> layers[] = {{"Floor", GameLayers::Floor},   {"Enemy", GameLayers::Enemy},
                                                {"Player", GameLayers::Player}, {"Item", GameLayers::Item},
                                                {"Effect", GameLayers::Effect}, {"Wall", GameLayers::Wall},
                                                {"Default", GameLayers::Default}, {"UI", GameLayers::UI}};
  for (auto [name, layer] : layers) EXPECT_EQ(engine::Layers::NameToLayer(name), layer) << name;

  // Back to front: the tower behind its floors, the character in front of what it climbs past.
  const char* order[] = {"Background", "Floor", "Item", "Object", "Player", "Effect", "Foreground", "UI"};
  for (size_t i = 1; i < std::size(order); ++i)
    EXPECT_LT(engine::SortingLayers::IdOf(order[i - 1]), engine::SortingLayers::IdOf(order[i])) << order[i];

  EXPECT_EQ(engine::Paths::applicationName(), "skyrung") << "the data folder the save file lives in";
}
