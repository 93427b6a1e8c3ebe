// The data tool: validate, encipher, decipher, canonicalise tables; print save-file keys.
#include "tools_main.h"

int main(int argc, char** argv) { return RunDataTool(argc, argv); }
