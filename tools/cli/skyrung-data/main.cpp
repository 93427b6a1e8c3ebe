// skyrung-data: validate, encipher, decipher and canonicalise table texts; print save-file keys.
#include "app/engine_setup.h"
#include "data_tool.h"

int main(int argc, char** argv) {
  // The save commands find the player's data folder under the game's own name.
  ConfigureEngineForGame();
  return RunDataTool(argc, argv);
}
