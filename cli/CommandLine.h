#pragma once
// Reads vornidax-cli's arguments, runs the command they name and returns the
// exit status: 0 success, 1 the work failed, 2 bad arguments or an input that
// does not load. --help (for the program and for each command) and --version
// print to standard output and return 0.
int RunCommandLine(int argc, char** argv);
