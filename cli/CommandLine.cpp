// vornidax-cli's one argument parser (CLI11): every command with its
// arguments and help, then the run of the command named.

#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/ArgumentValues.h"
#include "cli/Commands.h"
#include "cli/Report.h"
#include "export/ExportSettings.h"
#include "export/Moments.h"
#include "version.h"

namespace {

// Ends every help page, since make_help appends it for the program and for each command. The
// numbers are spelled by hand and have to agree with ExitStatus in Report.h.
constexpr const char* kExitStatusHelp =
    "Exit status: 0 success, 1 the work failed (I/O, no OpenGL context, out of\n"
    "memory), 2 bad arguments or an input that does not load.\n";

// Shared by render and export. The refusal text of export's --frames spells 100000 by hand, so a
// new limit has to be written there too.
constexpr uint32_t kMaxFrames = 100000;
// The limit for each side of --size. AddPictureSize repeats it as 4096 in its refusal text, which
// does not follow this constant.
constexpr int32_t kMaxSide = 4096;

// A command: its name, its synopsis and what it does, and how it runs once
// its arguments are read.
struct Command {
  // Owned by the program's CLI::App, so it is valid only while that object lives. Its address
  // identifies the command in UsageOf, and its count tells whether the command was named.
  CLI::App* App = nullptr;
  std::string Usage;  // after "vornidax-cli "
  // Refers to the Arguments object instead of copying from it, because it is built before parsing,
  // when the fields still hold their defaults.
  std::function<int()> Run;
};

// Help pages in one shape: the usage line, what the command does, its
// arguments, and the exit statuses.
class HelpFormatter : public CLI::Formatter {
 public:
  // The list is still empty when RunCommandLine constructs the formatter. It is read only when a
  // page is printed, after the Add functions have filled it.
  explicit HelpFormatter(const std::vector<Command>& commands) : Commands(commands) {}

  // An app without a parent is the program itself and gets the list of all commands; a subcommand
  // gets its own usage, arguments and options. The unnamed string is the name the parser would
  // show, which the fixed "vornidax-cli" replaces.
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode mode) const override {
    std::string text;
    if (app->get_parent() == nullptr) {
      text = ProgramUsage() + app->get_description() + "\n";
    } else {
      text = "usage: vornidax-cli " + UsageOf(app) + "\n" + app->get_description() + "\n" +
             make_positionals(app) + make_groups(app, mode);
    }
    return text + kExitStatusHelp;
  }

  std::string ProgramUsage() const {
    std::string text = "usage: vornidax-cli COMMAND [ARGS]\n";
    for (const Command& command : Commands) text += "  vornidax-cli " + command.Usage + "\n";
    return text + "  vornidax-cli --version\n";
  }

  // Finds the command by the address of its app. An app that is not in the list falls back to its
  // bare name, so a page can still be printed.
  std::string UsageOf(const CLI::App* app) const {
    for (const Command& command : Commands)
      if (command.App == app) return command.Usage;
    return app->get_name();
  }

 private:
  // A reference to the vector itself, not to its elements, so it stays good when push_back
  // reallocates. The vector has to outlive the formatter.
  const std::vector<Command>& Commands;
};

// An option whose text `parse` reads into `target`; when it cannot, the
// arguments are refused with "NAME must be EXPECTED, not 'TEXT'". The last
// of several counts.
template <typename T, typename Parse>
CLI::Option* AddValue(CLI::App* app, const std::string& name, const std::string& typeName, T& target, Parse parse,
                      const std::string& expected, const std::string& description) {
  // Runs during program.parse, long after AddValue has returned. The parser, name and expected
  // text are therefore copied, while `target` is a reference to a field that has to live until
  // then.
  auto read = [&target, parse, name, expected](const std::string& text) {
    const auto value = parse(text);
    // Thrown before the assignment, so a refused text leaves the default in place. For render,
    // "--frames 0" gives "--frames must be a whole number from 1 to 100000, not '0'".
    // ValidationError is a ParseError and so ends in RefuseArguments.
    if (!value) throw CLI::ValidationError(name + " must be " + expected + ", not '" + text + "'");
    // T may itself be an optional, as for export's --frames and --sheet. The assignment then gives
    // it a value, and an option that was not given stays distinguishable from any number.
    target = *value;
  };
  return app->add_option_function<std::string>(name, read, description)->type_name(typeName)->take_last();
}

