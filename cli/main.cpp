#include <cstdio>
#include <cstring>

#include "cli/Commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int, char**);
  const char* usage;
};

const Command kCommands[] = {
    {"simulate", RunSimulate, "simulate [EFFECT] [--updates N] [--elapsed MS] [--dump FILE]"},
    {"new", RunNew, "new OUT.vpe"},
    {"normalize", RunNormalize, "normalize IN.vpe OUT.vpe"},
    {"info", RunInfo, "info IN.vpe"},
    {"texture", RunTexture, "texture IMAGE [--png OUT.png]"},
    {"render", RunRender,
     "render EFFECT --out DIR [--frames N] [--size WxH] [--background RRGGBB] [--no-box] [--orbit H,V]"},
};

int Usage(FILE* out) {
  std::fprintf(out, "usage: vornidax-cli COMMAND [ARGS]\n");
  for (const Command& c : kCommands) std::fprintf(out, "  vornidax-cli %s\n", c.usage);
  return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(stderr);
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) return Usage(stdout);
  for (const Command& c : kCommands) {
    if (!std::strcmp(argv[1], c.name)) return c.run(argc - 2, argv + 2);
  }
  std::fprintf(stderr, "vornidax-cli: unknown command '%s'\n", argv[1]);
  return Usage(stderr);
}
