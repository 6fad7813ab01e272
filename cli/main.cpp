/*
 * Passes the arguments on and returns the command's exit status.
 */
#include "cli/CommandLine.h"

int main(int argc, char** argv) { return RunCommandLine(argc, argv); }