CLI::Option* AddText(CLI::App* app, const std::string& name, const std::string& typeName,
                     std::optional<std::string>& target, const std::string& description) {
  // Takes the text as it stands, with no check. The parser calls this only when the argument was
  // given, so an empty optional means it was absent.
  auto keep = [&target](const std::string& text) { target = text; };
  return app->add_option_function<std::string>(name, keep, description)->type_name(typeName)->take_last();
}

CLI::Option* AddWholeNumber(CLI::App* app, const std::string& name, const std::string& typeName, uint32_t& target,
                            uint32_t min, uint32_t max, const std::string& description) {
  // Built from the same bounds the parser lambda uses, so message and check cannot drift apart: 0
  // and UINT32_MAX give "a whole number from 0 to 4294967295".
  const std::string expected = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  auto parse = [min, max](std::string_view text) { return ParseWholeNumber(text, min, max); };
  return AddValue(app, name, typeName, target, parse, expected, description);
}

// --size WxH, as render and export take it.
void AddPictureSize(CLI::App* app, PixelSize& target) {
  auto size = [](std::string_view text) { return ParsePixelSize(text, kMaxSide); };
  AddValue(app, "--size", "WxH", target, size, "WxH with each side from 1 to 4096",
           "picture size in pixels (default 640x480, the viewer's window)");
}

// Every option the commands take, filled in by the parser.
struct Arguments {
  // The option callbacks and the Run functions refer to these fields in place, so the object must
  // neither move nor end before the command has run. The initial values are the defaults: a bare
  // "simulate" asks for 200 updates of 50 ms.
  SimulateOptions Simulate;
  std::string NewOut, NormalizeIn, NormalizeOut, InfoIn;
  TextureOptions Texture;
  RenderOptions Render;
  ExportCommandOptions Export;
};

// Like the other Add functions, declares the subcommand, binds its options to fields of `a` and
// appends a Command. The usage string is written by hand and has to be changed together with the
// options.
void AddSimulate(CLI::App& program, Arguments& a, std::vector<Command>& commands) {
  CLI::App* app = program.add_subcommand(
      "simulate",
      "Runs EFFECT (default: the new-document effect) headless: N updates (default 200)\n"
      "of MS milliseconds (default 50), one line per update: \"index steps living\",\n"
      "the index counting from 1. --dump FILE (- for standard output) then writes one\n"
      "line per pool slot in pool order: \"slot age px py pz qx qy qz\" (Position, then\n"
      "Previous), slots counting from 0, numbers with 17 significant digits. --hash adds\n"
      "to each update line a fourth field, the fingerprint of the state after it (16 hex\n"
      "digits): the same effect after the same updates gives the same fingerprint.");
  SimulateOptions& o = a.Simulate;
  // A name without dashes makes a positional argument. It is not marked required, so leaving it
  // out keeps Effect empty, which stands for the new-document effect.
  AddText(app, "EFFECT", "", o.Effect, "the effect file (default: the new-document effect)");
  AddWholeNumber(app, "--updates", "N", o.Updates, 0, UINT32_MAX, "updates to run (default 200)");
  AddWholeNumber(app, "--elapsed", "MS", o.Elapsed, 0, UINT32_MAX, "milliseconds per update (default 50)");
  AddText(app, "--dump", "FILE", o.Dump, "write the pool after the last update (- for standard output)");
  app->add_flag("--hash", o.Hash, "end each update line with the state's fingerprint");
  // `o` is itself a reference, so capturing it by reference reaches the field in Arguments and
  // remains valid after this function returns.
  commands.push_back({app, "simulate [EFFECT] [--updates N] [--elapsed MS] [--dump FILE] [--hash]", [&o] {
                        return RunSimulate(o);
                      }});
}

