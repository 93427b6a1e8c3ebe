#pragma once
// What every test program does around its tests, whatever it links.

namespace testsupport {

// Initialises GoogleTest, keeps the log off the console unless asked, runs every test.
int RunAllTests(int argc, char** argv);

}  // namespace testsupport
