#include <cstdio>

#include "tools_main.h"

int RunDataTool(int, char**) {
  std::fprintf(stderr, "skyrung-data: not ready\n");
  return 2;
}