// `app` is reused for three commands. That works because each Command stores its own copy of the
// pointer and the lambdas capture only `a`.
void AddEffectCommands(CLI::App& program, Arguments& a, std::vector<Command>& commands) {
  CLI::App* app = program.add_subcommand("new", "Writes the new-document effect to OUT.vpe.");
  // Being required, the name can be a plain string: parsing fails before Run when it is missing.
  // The empty type name keeps the parser's own type label out of the help page.
  app->add_option("OUT.vpe", a.NewOut, "the file to write")->required()->type_name("");
  commands.push_back({app, "new OUT.vpe", [&a] { return RunNew(a.NewOut); }});

  app = program.add_subcommand("normalize", "Loads IN.vpe and saves it in the writer's form as OUT.vpe.");
  app->add_option("IN.vpe", a.NormalizeIn, "the effect to read")->required()->type_name("");
  app->add_option("OUT.vpe", a.NormalizeOut, "the file to write")->required()->type_name("");
  commands.push_back({app, "normalize IN.vpe OUT.vpe", [&a] { return RunNormalize(a.NormalizeIn, a.NormalizeOut); }});

  app = program.add_subcommand(
      "info",
      "Prints every parameter of IN.vpe as the writer spells it, then warnings with\n"
      "line numbers: unknown keys, values that did not parse, textures that did not\n"
      "load, and what the viewer's Configure dialog would refuse.");
  app->add_option("IN.vpe", a.InfoIn, "the effect to read")->required()->type_name("");
  commands.push_back({app, "info IN.vpe", [&a] { return RunInfo(a.InfoIn); }});
}

void AddTexture(CLI::App& program, Arguments& a, std::vector<Command>& commands) {
  CLI::App* app = program.add_subcommand(
      "texture",
      "Reads IMAGE as the viewer does and prints Width, Height and BytesPerPixel, or\n"
      "why it did not load.");
  app->add_option("IMAGE", a.Texture.Image, "a BMP, PPM, TGA or PNG file")->required()->type_name("");
  // Stays empty without --png, and RunTexture then prints the sizes and writes no file.
  AddText(app, "--png", "OUT.png", a.Texture.Png,
          "also write the image as the viewer will use it, the picture's top row at the top");
  commands.push_back({app, "texture IMAGE [--png OUT.png]", [&a] { return RunTexture(a.Texture); }});
}

void AddRender(CLI::App& program, Arguments& a, std::vector<Command>& commands) {
  CLI::App* app = program.add_subcommand(
      "render",
      "Loads EFFECT (and its texture), fits the camera as the viewer does, restarts the\n"
      "effect, then for each frame advances it by 50 ms and writes DIR/frame0001.png,\n"
      "DIR/frame0002.png, ... (DIR is created when missing). Needs no X server.\n"
      "Same effect and options give byte-identical pictures.");
  RenderOptions& o = a.Render;
  app->add_option("EFFECT", o.EffectPath, "the effect file")->required()->type_name("");
  // Refuses only an empty name, by returning no value. Whether the folder exists is not looked at
  // here.
  auto folder = [](std::string_view text) { return text.empty() ? std::nullopt : std::optional<std::string>(text); };
  AddValue(app, "--out", "DIR", o.OutDir, folder, "a folder", "the folder for the frames")->required();
  AddWholeNumber(app, "--frames", "N", o.Frames, 1, kMaxFrames, "frames to write (default 1)");
  AddPictureSize(app, o.Size);
  AddValue(app, "--background", "RRGGBB", o.Background, ParseHexColour, "six hex digits RRGGBB",
           "background colour in hex (default C0C0C0)");
  // The field starts true and the flag has to clear it, which a callback does. Export's --box
  // starts false and can use a plain flag.
  app->add_flag_callback("--no-box", [&o] { o.ShowBox = false; }, "do not draw the effect's bounding box");
  AddValue(app, "--orbit", "H,V", o.Orbit, ParseOrbit, "two numbers H,V (degrees)",
           "turn the fitted camera as a left-button drag of H pixels to the right and\n"
           "V pixels down would, one degree per pixel: positive H turns the effect to\n"
           "the right, positive V shows it from above (default 0,0)");
  commands.push_back(
      {app, "render EFFECT --out DIR [--frames N] [--size WxH] [--background RRGGBB] [--no-box] [--orbit H,V]",
       [&o] { return RunRender(o); }});
}

