#include <cstdio>

#include "cli/Commands.h"

// Placeholder until this command lands.
int RunTexture(int, char**) {
  std::fprintf(stderr, "vornidax-cli: command not available yet\n");
  return 2;
}
