#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/io/log.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through captures; the console would only repeat the errors they provoke on purpose.
  // SKYRUNG_TEST_LOG=1 shows it when hunting a failure.
  const char* show = std::getenv("SKYRUNG_TEST_LOG");
  engine::Log::SetConsoleEnabled(show && *show == '1');
  return RUN_ALL_TESTS();
}
