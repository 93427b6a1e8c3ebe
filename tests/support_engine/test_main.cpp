// Engine tests run on the engine alone: no game has named its layers, fonts or folders.
#include "support_engine/run_tests.h"

int main(int argc, char** argv) { return testsupport::RunAllTests(argc, argv); }
