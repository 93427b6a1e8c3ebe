#include "support_engine/run_tests.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/io/log.h"

namespace testsupport {

int RunAllTests(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Tests read the log through captures; the console would only repeat the errors they provoke on purpose.
  // SKYRUNG_TEST_LOG=1 shows it when hunting a failure.
  const char* show = std::getenv("SKYRUNG_TEST_LOG");
  engine::Log::SetConsoleEnabled(show && *show == '1');
  return RUN_ALL_TESTS();
}

}  // namespace testsupport
