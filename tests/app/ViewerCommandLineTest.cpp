// The viewer's command line, read before the toolkit starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/ViewerCommandLine.h"

namespace {

// The program's name goes in front, where argv[0] belongs. No null pointer closes the array, so
// the count alone marks its end.
ViewerStart Read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "/usr/bin/vornidax");
  return ReadViewerCommandLine(static_cast<int>(arguments.size()), arguments.data(), "vornidax 9.8.7");
}

// With position 0, rfind tries a match at the start and nowhere else.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

}  // namespace

// An option's value may follow as a separate word: ":3" after --display is its value, not a file,
// and the pair is passed on joined as "--display=:3". After "--" a word is a file name even if it
// looks like an option, so "--help" opens a file of that name.
TEST(ViewerCommandLine, StartsWithTheFileAndPassesGtksOptionsOn) {
  const struct {
    std::vector<const char*> arguments;
    std::string effect;
    std::vector<std::string> toolkit;  // after the program's name
  } cases[] = {
      {{}, "", {}},
      {{"fire.vpe"}, "fire.vpe", {}},
      {{"--", "-x.vpe"}, "-x.vpe", {}},
      {{"--", "--help"}, "--help", {}},
      {{"--display", ":3", "fire.vpe"}, "fire.vpe", {"--display=:3"}},
      {{"fire.vpe", "--display=:3"}, "fire.vpe", {"--display=:3"}},
      {{"--class", "Particles", "--name=vx", "--gtk-module", "a:b", "--g-fatal-warnings"},
       "",
       {"--class=Particles", "--name=vx", "--gtk-module=a:b", "--g-fatal-warnings"}},
  };
  for (const auto& c : cases) {
    const ViewerStart start = Read(c.arguments);
    SCOPED_TRACE(c.effect);
    EXPECT_TRUE(start.Run);
    EXPECT_EQ(start.EffectFile, c.effect);
    EXPECT_EQ(start.Output, "");
    EXPECT_EQ(start.Errors, "");
    // The toolkit's list is a command line of its own and so begins with the program's name.
    std::vector<std::string> toolkit = {"/usr/bin/vornidax"};
    toolkit.insert(toolkit.end(), c.toolkit.begin(), c.toolkit.end());
    EXPECT_EQ(start.ToolkitArguments, toolkit);
  }
}

TEST(ViewerCommandLine, HelpAndVersionGoToStandardOutput) {
  for (const char* help : {"--help", "-h"}) {
    // Help wins over the file named before it: nothing runs, and the status is still 0.
    const ViewerStart start = Read({"fire.vpe", help});
    EXPECT_FALSE(start.Run);
    EXPECT_EQ(start.ExitStatus, 0);
    EXPECT_TRUE(StartsWith(start.Output, "usage: vornidax [--] [EFFECT.vpe]\n")) << start.Output;
    EXPECT_EQ(start.Errors, "");
  }
  const ViewerStart version = Read({"--version"});
  EXPECT_FALSE(version.Run);
  EXPECT_EQ(version.ExitStatus, 0);
  EXPECT_EQ(version.Output, "vornidax 9.8.7\n");
}

// The first fault found is the one reported: "-x" and not "--y". A name such as -x.vpe counts as
// an option unless "--" comes before it, and a second "--" is itself a file name.
TEST(ViewerCommandLine, UnknownOptionsAndASecondFileAreRefusedWithTheUsage) {
  const struct {
    std::vector<const char*> arguments;
    std::string why;
  } cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"fire.vpe", "-x", "--y"}, "unknown option -x"},
      {{"-x.vpe"}, "unknown option -x.vpe"},
      {{"a.vpe", "b.vpe"}, "one effect file at most: b.vpe is a second one"},
      {{"a.vpe", "--", "-b.vpe"}, "one effect file at most: -b.vpe is a second one"},
      {{"--", "a.vpe", "--", "--c"}, "one effect file at most: -- is a second one"},
      {{"--display"}, "--display: 1 required TEXT missing"},
  };
  for (const auto& c : cases) {
    const ViewerStart start = Read(c.arguments);
    SCOPED_TRACE(c.why);
    EXPECT_FALSE(start.Run);
    EXPECT_EQ(start.ExitStatus, 2);
    EXPECT_EQ(start.Output, "");
    // The first line gives the reason and the usage follows it. Without a line end the split below
    // would mean nothing, hence the ASSERT.
    const size_t lineEnd = start.Errors.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    EXPECT_EQ(start.Errors.substr(0, lineEnd), "vornidax: " + c.why);
    EXPECT_TRUE(StartsWith(start.Errors.substr(lineEnd + 1), "usage: vornidax ")) << start.Errors;
  }
}