void AddExport(CLI::App& program, Arguments& a, std::vector<Command>& commands) {
  CLI::App* app = program.add_subcommand(
      "export",
      "Draws EFFECT headless as render does and writes its frames to OUT, whose form\n"
      "chooses the format: a folder (ending in / or existing; made when missing) gets\n"
      "frame0001.png, frame0002.png, ...; a .png with --sheet one sprite sheet and a\n"
      ".json beside it; .gif, .apng and .webp an animation that loops forever; .mp4\n"
      "H.264 video (yuv420p, even sizes only); .webm VP9 video. Frame k shows the\n"
      "effect after S + k x N periods of 50 ms (S = floor(SECONDS x 20), N = --every),\n"
      "at 20/N frames per second; with the defaults frame k is render's frame k.\n"
      "--transparent renders each frame on black and on white and takes\n"
      "alpha = 1 - (white - black), colour = black / alpha: composed over any\n"
      "background the frame gives the render on it. Additive effects add light to what\n"
      "lies behind them, which transparency cannot express: for them the frame is the\n"
      "render on black with alpha = its brightest channel. GIF keeps 1-bit\n"
      "transparency (alpha below half is transparent); MP4 has none. Files appear only\n"
      "when complete: a failed or interrupted export leaves nothing behind. A format\n"
      "and an option that do not go together (.mp4 with --transparent, more frames than\n"
      "sheet cells) are bad arguments.");
  ExportCommandOptions& o = a.Export;
  app->add_option("EFFECT", o.EffectPath, "the effect file")->required()->type_name("");
  app->add_option("OUT", o.Out, "the folder or file to write")->required()->type_name("");
  // Frames is an optional here, which AddWholeNumber cannot bind, so the same parser goes through
  // AddValue. Left empty, the count depends on --sheet: 40 frames without it, one per cell with
  // it.
  auto frames = [](std::string_view text) { return ParseWholeNumber(text, 1, kMaxFrames); };
  AddValue(app, "--frames", "N", o.Frames, frames, "a whole number from 1 to 100000",
           "frames to write (default 40; with --sheet, one per cell)");
  AddPictureSize(app, o.Size);
  // Seconds are stored as whole periods of 50 ms, rounded down: 1.99 s is 39.8 periods and becomes
  // 39.
  AddValue(app, "--start", "SECONDS", o.StartPeriods, StartPeriodsFromText,
           "a number of seconds from 0 to 86400 (digits and a point)",
           "the first frame is drawn this long after the effect starts (default 0)");
  AddWholeNumber(app, "--every", "N", o.Every, 1, kMaxExportEvery, "periods of 50 ms from frame to frame (default 1)");
  CLI::Option* background = AddValue(app, "--background", "RRGGBB", o.Background, ParseHexColour,
                                     "six hex digits RRGGBB", "background colour in hex (default C0C0C0)");
  CLI::Option* transparent = app->add_flag("--transparent", o.Transparent, "a transparent background (see above)");
  // The exclusion works in both directions, so the order on the command line does not matter.
  // Giving both is a ParseError and returns kExitBadInput.
  background->excludes(transparent);
  app->add_flag("--box", o.ShowBox, "draw the effect's bounding box (default: not drawn)");
  AddValue(app, "--orbit", "H,V", o.Orbit, ParseOrbit, "two numbers H,V (degrees)",
           "turn the fitted camera as render --orbit does (default 0,0)");
  // Reuses the WxH parser with columns as width and rows as height: "8x5" means 8 columns and 5
  // rows, 40 cells.
  auto grid = [](std::string_view text) { return ParsePixelSize(text, 1000); };
  AddValue(app, "--sheet", "COLSxROWS", o.Sheet, grid, "COLSxROWS with each from 1 to 1000",
           "one sprite sheet of COLS x ROWS cells (OUT ends in .png),\n"
           "frames row by row from the top left, unused cells transparent");
  commands.push_back({app,
                      "export EFFECT OUT [--frames N] [--size WxH] [--start SECONDS] [--every N]\n"
                      "                    [--background RRGGBB | --transparent] [--box] [--orbit H,V] "
                      "[--sheet COLSxROWS]",
                      [&o] { return RunExportCommand(o); }});
}

}  // namespace

