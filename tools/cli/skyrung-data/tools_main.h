/*
 * Declares the function that turns main's arguments into an exit code.
 */
#pragma once
int RunDataTool(int argc, char** argv);
