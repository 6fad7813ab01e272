/*
 * Turns the arguments into a ViewerStart by way of a CLI11 parser. Help, version and bad arguments
 * leave the parser as exceptions, and each handler fills in the text to print and clears Run.
 * After a successful parse, the toolkit's options are put together again as a new argument list.
 * Nothing is printed here; that is left to the caller.
 */
#include "app/core/ViewerCommandLine.h"

#include <CLI/CLI.hpp>

namespace {

constexpr int kExitBadArguments = 2;

constexpr const char* kUsage =
    "usage: vornidax [--] [EFFECT.vpe]\n"
    "Opens EFFECT.vpe, or a new effect, in the Vornidax viewer.\n"
    "  --version  print the version and exit\n"
    "  --help     print this help and exit\n"
    "  --         ends the options: a file name follows (-x.vpe)\n"
    "GTK's options go to GTK: --display=DISPLAY, --class=CLASS, --name=NAME,\n"
    "--gtk-module=MODULES, --g-fatal-warnings.\n";

// GTK's options that take a value.
constexpr const char* kToolkitValueOptions[] = {"display", "class", "name", "gtk-module"};
constexpr const char* kToolkitFlag = "g-fatal-warnings";

// Why the first of the arguments the parser could not place was refused:
// an unknown option, or a file name after the first one.
std::string WhyNotExpected(const std::vector<std::string>& remaining, const std::string& otherwise) {
  // Once "--" has been seen, "-x.vpe" counts as a file name; a lone "-" counts as one even before
  // it.
  bool optionsEnded = false;
  for (const std::string& argument : remaining) {
    if (argument == "--" && !optionsEnded) {
      optionsEnded = true;
    } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
      return "unknown option " + argument;
    } else {
      return "one effect file at most: " + argument + " is a second one";
    }
  }
  // Reached when nothing remains or the list holds just one "--"; the parser's own message is used
  // then.
  return otherwise;
}

}  // namespace

ViewerStart ReadViewerCommandLine(int argc, const char* const* argv, const std::string& versionLine) {
  ViewerStart start;
  CLI::App parser("", "vornidax");
  parser.set_help_flag("-h,--help");
  parser.set_version_flag("--version", versionLine);
  parser.add_option("EFFECT.vpe", start.EffectFile);
  // Vectors let an option be given more than once, keeping its values in order.
  std::vector<std::string> toolkitValues[std::size(kToolkitValueOptions)];
  for (size_t i = 0; i < std::size(kToolkitValueOptions); ++i) {
    // One value per use: "--display :1 fire.vpe" opens fire.vpe.
    parser.add_option(std::string("--") + kToolkitValueOptions[i], toolkitValues[i])->allow_extra_args(false);
  }
  bool fatalWarnings = false;
  parser.add_flag(std::string("--") + kToolkitFlag, fatalWarnings);

  try {
    // CallForHelp and CallForVersion derive from ParseError, so their handlers must come before
    // the general one.
    parser.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    start.Run = false;
    start.Output = kUsage;
    return start;
  } catch (const CLI::CallForVersion& version) {
    start.Run = false;
    start.Output = std::string(version.what()) + "\n";
    return start;
  } catch (const CLI::ParseError& error) {
    // Leftover arguments raise ExtrasError and get a message made here; other errors, such as a
    // missing value, keep the parser's text.
    const bool extras = dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr;
    start.Run = false;
    start.ExitStatus = kExitBadArguments;
    start.Errors = "vornidax: " + (extras ? WhyNotExpected(parser.remaining(), error.what()) : error.what()) +
                   "\n" + kUsage;
    return start;
  }
  // Toolkits expect the program's name first, so a fallback fills in when argv is empty.
  start.ToolkitArguments.push_back(argc > 0 ? argv[0] : "vornidax");
  for (size_t i = 0; i < std::size(kToolkitValueOptions); ++i) {
    for (const std::string& value : toolkitValues[i]) {
      // Both spellings end up as one argument: "--display :1" becomes "--display=:1".
      start.ToolkitArguments.push_back(std::string("--") + kToolkitValueOptions[i] + "=" + value);
    }
  }
  if (fatalWarnings) start.ToolkitArguments.push_back(std::string("--") + kToolkitFlag);
  return start;
}