namespace {

// Turns an exception from a command into a message and kExitFailed. bad_alloc derives from
// std::exception, so its handler has to come first to give the plainer text.
int RunGuarded(const Command& command) {
  const std::string name = command.App->get_name();
  try {
    return command.Run();
  } catch (const std::bad_alloc&) {
    return Report(name, kExitFailed, "out of memory");
  } catch (const std::exception& error) {
    return Report(name, kExitFailed, error.what());
  }
}

// If the parser got as far as a command, the message carries that command's usage; otherwise the
// whole program usage follows on standard error. Either way the result is kExitBadInput.
int RefuseArguments(const CLI::ParseError& error, const CLI::App& program, const std::vector<Command>& commands,
                    const HelpFormatter& help, int argc, char** argv) {
  std::string why = error.what();
  // The parser checks for missing arguments before unexpected ones: "new
  // --out" is about the option, not about the missing file name.
  const std::vector<std::string> unexpected = program.remaining(true);
  // Only a missing-argument error is replaced, and only when something was left over. "new --out"
  // then complains about --out, while a bare "new" keeps the message about OUT.vpe.
  if (dynamic_cast<const CLI::RequiredError*>(&error) && !unexpected.empty())
    why = "The following argument was not expected: " + unexpected.front();
  for (const Command& command : commands) {
    if (command.App->count() > 0)
      return Report(command.App->get_name(), kExitBadInput, why + " (usage: vornidax-cli " + command.Usage + ")");
  }
  // Reached when no command was recognised. A first argument starting with '-' keeps the parser's
  // own words; "vornidax-cli foo" becomes "unknown command 'foo'".
  if (argc < 2)
    why = "no command given";
  else if (argv[1][0] != '-')
    why = "unknown command '" + std::string(argv[1]) + "'";
  Report("", kExitBadInput, why);
  std::fputs(help.ProgramUsage().c_str(), stderr);
  return kExitBadInput;
}

}  // namespace

// Declares, parses, then runs: parsing only fills `arguments`, so no command starts before the
// whole line has been accepted. `arguments` and `commands` are declared before `program` and so
// outlive the callbacks that refer to them.
int RunCommandLine(int argc, char** argv) {
  Arguments arguments;
  std::vector<Command> commands;
  CLI::App program("Each command explains itself with --help.", "vornidax-cli");
  // Set before the commands are added: each takes its parent's formatter.
  const auto help = std::make_shared<HelpFormatter>(commands);
  program.formatter(help);
  program.set_version_flag("--version", "vornidax-cli " VORNIDAX_VERSION, "print the version and exit");
  // Exactly one command. A line without any raises RequiredError, which RefuseArguments words as
  // "no command given".
  program.require_subcommand(1);
  // The order of these calls is the order of the commands in the program usage.
  AddSimulate(program, arguments, commands);
  AddEffectCommands(program, arguments, commands);
  AddTexture(program, arguments, commands);
  AddRender(program, arguments, commands);
  AddExport(program, arguments, commands);

  try {
    // Help and version requests arrive as exceptions derived from ParseError, so their handlers
    // have to stand before the general one or they would be refused as bad arguments.
    program.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // The program passes the request on to the subcommand that was named, so "simulate --help"
    // prints simulate's page.
    std::fputs(program.help().c_str(), stdout);
    return kExitSuccess;
  } catch (const CLI::CallForVersion& version) {
    std::printf("%s\n", version.what());
    return kExitSuccess;
  } catch (const CLI::ParseError& error) {
    return RefuseArguments(error, program, commands, *help, argc, argv);
  }
  for (const Command& command : commands) {
    if (command.App->count() > 0) return RunGuarded(command);
  }
  return kExitBadInput;  // not reached: the parser requires one command
}
