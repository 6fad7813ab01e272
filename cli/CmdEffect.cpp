#include <cstdio>

#include "cli/Commands.h"

// Placeholder until this command lands.
int RunNew(int, char**) {
  std::fprintf(stderr, "vornidax-cli: command not available yet\n");
  return 2;
}
int RunNormalize(int, char**) {
  std::fprintf(stderr, "vornidax-cli: command not available yet\n");
  return 2;
}
int RunInfo(int, char**) {
  std::fprintf(stderr, "vornidax-cli: command not available yet\n");
  return 2;
}
