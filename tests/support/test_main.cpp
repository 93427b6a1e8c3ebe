// Game tests see the engine configured as the game configures it, whether or not they register scenes.
#include <gtest/gtest.h>

#include <string>

#include "app/engine_setup.h"
#include "services/bus/noti_param.h"
#include "support_engine/run_tests.h"

int main(int argc, char** argv) {
  ConfigureEngineForGame();
  // A handler reading an event of the wrong shape fails its test even where a caller catches the error.
  NotiParam::SetShapeErrorReporter([](const std::string& message) { ADD_FAILURE() << message; });
  return testsupport::RunAllTests(argc, argv);
}
