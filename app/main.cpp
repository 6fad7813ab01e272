// The viewer's entry. --version and --help are answered before the toolkit
// starts, so they work without a display.
#include <cstdio>
#include <cstring>

#include "app/CQuasmirApp.h"
#include "version.h"

wxIMPLEMENT_APP_NO_MAIN(CQuasmirApp);

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vornidax %s\n", VORNIDAX_VERSION);
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf(
        "usage: vornidax [EFFECT.vpe]\n"
        "Opens EFFECT.vpe, or a new effect, in the Vornidax viewer.\n"
        "  --version  print the version and exit\n"
        "  --help     print this help and exit\n");
    return 0;
  }
  return wxEntry(argc, argv);
}
