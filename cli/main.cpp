#include <cstdio>
#include <cstring>

#include "cli/Commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int, char**);
  const char* usage;
  bool ownHelp;  // the command explains itself on --help and checks its options
  const char* option = nullptr;  // for the others: the one option they take, if any
};

const Command kCommands[] = {
    {"simulate", RunSimulate, "simulate [EFFECT] [--updates N] [--elapsed MS] [--dump FILE]", true},
    {"new", RunNew, "new OUT.vpe", false},
    {"normalize", RunNormalize, "normalize IN.vpe OUT.vpe", false},
    {"info", RunInfo, "info IN.vpe", false},
    {"texture", RunTexture, "texture IMAGE [--png OUT.png]", false, "--png"},
    {"render", RunRender,
     "render EFFECT --out DIR [--frames N] [--size WxH] [--background RRGGBB] [--no-box] [--orbit H,V]",
     true},
};

int Usage(FILE* out) {
  std::fprintf(out, "usage: vornidax-cli COMMAND [ARGS]\n");
  for (const Command& c : kCommands) std::fprintf(out, "  vornidax-cli %s\n", c.usage);
  return out == stdout ? 0 : 2;
}

bool IsHelp(const char* arg) { return !std::strcmp(arg, "--help") || !std::strcmp(arg, "-h"); }

// For commands that take only file names and at most one option: --help
// prints the usage, and a word that looks like an option is never taken for a
// file name (so "new --help" cannot write a file called "--help").
int CheckPlainArguments(const Command& c, int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (IsHelp(argv[i])) {
      std::printf("usage: vornidax-cli %s\n", c.usage);
      return 0;
    }
  }
  for (int i = 0; i < argc; ++i) {
    const bool option = argv[i][0] == '-' && argv[i][1] != '\0';
    if (option && !(c.option && std::strcmp(argv[i], c.option) == 0)) {
      std::fprintf(stderr, "vornidax-cli %s: unknown option '%s'\nusage: vornidax-cli %s\n", c.name, argv[i],
                   c.usage);
      return 2;
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(stderr);
  if (IsHelp(argv[1])) return Usage(stdout);
  for (const Command& c : kCommands) {
    if (std::strcmp(argv[1], c.name) != 0) continue;
    if (!c.ownHelp) {
      const int status = CheckPlainArguments(c, argc - 2, argv + 2);
      if (status >= 0) return status;
    }
    return c.run(argc - 2, argv + 2);
  }
  std::fprintf(stderr, "vornidax-cli: unknown command '%s'\n", argv[1]);
  return Usage(stderr);
}
