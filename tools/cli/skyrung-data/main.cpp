// skyrung-data: validate, encipher, decipher and canonicalise table texts; print save-file keys.
#include "data_tool.h"

int main(int argc, char** argv) { return RunDataTool(argc, argv); }
