// Game tests see the engine configured as the game configures it, whether or not they register scenes.
#include "app/engine_setup.h"
#include "support_engine/run_tests.h"

int main(int argc, char** argv) {
  ConfigureEngineForGame();
  return testsupport::RunAllTests(argc, argv);
}
