#pragma once
// Exit codes: 0 done, 1 bad input (one line on stderr says why), 2 bad usage.
int RunDataTool(int argc, char** argv);
